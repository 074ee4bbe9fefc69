// The list menu's event loop: clock, mouse and keys, the moves of the bar,
// and every way out with its window action.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "vuko/draw.h"
#include "vuko/list_internal.h"
#include "vuko/vuko.h"

namespace {

constexpr std::int16_t LEAVE = -1;
constexpr std::int16_t STAY = -2;  // internal: the loop goes on

void set_current(list_window& lw, int item, int row) {
  *lw.cur = static_cast<std::int16_t>(item);
  lw.k = row;
  lw.f = item - row;
  if (lw.bar) *lw.bar = static_cast<std::int16_t>(row);
}

// Bar moves within the shown page: only the two rows' text cells change.
void move_bar_on_page(list_window& lw, int item, int row) {
  list_paint_bar(lw, attr_normal());
  set_current(lw, item, row);
  list_paint_bar(lw, attr_bar());
}

void go_first(list_window& lw) {
  if (!list_is_long(lw)) {
    move_bar_on_page(lw, 0, 0);
    return;
  }
  list_mark_up(lw, false);
  list_mark_down(lw, true);
  set_current(lw, 0, 0);
  list_redraw_page(lw, 0);
}

void go_last(list_window& lw) {
  const int last_row = list_last_row(lw);
  if (!list_is_long(lw)) {
    move_bar_on_page(lw, lw.n - 1, last_row);
    return;
  }
  list_mark_up(lw, true);
  list_mark_down(lw, false);
  set_current(lw, lw.n - 1, last_row);
  list_redraw_page(lw, lw.f);
}

// The bar on `item` with the page shown from `first` (kept within what
// shows the item): a move on the page when the page stays, else a new page.
void show_at(list_window& lw, int item, int first) {
  if (item == *lw.cur) return;
  first = std::clamp(first, item - list_last_row(lw), item);
  if (first == lw.f) {
    move_bar_on_page(lw, item, item - first);
    return;
  }
  set_current(lw, item, item - first);
  list_mark_up(lw, first > 0);
  list_mark_down(lw, first + list_rows(lw) < lw.n);
  list_redraw_page(lw, first);
}

// Past the top or bottom row the item rows scroll by one and only the new
// row is printed.
void scroll_to(list_window& lw, int item, int row, bool down) {
  set_current(lw, item, row);
  vuko_mouse_hide();
  vuko_scroll_line(list_left(lw) + LIST_RULE_COL, list_item_row(lw, 0), list_text_right(lw),
                   list_item_row(lw, list_last_row(lw)), down ? 1 : 0);
  vuko_mouse_show();
  list_print_item(lw, item, row, attr_bar());
}

void go_up(list_window& lw) {
  const int cur = *lw.cur;
  if (cur == 0 && list_is_long(lw)) {
    go_last(lw);
    return;
  }
  list_paint_bar(lw, attr_normal());
  if (cur == 0) {
    set_current(lw, lw.n - 1, list_last_row(lw));
  } else if (lw.k == 0) {
    if (cur - 1 == 0) list_mark_up(lw, false);
    if (cur - 1 + list_rows(lw) == lw.n - 1) list_mark_down(lw, true);
    scroll_to(lw, cur - 1, 0, true);
    return;
  } else {
    set_current(lw, cur - 1, lw.k - 1);
  }
  list_paint_bar(lw, attr_bar());
}

void go_down(list_window& lw) {
  const int cur = *lw.cur;
  const int last_row = list_last_row(lw);
  if (cur == lw.n - 1 && list_is_long(lw)) {
    go_first(lw);
    return;
  }
  list_paint_bar(lw, attr_normal());
  if (cur == lw.n - 1) {
    set_current(lw, 0, 0);
  } else if (lw.k == last_row) {
    if (cur + 1 == lw.n - 1) list_mark_down(lw, false);
    if (cur + 1 == list_rows(lw)) list_mark_up(lw, true);
    scroll_to(lw, cur + 1, last_row, false);
    return;
  } else {
    set_current(lw, cur + 1, lw.k + 1);
  }
  list_paint_bar(lw, attr_bar());
}

// The key asks for a place off this page: the caller turns the page. The
// window stays as drawn.
std::int16_t turn(list_window& lw, list_turn where, int by = 0) {
  lw.page->turn = where;
  lw.page->by = by;
  lw.page->bar = lw.k;
  lw.page->rows = list_rows(lw);
  return static_cast<std::int16_t>(LIST_OP_TURN + *lw.cur);
}

bool paged(const list_window& lw) { return list_page_before(lw) || list_page_after(lw); }

// Home and End go to the ends of the whole list, Up and Down go on across
// the page entries to the next record.
std::int16_t home(list_window& lw) {
  if (list_page_before(lw)) return turn(lw, list_turn::first);
  go_first(lw);
  return STAY;
}

std::int16_t end(list_window& lw) {
  if (list_page_after(lw)) return turn(lw, list_turn::last);
  go_last(lw);
  return STAY;
}

std::int16_t up(list_window& lw) {
  if (*lw.cur == 0 && list_page_before(lw)) return turn(lw, list_turn::move, -1);
  if (*lw.cur == 0 && list_page_after(lw)) return turn(lw, list_turn::last);
  go_up(lw);
  return STAY;
}

std::int16_t down(list_window& lw) {
  if (*lw.cur == lw.n - 1 && list_page_after(lw)) return turn(lw, list_turn::move, 1);
  if (*lw.cur == lw.n - 1 && list_page_before(lw)) return turn(lw, list_turn::first);
  go_down(lw);
  return STAY;
}

// PgDn and PgUp move the bar by the rows shown, stopping at the ends; the
// page moves with it as far as it goes. A list that fits its window has no
// pages to move by.
bool moves_by_page(const list_window& lw) { return list_is_long(lw) || paged(lw); }

// On a page of a longer list, a move onto or past a page entry, or a window
// that the page's end (or start) would stop short of a whole window, turns
// the page instead: the rows shown next are the ones after (before) these.
std::int16_t page_down(list_window& lw) {
  if (!moves_by_page(lw)) return STAY;
  const int rows = list_rows(lw);
  if (list_page_after(lw) && (*lw.cur + rows >= lw.n - 1 || lw.f + 2 * rows > lw.n))
    return turn(lw, list_turn::move, rows);
  show_at(lw, std::min(*lw.cur + rows, lw.n - 1), std::min(lw.f + rows, std::max(lw.n - rows, 0)));
  return STAY;
}

std::int16_t page_up(list_window& lw) {
  if (!moves_by_page(lw)) return STAY;
  const int rows = list_rows(lw);
  if (list_page_before(lw) && (*lw.cur - rows <= 0 || lw.f - rows < 0)) return turn(lw, list_turn::move, -rows);
  show_at(lw, std::max(*lw.cur - rows, 0), std::max(lw.f - rows, 0));
  return STAY;
}

bool finds(const list_window& lw) { return lw.page && lw.page->find; }

std::int16_t select_current(const list_window& lw) {
  if (lw.mode & LIST_DIM_SELECT)
    list_dim(lw, true);
  else
    list_restore(lw);
  return *lw.cur;
}

std::int16_t leave(const list_window& lw) {
  const bool dim_changed = (lw.mode & LIST_DIM_CHANGED) && input_changed && !(lw.mode & LIST_SAVE);
  if ((lw.mode & LIST_DIM_ESC) || dim_changed)
    list_dim(lw, false);
  else
    list_restore(lw);
  return LEAVE;
}

// Ins, Del, F5 and F6 leave the window up (dimmed with the DIM bit) and the
// saved slot in place for the next call.
std::int16_t item_operation(const list_window& lw, std::int16_t op, std::uint16_t dim_bit) {
  if (lw.mode & dim_bit) list_dim(lw, true);
  return static_cast<std::int16_t>(op + *lw.cur);
}

// code is a key with character 0: function, cursor and editing keys.
std::int16_t on_extended_key(list_window& lw, std::uint16_t code) {
  lw.p = 0;
  const bool empty = lw.n == 0;
  const bool blank = list_blank_current(lw);
  switch (code) {
    case plat::key::f1: vuko_help(); break;
    case plat::key::f5:
      if ((lw.mode & LIST_GET) && !blank) return item_operation(lw, LIST_OP_GET, 0);
      break;
    case plat::key::f6:
      if ((lw.mode & LIST_PUT) && !blank) return item_operation(lw, LIST_OP_PUT, 0);
      break;
    case plat::key::home: return empty ? STAY : home(lw);
    case plat::key::up: return empty ? STAY : up(lw);
    case plat::key::end: return empty ? STAY : end(lw);
    case plat::key::down: return empty ? STAY : down(lw);
    case plat::key::pgdn: return empty ? STAY : page_down(lw);
    case plat::key::pgup: return empty ? STAY : page_up(lw);
    case plat::key::f7:
      if (finds(lw)) return turn(lw, list_turn::find);
      break;
    case plat::key::f2:
      if (lw.page && lw.page->lookup) return turn(lw, list_turn::lookup);
      break;
    case plat::key::ins:
      if (lw.mode & LIST_INSERT) return item_operation(lw, LIST_OP_INSERT, LIST_DIM_INSERT);
      break;
    case plat::key::del:
      if ((lw.mode & LIST_DELETE) && !blank) return item_operation(lw, LIST_OP_DELETE, LIST_DIM_DELETE);
      break;
    default: break;  // Left, Right and the rest do nothing
  }
  return STAY;
}

bool letter_or_digit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// A keystroke that nothing on this page holds goes on to the other pages,
// with the prefix it was looked for with.
std::int16_t typed_search(list_window& lw, char c) {
  const int length = lw.p + 1;
  if (list_typed_search(lw, c) || !paged(lw)) return STAY;
  std::memcpy(lw.page->prefix, lw.prefix, static_cast<std::size_t>(length));
  lw.page->prefix[length] = '\0';
  lw.page->prefix_length = length;
  return turn(lw, list_turn::search);
}

std::int16_t on_character(list_window& lw, char c) {
  if (c == 13) return lw.n == 0 || list_blank_current(lw) ? STAY : select_current(lw);
  if (c == 27) return leave(lw);
  if (c == '/' && finds(lw)) return turn(lw, list_turn::find);
  if (letter_or_digit(c) && lw.n > 0 && lw.options[0][0] != '\0') return typed_search(lw, c);
  return STAY;
}

std::int16_t on_key(list_window& lw, std::uint16_t code) {
  const char c = static_cast<char>(code & 0xFF);
  if (c == 0) return on_extended_key(lw, code);
  return on_character(lw, c);
}

// The item row under a screen cell, or -1 outside the item area (which takes
// in the shadow's columns on the right but not the left frame).
int item_row_at(const list_window& lw, int col, int row) {
  if (col < list_left(lw) + LIST_MARK_COL || col > list_right(lw) + SHADOW_COLS) return -1;
  if (row < list_item_row(lw, 0) || row > list_item_row(lw, list_last_row(lw))) return -1;
  return row - list_item_row(lw, 0);
}

bool on_help_box(const list_window& lw, int col, int row) {
  return row == list_top(lw) && col >= list_left(lw) + LIST_HELP_BOX && col <= list_left(lw) + LIST_HELP_BOX + 2;
}

void bar_to_row(list_window& lw, int row) {
  if (row == lw.k) return;  // already there: nothing changes on screen
  move_bar_on_page(lw, lw.f + row, row);
}

// The wheel moves the bar one item a notch, as Up and Down but without
// going round from one end to the other.
void on_wheel(list_window& lw, int notches) {
  lw.p = 0;
  for (; notches < 0 && *lw.cur > 0; ++notches) go_up(lw);
  for (; notches > 0 && *lw.cur < lw.n - 1; --notches) go_down(lw);
}

std::int16_t on_mouse(list_window& lw) {
  if (const int notches = plat::mouse_wheel(); notches != 0 && lw.n > 0) on_wheel(lw, notches);
  const plat::mouse_status state = plat::mouse_state();
  if (state.buttons & 1) {
    const int row = item_row_at(lw, state.x / 8 + 1, state.y / 8 + 1);
    if (row >= 0) bar_to_row(lw, row);
  }

  int x = 0, y = 0;
  if (plat::mouse_releases(0, &x, &y) != 0) {
    const int col = x / 8 + 1, scr_row = y / 8 + 1;
    const int row = item_row_at(lw, col, scr_row);
    if (row >= 0) {
      bar_to_row(lw, row);
      if (list_blank_current(lw)) return STAY;
      return select_current(lw);
    }
    if (!on_help_box(lw, col, scr_row)) return leave(lw);
    vuko_help();
  }
  if (plat::mouse_releases(1, nullptr, nullptr) != 0) return leave(lw);
  return STAY;
}

}  // namespace

bool list_blank_current(const list_window& lw) {
  return (lw.mode & LIST_BLANK_LAST) && lw.n > 0 && *lw.cur == lw.n - 1;
}

// A typed search lands on item i: a move on the page when it is shown,
// else a new page with i on the last row (below) or the first row (above).
void list_jump(list_window& lw, int i) {
  const int last_row = list_last_row(lw);
  if (i >= lw.f && i <= lw.f + last_row) {
    move_bar_on_page(lw, i, lw.k + (i - *lw.cur));
  } else if (i > lw.f + last_row) {
    set_current(lw, i, last_row);
    list_mark_up(lw, true);
    if (i == lw.n - 1) list_mark_down(lw, false);
    list_redraw_page(lw, lw.f);
  } else {
    set_current(lw, i, 0);
    if (i == 0) list_mark_up(lw, false);
    list_mark_down(lw, true);
    list_redraw_page(lw, i);
  }
}

std::int16_t list_run(list_window& lw) {
  for (;;) {
    if (vuko_follow_screen()) return LIST_REDRAW;
    if (!show_free_memory) vuko_clock();
    if (vuko_mode & VUKO_MODE_MOUSE) {
      const std::int16_t result = on_mouse(lw);
      if (result != STAY) return result;
    }
    list_park_cursor(lw);
    if (!vuko_key(1)) {
      vuko_wait_ms(0);
      continue;
    }
    const std::int16_t result = on_key(lw, vuko_key(0));
    if (result != STAY) return result;
  }
}
