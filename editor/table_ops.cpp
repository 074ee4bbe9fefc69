// The clipboards of the table lists and the editor's way out when memory
// runs short.
#include "editor/table_ops.h"

#include <cstdio>

#include "platform/platform.h"

std::optional<nodecfg> node_clipboard;
std::optional<arcdef> arcdef_clipboard;
std::optional<echolist> echolist_clipboard;

plat::fault_point editor_alloc_fault;

void check_editor_alloc() {
  if (editor_alloc_fault.fails()) throw std::bad_alloc();
}

// The screen is given back first, so that the message stays on the
// terminal after the program has gone.
void memory_allocation_error() {
  vuko_bail();
  std::fputs("\nMemory Allocation Error\n", stdout);
  std::fflush(stdout);
  plat::exit_program(1);
}
