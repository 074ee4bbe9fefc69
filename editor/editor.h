// The configuration editor: start-up, the main menu with the save prompt and
// the menu of each group of settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "config/read/password_mask.h"
#include "vuko/vuko.h"

// The program's version: the build's project version.
constexpr const char* program_version = KELPSET_VERSION;

constexpr int OPTION_BUFFERS = 300;
constexpr int OPTION_BUFFER_SIZE = 75;
constexpr int WORK_BUF_SIZE = 256;

// Window modes that several menus share.
// Centred both ways; the screen under the window is not saved.
constexpr std::uint16_t CENTRED = LIST_CENTRE_X | LIST_CENTRE_Y;
// Centred both ways; the screen under the window is saved and put back.
constexpr std::uint16_t CENTRED_SAVED = CENTRED | LIST_SAVE;
// A menu of settings (Paths, one record's menu): centred, and left dimmed
// under the box or list it opens.
constexpr std::uint16_t SETTINGS_MENU_MODE = LIST_DIM_SELECT | CENTRED;  // 0x001C
// A table's list: backdrop, Ins, Del, F5, F6, the list left dimmed under
// what opens from it, and a blank slot after the last record.
constexpr std::uint16_t TABLE_LIST_MODE = LIST_BACKDROP | LIST_DIM_SELECT | LIST_INSERT | LIST_DIM_INSERT |
                                          LIST_DELETE | LIST_DIM_DELETE | LIST_GET | LIST_PUT |
                                          LIST_BLANK_LAST;  // 0xB1E5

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
// The same, and then `line` on the standard output once the screen is given
// back (nothing when empty).
[[noreturn]] void leave_program_saying(int code, const std::string& line);

// The configuration path as the sysop gave it (before upper-casing), for
// the line the shell shows at the end.
extern std::string cfg_path_as_given;
// That line: the file saved and where its previous text went; left as it
// was; or not written since nothing changed.
std::string saved_line(const std::string& path, const std::string& backup);
std::string not_saved_line(const std::string& path);
std::string no_changes_line(const std::string& path);

// The main menu; it is left only by ending the program.
[[noreturn]] void main_menu();
// The main menu's title for a configuration path: a path too long for the
// widest window's title keeps its end, cut at the start ("...\\CTRL\\KELPMAIL.CFG"),
// so the file name stays in sight.
std::string main_menu_title(const std::string& path);
// The save prompt: returns when the user goes back to the main menu.
void save_prompt();
// What Yes would change in the file, until Esc.
void show_changes();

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
// A password as the menus show it: the mask when set, else `when_empty`.
const char* shown_password(const char* password, const char* when_empty);
// The leading decimal digits of a text after any blanks; 0 when there are none.
std::uint32_t leading_number(const char* text);
// A size as the size boxes take it: bytes, or a number with K (1024 bytes)
// or M (1048576 bytes) after it, either case, blanks around; empty is 0.
// Past 4294967295 bytes it stays there. nullopt for anything else.
std::optional<std::uint32_t> size_of_text(const char* text);
// Why a size box refuses a text that size_of_text does not take.
constexpr const char* size_refusal = "A size is bytes, or a number and K or M: 128000, 256K, 2M.";
