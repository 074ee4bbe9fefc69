// The list menu's event loop: clock, mouse and keys, the moves of the bar,
// and every way out with its window action.
#include "platform/platform.h"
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
    case plat::key::home:
      if (!empty) go_first(lw);
      break;
    case plat::key::up:
      if (!empty) go_up(lw);
      break;
    case plat::key::end:
      if (!empty) go_last(lw);
      break;
    case plat::key::down:
      if (!empty) go_down(lw);
      break;
    case plat::key::ins:
      if (lw.mode & LIST_INSERT) return item_operation(lw, LIST_OP_INSERT, LIST_DIM_INSERT);
      break;
    case plat::key::del:
      if ((lw.mode & LIST_DELETE) && !blank) return item_operation(lw, LIST_OP_DELETE, LIST_DIM_DELETE);
      break;
    default: break;  // PgUp, PgDn, Left, Right and the rest do nothing
  }
  return STAY;
}

bool letter_or_digit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::int16_t on_character(list_window& lw, char c) {
  if (c == 13) return lw.n == 0 || list_blank_current(lw) ? STAY : select_current(lw);
  if (c == 27) return leave(lw);
  if (letter_or_digit(c) && lw.n > 0 && lw.options[0][0] != '\0') list_typed_search(lw, c);
  return STAY;
}

std::int16_t on_key(list_window& lw, std::uint16_t code) {
  const char c = static_cast<char>(code & 0xFF);
  if (c == 0) return on_extended_key(lw, code);
  return on_character(lw, c);
}

// The item row under a screen cell, or -1 outside the item area (which takes
// in the two shadow columns on the right but not the left frame).
int item_row_at(const list_window& lw, int col, int row) {
  if (col < list_left(lw) + LIST_MARK_COL || col > list_right(lw) + 2) return -1;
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
