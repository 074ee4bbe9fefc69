// A text field edited through a copy, so that opening its box never cuts it.
#include "editor/edit_field.h"

#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "vuko/vuko.h"

std::int16_t edit_text_field(std::uint16_t window_mode, const char* prompt, char* field, std::size_t field_size,
                             int box_length, std::uint16_t input_mode, bool keep_when_empty) {
  std::snprintf(work_buf, sizeof work_buf, "%s", field);
  work_buf[box_length] = '\0';
  // The box trims what it accepts, so the text as shown is compared trimmed.
  char as_shown[WORK_BUF_SIZE];
  std::memcpy(as_shown, work_buf, sizeof as_shown);
  vuko_trim(as_shown);
  const std::int16_t result = vuko_input(window_mode, 0, 0, prompt, work_buf, box_length, input_mode);
  if (result < 0 || std::strcmp(work_buf, as_shown) == 0) return result;
  if (keep_when_empty && work_buf[0] == '\0') return result;
  std::snprintf(field, field_size, "%s", work_buf);
  return result;
}
