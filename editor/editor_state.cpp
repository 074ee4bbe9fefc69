// The editor's shared buffers: the item texts of every menu and the scratch
// text for input boxes and titles.
#include "editor/editor.h"

char work_buf[WORK_BUF_SIZE];
char* option_buffers[OPTION_BUFFERS + 1];
std::int16_t main_cursor;
std::int16_t option_cursor;
