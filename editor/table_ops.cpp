// The editor's way out when memory runs short.
#include "editor/table_ops.h"

#include <cstdio>

#include "platform/platform.h"
#include "vuko/vuko.h"

// The screen is given back first, so that the message stays on the
// terminal after the program has gone.
void memory_allocation_error() {
  vuko_bail();
  std::fputs("\nMemory Allocation Error\n", stdout);
  std::fflush(stdout);
  plat::exit_program(1);
}
