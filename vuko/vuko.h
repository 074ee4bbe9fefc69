// VUKO, the text-mode dialogue library: the shared display state, the mode
// bits and the dialogues (list menu, input box, help window, message box,
// idle wait, clock and popup notice).
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>

#include "platform/fault_point.h"

// ---- list menu window modes (also the input box's window modes) ----------
constexpr std::uint16_t LIST_BACKDROP = 0x0001;
constexpr std::uint16_t LIST_SAVE = 0x0002;
constexpr std::uint16_t LIST_DIM_SELECT = 0x0004;
constexpr std::uint16_t LIST_CENTRE_X = 0x0008;
constexpr std::uint16_t LIST_CENTRE_Y = 0x0010;
constexpr std::uint16_t LIST_INSERT = 0x0020;
constexpr std::uint16_t LIST_DIM_INSERT = 0x0040;
constexpr std::uint16_t LIST_DELETE = 0x0080;
constexpr std::uint16_t LIST_DIM_DELETE = 0x0100;
constexpr std::uint16_t LIST_DIM_ESC = 0x0200;
constexpr std::uint16_t LIST_FROM_RIGHT = 0x0400;
constexpr std::uint16_t LIST_FROM_BOTTOM = 0x0800;
constexpr std::uint16_t LIST_GET = 0x1000;
constexpr std::uint16_t LIST_PUT = 0x2000;
constexpr std::uint16_t LIST_DIM_CHANGED = 0x4000;
constexpr std::uint16_t LIST_BLANK_LAST = 0x8000;

// ---- coded results of the list menu ---------------------------------------
constexpr std::int16_t LIST_OP_INSERT = 0x1000;
constexpr std::int16_t LIST_OP_DELETE = 0x2000;
constexpr std::int16_t LIST_OP_GET = 0x3000;
constexpr std::int16_t LIST_OP_PUT = 0x4000;
// A key asked for a place off the page shown (vuko_list_page only).
constexpr std::int16_t LIST_OP_TURN = 0x5000;
constexpr std::uint16_t LIST_OP_MASK = 0xF000;
constexpr std::uint16_t LIST_OP_INDEX = 0x0FFF;

// ---- input modes of the line editor -------------------------------------------
constexpr std::uint16_t INPUT_UPPER = 0x0001;
constexpr std::uint16_t INPUT_NUMBER = 0x0004;
constexpr std::uint16_t INPUT_CTRL_A = 0x0010;
constexpr std::uint16_t INPUT_EDIT = 0x0080;
constexpr std::uint16_t INPUT_ALPHA = 0x0400;
// F2 ends the edit with INPUT_LOOKUP_ASKED, the buffer holding the text as
// it stands, so that the host can look it up and open the box again.
constexpr std::uint16_t INPUT_LOOKUP = 0x0800;
constexpr std::int16_t INPUT_LOOKUP_ASKED = -2;

// ---- key legend bits --------------------------------------------------------
constexpr std::uint16_t LEGEND_INSERT = 0x1;
constexpr std::uint16_t LEGEND_DELETE = 0x2;
constexpr std::uint16_t LEGEND_GET = 0x4;
constexpr std::uint16_t LEGEND_PUT = 0x8;
constexpr std::uint16_t LEGEND_FIND = 0x10;
constexpr std::uint16_t LEGEND_LOOKUP = 0x20;  // F2, named by vuko_legend's lookup text

// ---- vuko_mode bits ---------------------------------------------------------
constexpr std::uint16_t VUKO_MODE_MSG = 0x0001;
constexpr std::uint16_t VUKO_MODE_MOUSE = 0x0002;

// ---- text cursor shapes -----------------------------------------------------
constexpr std::int16_t CURSOR_NONE = 0;
constexpr std::int16_t CURSOR_BLOCK = 1;
constexpr std::int16_t CURSOR_NORMAL = 2;

// ---- help mark-up bytes -----------------------------------------------------
constexpr char HELP_HIGH_BRIGHT = 1;
constexpr char HELP_HIGH_INVERSE = 2;

constexpr int SAVED_WINDOW_SLOTS = 7;
constexpr int BACKDROP_CELLS = 80 * 50;

// One screen saved under an open list window.
struct saved_window {
  std::uint8_t left, top, right, bottom;   // the saved rectangle, inclusive
  std::unique_ptr<std::uint8_t[]> cells;   // null when the slot holds nothing
};

// ---- the shared display state ---------------------------------------------
extern std::int8_t body_bottom;
extern std::uint8_t color_back;
extern std::uint8_t color_high;
extern std::uint8_t color_low;
extern std::uint8_t color_inverse;
extern std::uint8_t backdrop[BACKDROP_CELLS * 2];
extern saved_window saved_windows[SAVED_WINDOW_SLOTS];
extern std::uint8_t save_level;
extern std::uint8_t save_depth;
extern std::uint8_t show_free_memory;
extern const char* help_text;
extern const char* help_key_file;
extern std::uint16_t help_key_line;
extern char help_index_path[256];
extern char help_data_path[256];
extern std::uint16_t vuko_mode;
extern std::uint8_t input_changed;
// 1 after a line-editor run that was accepted once a key had changed the
// text (typing, deleting, clearing); 0 after any other run. Lets a host
// tell "Enter on the value as shown" from "typed the same text again".
extern std::uint8_t input_edited;
extern const std::uint16_t max_options;
extern const std::uint16_t mouse_cursor_xor;
extern std::int16_t cursor_shape;
extern std::uint8_t idle_release_bits;
extern std::time_t last_clock_time;
extern char time_text[25];
extern std::uint8_t popup_saved[156];

// ---- attributes built from the colour scheme ----------------------------------
inline std::uint8_t attr_inverse() { return static_cast<std::uint8_t>((color_inverse << 4) | color_back); }
inline std::uint8_t attr_title() { return attr_inverse(); }
inline std::uint8_t attr_legend_text() { return static_cast<std::uint8_t>(color_inverse << 4); }
inline std::uint8_t attr_backdrop() { return static_cast<std::uint8_t>((color_back << 4) | color_inverse); }
inline std::uint8_t attr_frame() { return static_cast<std::uint8_t>((color_back << 4) | color_high); }
inline std::uint8_t attr_normal() { return static_cast<std::uint8_t>((color_back << 4) | color_low); }
inline std::uint8_t attr_bar() { return static_cast<std::uint8_t>(0x70 | color_back); }
inline std::uint8_t attr_dimmed() { return static_cast<std::uint8_t>((color_inverse << 4) | color_low); }
inline std::uint8_t attr_dimmed_mark() { return static_cast<std::uint8_t>((color_inverse << 4) | color_high); }
constexpr std::uint8_t ATTR_SHADOW = 0x08;
constexpr std::uint8_t ATTR_BLINK = 0x80;

// ---- screen set-up and shared services --------------------------------------
void vuko_init();
void vuko_bail();
void vuko_title(const char* text);
// After the screen changed its rows (the terminal window was resized): the
// title, backdrop and bottom row laid out again for the new height and the
// saved windows' slots read again; true when that happened, and the caller
// draws its window again.
bool vuko_follow_screen();
// With LEGEND_LOOKUP, `lookup` names what F2 does.
void vuko_legend(std::uint16_t bits, const char* lookup = nullptr);
std::uint16_t vuko_key(int poll);
void vuko_mouse_hide();
void vuko_mouse_show();
int vuko_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void vuko_trim(char* text);

// ---- heap -----------------------------------------------------------------------
// Allocation that reports failure with a null pointer instead of throwing, as
// the dialogues expect. A test may make one allocation fail.
std::unique_ptr<std::uint8_t[]> vuko_alloc(std::size_t bytes);
long vuko_free_bytes();
extern plat::fault_point vuko_alloc_fault;

// ---- dialogues ----------------------------------------------------------------
std::int16_t vuko_list(std::uint16_t mode, int left, int top, int width, std::int16_t* cur, std::int16_t* bar,
                       const char* title, char** options);

// The list menu over one page of a longer list. Item 0 is the entry to the
// page before when `before` is set, the last item the entry to the page
// after when `after` is set. Home, End, Up and Down past the page's ends,
// PgUp and PgDn past them, and a typed search that finds nothing on the page
// end the call with LIST_OP_TURN + the current item, `turn` saying where the
// bar is asked to go; the caller shows that place and calls again. PgUp and
// PgDn turn whenever the window could not move by a whole window on this
// page, so that the caller can show the rows that follow the ones shown.
enum class list_turn { none, first, last, move, search, find, lookup };
struct list_page {
  // From the caller.
  bool before = false, after = false;
  bool find = false;  // '/' and F7 ask for a find (turn find); the legend shows it
  const char* lookup = nullptr;  // when set, F2 asks for a look-up (turn lookup); the legend names it so
  int row = -1;       // the bar's row when the window opens; -1: the usual place
  int least_item_length = 0;  // the window is as wide as an item this long needs at least (one width for every page)
  // Both ways: the typed prefix, carried over a page turn.
  char prefix[76] = {};
  int prefix_length = 0;
  // To the caller, with LIST_OP_TURN.
  list_turn turn = list_turn::none;
  int by = 0;    // move: items to move by, from the current item
  int bar = 0;   // the bar's row when the key came
  int rows = 0;  // the item rows the window shows
};
std::int16_t vuko_list_page(std::uint16_t mode, int left, int top, int width, std::int16_t* cur, std::int16_t* bar,
                            const char* title, char** options, list_page& page);
// The typed search on a page after (or before) the one shown: the first of
// items[0..n) that holds the prefix at the lowest position, else the
// prefix's last character alone (pass 1); -1 when none does.
int vuko_search_items(char** items, int n, const char* prefix, int length, int* pass);
void vuko_scroll_line(int left, int top, int right, int bottom, int down);
void vuko_msg(const char* text);
std::int16_t vuko_input(std::uint16_t window_mode, int left, int top, const char* prompt, char* buffer, int max_len,
                        std::uint16_t input_mode);
std::int16_t vuko_edit_line(char* buffer, int max_len, std::uint32_t input_mode);
void vuko_help();

// ---- idle wait, clock and popup notice ------------------------------------------
std::uint16_t vuko_wait_ms(std::uint16_t ms);
void vuko_clock();
char* vuko_time_text(const std::time_t* t);
void vuko_popup(const char* text);
