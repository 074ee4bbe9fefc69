// The configuration editor: start-up, the main menu with the save prompt and
// the menu of each group of settings.
#pragma once

#include <cstdint>

constexpr int OPTION_BUFFERS = 300;
constexpr int OPTION_BUFFER_SIZE = 75;
constexpr int WORK_BUF_SIZE = 256;

extern char work_buf[WORK_BUF_SIZE];
extern char* option_buffers[OPTION_BUFFERS];
extern std::int16_t main_cursor;

// Takes over the screen and runs the menus; the program ends inside.
[[noreturn]] void run_editor();
[[noreturn]] void leave_program(int code);
