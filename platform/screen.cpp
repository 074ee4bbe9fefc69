// The text screen: cells, cursor and attribute, with the text-window output a
// PC console gives.
#include <algorithm>
#include <cstring>

#include "platform/backend.h"
#include "platform/platform.h"

namespace plat {

// The rows both sizes have keep their cells (a dialogue open while the
// terminal is resized stays in view until it draws again); new rows are blank.
void screen_model::resize(int new_rows) {
  // Each cell is two bytes, character then attribute, 160 bytes to an 80-column row. Growing from
  // 25 to 50 rows keeps the first 4000 bytes and blanks bytes 4000 to 7999 as spaces on attribute
  // 7. Shrinking makes kept the new size, so nothing is blanked.
  const std::size_t kept = std::min(cells.size(), static_cast<std::size_t>(new_rows) * 80 * 2);
  rows = new_rows;
  cells.resize(static_cast<std::size_t>(rows) * 80 * 2);
  for (std::size_t i = kept; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 7;
  }
  // Clamped so the cursor stays within 80 columns and the new row count after a shrink.
  cx = std::min(cx, 80);
  cy = std::min(cy, rows);
}

namespace {

// Every public call goes through here, so the model takes the back end's current height, or is
// sized for the first time, before any row is read or written.
screen_model& ready_screen() {
  screen_model& s = the_screen();
  int rows = active_backend().rows();
  if (s.rows != rows || s.cells.empty()) s.resize(rows);
  return s;
}

void scroll_up(screen_model& s) {
  // Rows 2 to rows move up one row (160 bytes each); the freed bottom row is blanked with the
  // current attribute, not 7.
  std::memmove(s.cells.data(), s.cells.data() + 160, static_cast<std::size_t>(s.rows - 1) * 160);
  std::uint8_t* last = s.cell(1, s.rows);
  for (int i = 0; i < 80; ++i) {
    last[2 * i] = ' ';
    last[2 * i + 1] = s.attr;
  }
}

bool inside(const screen_model& s, int col, int row) {
  return col >= 1 && col <= 80 && row >= 1 && row <= s.rows;
}

}  // namespace

int screen_rows() { return ready_screen().rows; }
int video_mode() { return active_backend().video_mode(); }

void clear_screen() {
  screen_model& s = ready_screen();
  for (std::size_t i = 0; i < s.cells.size(); i += 2) {
    s.cells[i] = ' ';
    s.cells[i + 1] = s.attr;
  }
  s.cx = s.cy = 1;
}

void set_attr(std::uint8_t attr) { ready_screen().attr = attr; }
std::uint8_t current_attr() { return ready_screen().attr; }

void goto_xy(int col, int row) {
  screen_model& s = ready_screen();
  if (!inside(s, col, row)) return;  // as a PC console: an impossible position is ignored
  s.cx = col;
  s.cy = row;
}

int where_x() { return ready_screen().cx; }
int where_y() { return ready_screen().cy; }

void put_char(char ch) {
  screen_model& s = ready_screen();
  const auto c = static_cast<unsigned char>(ch);
  switch (c) {
    case 7:
      bell();
      return;
    case '\r':
      s.cx = 1;
      return;
    case '\n':
      // At the bottom row a line feed scrolls instead of moving; the column stays, so text needs a
      // carriage return too.
      if (s.cy == s.rows) scroll_up(s); else ++s.cy;
      return;
    case 8:
      if (s.cx > 1) --s.cx;
      return;
    default:
      break;
  }
  std::uint8_t* p = s.cell(s.cx, s.cy);
  p[0] = c;
  p[1] = s.attr;
  // Writing in column 80 wraps to column 1 of the next row, scrolling at the bottom.
  if (++s.cx > 80) {
    s.cx = 1;
    if (s.cy == s.rows) scroll_up(s); else ++s.cy;
  }
}

void put_str(const char* text) {
  while (*text) put_char(*text++);
}

void clear_eol() {
  screen_model& s = ready_screen();
  for (int col = s.cx; col <= 80; ++col) {
    std::uint8_t* p = s.cell(col, s.cy);
    p[0] = ' ';
    p[1] = s.attr;
  }
}

void get_text(int left, int top, int right, int bottom, std::uint8_t* cells) {
  screen_model& s = ready_screen();
  // Corners are inclusive and both must be on screen, else the buffer is left untouched. Rows are
  // packed: columns 10 to 19 over 3 rows take 20 bytes a row, 60 in all.
  if (!inside(s, left, top) || !inside(s, right, bottom) || left > right || top > bottom) return;
  const std::size_t width = static_cast<std::size_t>(right - left + 1) * 2;
  for (int row = top; row <= bottom; ++row, cells += width) std::memcpy(cells, s.cell(left, row), width);
}

void put_text(int left, int top, int right, int bottom, const std::uint8_t* cells) {
  screen_model& s = ready_screen();
  if (!inside(s, left, top) || !inside(s, right, bottom) || left > right || top > bottom) return;
  const std::size_t width = static_cast<std::size_t>(right - left + 1) * 2;
  // Same packed layout as get_text, so a saved rectangle can be put back unchanged.
  for (int row = top; row <= bottom; ++row, cells += width) std::memcpy(s.cell(left, row), cells, width);
}

void set_cursor_shape(int shape) { ready_screen().cursor_shape = shape; }
void bell() { active_backend().bell(); }

}  // namespace plat
