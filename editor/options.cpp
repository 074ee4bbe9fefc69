// Writing item texts into the option buffers.
#include <cstdarg>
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
