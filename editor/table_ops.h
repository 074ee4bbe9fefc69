// Insert, delete and copy of whole records in the editor's tables (nodes,
// archive programs, echo lists and the flag arrays they own), and the
// clipboards that F5 fills and F6 copies out (the paste, which a table may
// refuse or change, is the engine's: table_menu.h). A change grows or
// shrinks a table by exactly one record; memory that cannot be had ends the
// program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "config/config.h"
#include "platform/fault_point.h"
#include "editor/editor.h"

// Empty until F5 copies a record; F6 before that does nothing.
extern std::optional<nodecfg> node_clipboard;
extern std::optional<arcdef> arcdef_clipboard;
extern std::optional<echolist> echolist_clipboard;

// "\nMemory Allocation Error\n" on the standard output and exit status 1 at
// once: no key wait; the screen is given back first, so the message stays
// on the terminal.
[[noreturn]] void memory_allocation_error();

// The table growths and copies, which a test may make fail.
extern plat::fault_point editor_alloc_fault;
void check_editor_alloc();

// Puts record before position `at` (at == size appends).
template <class T>
void insert_record(std::vector<T>& table, std::size_t at, T record) {
  if (at > table.size()) return;
  try {
    check_editor_alloc();
    table.insert(table.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
  } catch (const std::bad_alloc&) {
    memory_allocation_error();
  }
}

template <class T>
void delete_record(std::vector<T>& table, std::size_t at) {
  if (at < table.size()) table.erase(table.begin() + static_cast<std::ptrdiff_t>(at));
}

// F5: the clipboard gets a full copy of record k, owned flags included.
template <class T>
void copy_to_clipboard(const std::vector<T>& table, std::size_t k, std::optional<T>& clipboard) {
  if (k >= table.size()) return;
  try {
    check_editor_alloc();
    clipboard = table[k];
  } catch (const std::bad_alloc&) {
    memory_allocation_error();
  }
}
