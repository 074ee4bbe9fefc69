// The line editor's key table: cancel, accept, deletion, clearing, cursor
// movement, the insert toggle, help, and the typing of filtered characters.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "vuko/draw.h"
#include "vuko/edit_line.h"
#include "vuko/vuko.h"

namespace {

constexpr unsigned char ch_ctrl_a = 1, ch_ctrl_c = 3, ch_backspace = 8, ch_enter = 13;
constexpr unsigned char ch_ctrl_x = 24, ch_ctrl_y = 25, ch_esc = 27;

// Redraws the text from the cursor to the end and one blank after it, then
// puts the cursor back: the field after a deletion.
void redraw_tail(const line_editor& ed) {
  const int n = ed.len - ed.pos;
  edit_put(ed, ed.work + ed.pos, n);
  edit_blank(ed, 1);
  edit_move(ed, -n);
}

void backspace(line_editor& ed) {
  if (ed.pos == 0) return;
  std::memmove(ed.work + ed.pos - 1, ed.work + ed.pos, static_cast<std::size_t>(ed.len - ed.pos));
  --ed.pos;
  --ed.len;
  ed.edited = true;
  edit_move(ed, -1);
  redraw_tail(ed);
}

void delete_at_cursor(line_editor& ed) {
  if (ed.pos >= ed.len) return;
  std::memmove(ed.work + ed.pos, ed.work + ed.pos + 1, static_cast<std::size_t>(ed.len - ed.pos - 1));
  --ed.len;
  ed.edited = true;
  redraw_tail(ed);
}

void clear_field(line_editor& ed) {
  if (ed.len == 0) return;
  edit_move(ed, -ed.pos);
  edit_blank(ed, ed.len);
  ed.pos = ed.len = 0;
  ed.edited = true;
}

void delete_to_end(line_editor& ed) {
  if (ed.pos >= ed.len) return;
  edit_blank(ed, ed.len - ed.pos);
  ed.len = ed.pos;
  ed.edited = true;
}

void move_to(line_editor& ed, int pos) {
  edit_move(ed, pos - ed.pos);
  ed.pos = pos;
}

void toggle_insert(line_editor& ed) {
  ed.insert = !ed.insert;
  cursor_shape = ed.insert ? CURSOR_BLOCK : CURSOR_NORMAL;
  show_cursor_shape(cursor_shape);
}

// The help window leaves the cursor where it was, except when it could not
// get its memory and wrote its message at the cursor: put the cursor back
// on the field so that editing goes on in the right cells.
void show_help() {
  const int col = plat::where_x();
  const int row = plat::where_y();
  vuko_help();
  plat::goto_xy(col, row);
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The refusal rules, in their order.
bool refused(const line_editor& ed, unsigned char c) {
  if ((ed.mode & INPUT_NUMBER) && !is_digit(c)) return true;
  if ((ed.mode & INPUT_ALPHA) && !is_letter(c)) return true;
  if (c < 32 && !(c == ch_ctrl_a && (ed.mode & INPUT_CTRL_A))) return true;
  if (ed.pos >= ed.max) return true;
  if (ed.insert && ed.len >= ed.max) return true;
  return false;
}

void type_char(line_editor& ed, unsigned char c) {
  if (refused(ed, c)) return;
  if ((ed.mode & INPUT_UPPER) && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  if (ed.insert && ed.pos < ed.len) {
    std::memmove(ed.work + ed.pos + 1, ed.work + ed.pos, static_cast<std::size_t>(ed.len - ed.pos));
    ++ed.len;
    ed.work[ed.pos] = static_cast<char>(c);
    const int n = ed.len - ed.pos;
    edit_put(ed, ed.work + ed.pos, n);
    edit_move(ed, 1 - n);
  } else {
    ed.work[ed.pos] = static_cast<char>(c);
    edit_put(ed, ed.work + ed.pos, 1);
  }
  ++ed.pos;
  ed.len = std::max(ed.len, ed.pos);
  ed.edited = true;
}

edit_step extended_key(line_editor& ed, std::uint16_t code) {
  switch (code) {
    case plat::key::f1: show_help(); break;
    case plat::key::f2:
      if (ed.mode & INPUT_LOOKUP) return edit_step::lookup;
      break;
    case plat::key::home: if (ed.pos != 0) move_to(ed, 0); break;
    case plat::key::left: if (ed.pos != 0) move_to(ed, ed.pos - 1); break;
    case plat::key::right: if (ed.pos < ed.len) move_to(ed, ed.pos + 1); break;
    case plat::key::end: if (ed.pos < ed.len) move_to(ed, ed.len); break;
    case plat::key::ins: toggle_insert(ed); break;
    case plat::key::del: delete_at_cursor(ed); break;
    default: break;  // any other extended key is ignored
  }
  return edit_step::go_on;
}

}  // namespace

edit_step edit_handle_key(line_editor& ed, std::uint16_t key) {
  const auto c = static_cast<unsigned char>(key & 0xFF);
  switch (c) {
    case ch_ctrl_c:
    case ch_esc: return edit_step::cancel;
    case ch_enter: return edit_step::accept;
    case ch_backspace: backspace(ed); return edit_step::go_on;
    case ch_ctrl_x: clear_field(ed); return edit_step::go_on;
    case ch_ctrl_y: delete_to_end(ed); return edit_step::go_on;
    case 0: return extended_key(ed, key);
    default: type_char(ed, c); return edit_step::go_on;
  }
}

// ---- field drawing --------------------------------------------------------

void edit_put(const line_editor& ed, const char* chars, int n) {
  vuko_mouse_hide();
  const std::uint8_t attr = plat::current_attr();
  int col = plat::where_x();
  for (int i = 0; i < n && col <= plat::screen_cols; ++i, ++col) {
    const std::uint8_t cell[2] = {static_cast<std::uint8_t>(chars[i]), attr};
    plat::put_text(col, ed.row, col, ed.row, cell);
  }
  plat::goto_xy(std::min(col, plat::screen_cols), ed.row);
  vuko_mouse_show();
}

void edit_blank(const line_editor& ed, int n) {
  const int col = plat::where_x();
  for (int i = 0; i < n; ++i) edit_put(ed, " ", 1);
  plat::goto_xy(col, ed.row);
}

void edit_move(const line_editor& ed, int delta) { plat::goto_xy(plat::where_x() + delta, ed.row); }
