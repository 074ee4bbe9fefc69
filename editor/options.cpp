// Writing item texts into the option buffers, and reading numbers back
// from the texts typed.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "editor/editor.h"

// vsnprintf writes at most OPTION_BUFFER_SIZE bytes, terminator included, so a longer item text is
// cut short rather than overrunning the buffer.
void set_option(int index, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(option_buffers[index], OPTION_BUFFER_SIZE, format, args);
  va_end(args);
}

// An empty string in buffer `count` marks where the list ends, so `count` buffers of items need
// one more buffer after them.
void end_options(int count) { option_buffers[count][0] = '\0'; }

const char* yes_no(bool yes) { return yes ? "Yes" : "No"; }

// Any non-empty password shows only as PASSWORD_MASK; an empty one shows the caller's text
// instead.
const char* shown_password(const char* password, const char* when_empty) {
  return password[0] ? PASSWORD_MASK : when_empty;
}

// Skips leading blanks and reads digits up to the first non-digit, so " 12k" gives 12 and text
// with no digits gives 0.
std::uint32_t leading_number(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  std::uint64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + static_cast<unsigned>(*text - '0');
    if (value > 0xFFFFFFFFu) value = 0xFFFFFFFFu;  // saturate: a size never wraps to a small one
  }
  return static_cast<std::uint32_t>(value);
}

// Blank text gives 0; "4 K" gives 4096; "K" alone or "12x" gives none; "5000M" saturates to
// 0xFFFFFFFF.
std::optional<std::uint32_t> size_of_text(const char* text) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (blank(*text)) ++text;
  std::uint64_t value = 0;
  const char* digits = text;
  for (; *text >= '0' && *text <= '9'; ++text) value = std::min<std::uint64_t>(value * 10 + (*text - '0'), 0xFFFFFFFFu);
  while (blank(*text)) ++text;
  std::uint64_t unit = 1;
  // A unit letter counts only after at least one digit.
  if (text != digits && (*text == 'K' || *text == 'k')) unit = 1024, ++text;
  else if (text != digits && (*text == 'M' || *text == 'm')) unit = 1024 * 1024, ++text;
  while (blank(*text)) ++text;
  if (*text != '\0') return std::nullopt;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(value * unit, 0xFFFFFFFFu));
}
