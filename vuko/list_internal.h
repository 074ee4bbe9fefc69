// State of one open list window, shared by its drawing and its event loop.
#pragma once

#include <cstdint>

#include "vuko/vuko.h"

constexpr int LIST_MOST_ITEMS = 500;
constexpr int LIST_PREFIX_CHARS = 75;  // the typed prefix holds this many characters and a NUL

struct list_window {
  std::uint16_t mode;
  int x, y;               // offsets after placement: the frame's top-left cell is column x+5, row y+3
  int w, h;               // window size, frame included
  int n;                  // items, the blank last one included
  int f;                  // first shown item
  int k;                  // bar row within the item area
  std::int16_t* cur;      // current item, kept up to date for the caller
  std::int16_t* bar;      // caller's copy of k, may be null
  char** options;
  int longest;            // longest item drawn when the window opened
  char prefix[LIST_PREFIX_CHARS + 1];
  int p;                  // typed prefix length
  list_page* page;        // one page of a longer list, or null
};

// Opening: draws the window; false after an allocation failure (reported).
bool list_open(list_window& lw, std::uint16_t mode, int left, int top, int width, std::int16_t* cur,
               std::int16_t* bar, const char* title, char** options, list_page* page);
// The window's answer, or LIST_REDRAW: the screen changed size and was laid
// out again, and the window must be opened again on it.
constexpr std::int16_t LIST_REDRAW = -3;
std::int16_t list_run(list_window& lw);
// The saved slots read again from the screen as laid out anew (the backdrop),
// so that a window closed later puts back what is now under it.
void list_retake_saved_windows();

// The two ways a window is taken down.
void list_restore(const list_window& lw);
void list_dim(const list_window& lw, bool mark);

// Row-level drawing used by the loop; each hides the mouse pointer around its change.
void list_paint_bar(const list_window& lw, std::uint8_t attr);  // the bar row's text cells
void list_print_item(const list_window& lw, int item, int row, std::uint8_t attr);
void list_redraw_page(const list_window& lw, int first);  // bar on item *lw.cur
// Leaves the (hidden) text cursor on the bar's first text cell, where a
// screen reader looks for the focus.
void list_park_cursor(const list_window& lw);
void list_mark_up(const list_window& lw, bool shown);
void list_mark_down(const list_window& lw, bool shown);

// Cells of one item row's text: the item cut or padded with spaces to width.
void list_item_cells(std::uint8_t* cells, const char* item, int width, std::uint8_t attr);

// Moving the current item (list_loop.cpp) and the typed search (list_search.cpp).
bool list_blank_current(const list_window& lw);
void list_jump(list_window& lw, int item);
// False when nothing on the page holds the keystroke.
bool list_typed_search(list_window& lw, char c);

// One page of a longer list: its first and last items are the page entries.
inline bool list_page_before(const list_window& lw) { return lw.page && lw.page->before; }
inline bool list_page_after(const list_window& lw) { return lw.page && lw.page->after; }
inline bool list_is_page_entry(const list_window& lw, int item) {
  return (item == 0 && list_page_before(lw)) || (item == lw.n - 1 && list_page_after(lw));
}

// ---- the window's derived geometry ----------------------------------------------
// In the window: the frame, the title row and the rule above the items, then
// the item rows, then the bottom frame. Each item row is the frame, the
// scroll-mark column, the item rule │ and the item text up to the frame.
constexpr int LIST_ITEM_TOP = 3;   // window row of the first item row
constexpr int LIST_MARK_COL = 1;   // window column of the scroll marks
constexpr int LIST_RULE_COL = 2;   // window column of the item rule
constexpr int LIST_TEXT_COL = 3;   // window column of the item text
constexpr int LIST_ITEM_MARGIN = 5;  // an automatic width: the longest item and this many cells
constexpr int LIST_CLOSE_BOX = 1;  // window column of [■] in the top frame (with a mouse)
constexpr int LIST_HELP_BOX = 4;   // window column of [?]

inline int list_rows(const list_window& lw) { return lw.h - 4; }         // item rows shown
inline int list_last_row(const list_window& lw) { return lw.h - 5; }     // the bottom item row
inline int list_text_width(const list_window& lw) { return lw.w - 4; }  // cells of item text
inline bool list_is_long(const list_window& lw) { return lw.n > list_rows(lw); }

// On the screen.
inline int list_left(const list_window& lw) { return lw.x + 5; }            // the left frame
inline int list_top(const list_window& lw) { return lw.y + 3; }             // the top frame
inline int list_right(const list_window& lw) { return lw.x + lw.w + 4; }    // the right frame
inline int list_bottom(const list_window& lw) { return lw.y + lw.h + 2; }   // the bottom frame
inline int list_item_row(const list_window& lw, int row) { return list_top(lw) + LIST_ITEM_TOP + row; }
inline int list_text_left(const list_window& lw) { return list_left(lw) + LIST_TEXT_COL; }
inline int list_text_right(const list_window& lw) { return list_right(lw) - 1; }
