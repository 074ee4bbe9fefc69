// Writing item texts into the option buffers, and reading numbers back
// from the texts typed.
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "editor/editor.h"

void set_option(int index, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(option_buffers[index], OPTION_BUFFER_SIZE, format, args);
  va_end(args);
}

void end_options(int count) { option_buffers[count][0] = '\0'; }

const char* yes_no(bool yes) { return yes ? "Yes" : "No"; }

std::uint32_t leading_number(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  std::uint64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + static_cast<unsigned>(*text - '0');
    if (value > 0xFFFFFFFFu) value = 0xFFFFFFFFu;  // saturate: a size never wraps to a small one
  }
  return static_cast<std::uint32_t>(value);
}
