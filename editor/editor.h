// The configuration editor: start-up, the main menu with the save prompt and
// the menu of each group of settings.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int OPTION_BUFFERS = 300;
constexpr int OPTION_BUFFER_SIZE = 75;
constexpr int WORK_BUF_SIZE = 256;

extern char work_buf[WORK_BUF_SIZE];
// 300 item buffers of 75 bytes; one more null entry keeps the list ended
// even when a menu fills every buffer.
extern char* option_buffers[OPTION_BUFFERS + 1];
extern std::int16_t main_cursor;
// The bar of the Node Options, archive program and echo list menus: one
// position for all three, kept for the whole run.
extern std::int16_t option_cursor;

// Gives every entry of option_buffers its buffer; false when memory is short.
bool allocate_option_buffers();
// Takes over the screen and runs the menus; the program ends inside.
[[noreturn]] void run_editor();
[[noreturn]] void leave_program(int code);

// The main menu; it is left only by ending the program.
[[noreturn]] void main_menu();
// The save prompt: returns when the user goes back to the main menu.
void save_prompt();

// The menus opened from the main menu; each returns on Esc.
void paths_menu();
void log_options_menu();
void toggle_options_menu();
// The table editors: the table's list, and the menu of its record k.
void node_table_menu();
void node_record_menu(std::size_t k);
void archive_program_table_menu();
void archive_program_record_menu(std::size_t k);
void echo_list_table_menu();
void echo_list_record_menu(std::size_t k);

// Item text helpers shared by the menus.
void set_option(int index, const char* format, ...) __attribute__((format(printf, 2, 3)));
void end_options(int count);  // the empty string after the last item
const char* yes_no(bool yes);
// The leading decimal digits of a text after any blanks; 0 when there are none.
std::uint32_t leading_number(const char* text);
