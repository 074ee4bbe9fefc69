// The nodelist in the menus, only when one is given: F2 on a node shows
// its entry, F2 in an address box picks an address from the nodelist.
#pragma once

#include <string>

#include "config/config.h"

// What the legend calls F2 where it looks in the nodelist.
constexpr const char* nodelist_legend = "Nodelist";

// A window with the entry of the address (its boss's, for a point without
// a point list): name, location, sysop, status, flags, Internet host; or a
// message that it is not listed.
void show_nodelist_entry(const fido_addr& addr);

// The browser over the nodelist's entries that the text leads to (an
// address prefix, or part of a name, location or sysop; all when empty):
// Enter puts the chosen address into text (true), Esc leaves it (false).
bool pick_nodelist_address(std::string& text);
