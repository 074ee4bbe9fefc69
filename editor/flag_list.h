// The list of Areafix flags that a node or an echo list holds: Ins adds a
// flag before the bar, Del removes one, Enter edits one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/edit/record_edits.h"
#include "editor/table_menu.h"

struct flag_list_texts {
  const char* title;
  const char* prompt;
  const char* entry_help;  // set when the list opens; null keeps the help in force
  const char* box_help;    // set before each input box; null keeps the help in force
};

// The flag list as a table (flag_records with its boxes): Ins and Enter ask
// `refuse` about the flags as they would be. The description refers to
// `flags`, `texts` and `refuse`.
table_description<areafix_flag> flag_table(std::vector<areafix_flag>& flags, const flag_list_texts& texts,
                                           const flags_check& refuse);

// A loop until Esc. `position` is the bar's position, kept by the caller.
void flag_list_menu(std::vector<areafix_flag>& flags, std::size_t& position, const flag_list_texts& texts,
                    const flags_check& refuse);

// The flags in order, each followed by one blank, for a menu item. A long
// list is cut: only what an item can show is joined.
std::string joined_flags(const std::vector<areafix_flag>& flags);
