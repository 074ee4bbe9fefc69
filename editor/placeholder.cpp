// Placeholder until the menus land.
#include "editor/editor.h"

#include "platform/platform.h"

char work_buf[WORK_BUF_SIZE];
char* option_buffers[OPTION_BUFFERS];
std::int16_t main_cursor;

// Ends the program at once with code 0, showing no menu.
void run_editor() { plat::exit_program(0); }
void leave_program(int code) { plat::exit_program(code); }
