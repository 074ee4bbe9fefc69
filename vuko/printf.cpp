// Formatted output at the cursor.
#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"
#include "vuko/vuko.h"

int vuko_printf(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (length < 0) return 0;
  // A longer text is cut to the buffer rather than written past it.
  if (length >= static_cast<int>(sizeof text)) length = sizeof text - 1;
  plat::put_str(text);
  return length;
}
