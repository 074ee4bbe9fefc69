// Input boxes over work_buf: stored values longer than their box, and
// refusals that explain themselves and give the typed text back.
#include "editor/edit_field.h"

#include <cstdio>

#include "editor/editor.h"
#include "vuko/vuko.h"

checked_input input_checked(std::uint16_t window_mode, const char* prompt, int box_length,
                            std::uint16_t input_mode, const text_check& check, const text_lookup& lookup) {
  checked_input in{-1, false};
  if (lookup) input_mode |= INPUT_LOOKUP;
  for (;;) {
    in.result = vuko_input(window_mode, 0, 0, prompt, work_buf, box_length, input_mode);
    if (in.result == INPUT_LOOKUP_ASKED) {
      // The box opens again on the text looked up, or as it was.
      in.edited = in.edited || input_edited;
      std::string text = work_buf;
      if (lookup(text)) {
        std::snprintf(work_buf, sizeof work_buf, "%.*s", box_length, text.c_str());
        in.edited = true;
      }
      continue;
    }
    if (in.result < 0) return in;
    in.edited = in.edited || input_edited;
    if (!in.edited || !check) return in;
    const std::string why = check(work_buf);
    if (why.empty()) return in;
    vuko_msg(why.c_str());
  }
}

std::int16_t edit_text_field(std::uint16_t window_mode, const char* prompt, char* field, std::size_t field_size,
                             int box_length, std::uint16_t input_mode, bool keep_when_empty,
                             const text_check& check) {
  std::snprintf(work_buf, sizeof work_buf, "%s", field);
  work_buf[box_length] = '\0';
  auto check_new_value = [&](const char* text) {
    if ((keep_when_empty && text[0] == '\0') || !check) return std::string();
    return check(text);
  };
  const checked_input in = input_checked(window_mode, prompt, box_length, input_mode, check_new_value);
  if (in.result < 0 || !in.edited) return in.result;  // untouched: a longer value stays whole
  if (keep_when_empty && work_buf[0] == '\0') return in.result;
  std::snprintf(field, field_size, "%s", work_buf);
  return in.result;
}
