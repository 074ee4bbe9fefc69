// kelpset --check with a nodelist: after the file's own notes, the links,
// route targets and echo-list hubs the nodelist does not have, or has
// Down or Hold.
#pragma once

// Exit-status bit added when the nodelist names a link.
constexpr int CHECK_NODELIST_NAMES = 4;

// Prints the section for the settings in tosser_cfg; returns the status
// bits it adds: CHECK_NODELIST_NAMES when it names a link, 2 when no
// nodelist given could be read, 0 otherwise (and without a nodelist).
int check_links_in_nodelist();
