// The menus of the three tables (nodes, archive programs, echo lists) are
// not built yet; their entries in the main menu do nothing for now.
#include "editor/editor.h"

void nodes_menu() {}
void archive_programs_menu() {}
void echo_lists_menu() {}
