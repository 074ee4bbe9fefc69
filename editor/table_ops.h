// The editor's way out when memory runs short. The table changes themselves
// (insert, delete, copy and paste of whole records, the clipboards) are the
// record edits' (config/edit/record_edits.h); a growth they cannot have ends the
// program here.
#pragma once

#include <new>
#include <utility>

#include "config/edit/record_edits.h"

// "\nMemory Allocation Error\n" on the standard output and exit status 1 at
// once: no key wait; the screen is given back first, so the message stays
// on the terminal.
[[noreturn]] void memory_allocation_error();

// Makes a change that may grow a table; memory that cannot be had ends the
// program.
template <class Change>
decltype(auto) or_memory_error(Change&& change) {
  try {
    return std::forward<Change>(change)();
  } catch (const std::bad_alloc&) {
    memory_allocation_error();
  }
}
