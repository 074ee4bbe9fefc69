// The drawing kit: frames, rules, the shadow, and the shared mouse and
// cursor services.
#include "vuko/draw.h"

#include <vector>

#include "platform/platform.h"
#include "vuko/vuko.h"

void cell_view::show(int left, int top) const { plat::put_text(left, top, left + w - 1, top + h - 1, cells); }

// Writes only into the view's buffer; nothing reaches the screen until show. On a 5-by-3 view,
// rows 0 and 2 get horizontals in columns 1..3 between the corners, and row 1 gets verticals in
// columns 0 and 4.
void draw_frame(const cell_view& v, const frame_glyphs& g, std::uint8_t attr) {
  v.put(0, 0, g.top_left, attr);
  v.fill(0, 1, v.w - 2, g.horizontal, attr);
  v.put(v.w - 1, 0, g.top_right, attr);
  for (int row = 1; row < v.h - 1; ++row) {
    v.put(0, row, g.vertical, attr);
    v.put(v.w - 1, row, g.vertical, attr);
  }
  v.put(0, v.h - 1, g.bottom_left, attr);
  v.fill(v.h - 1, 1, v.w - 2, g.horizontal, attr);
  v.put(v.w - 1, v.h - 1, g.bottom_right, attr);
}

// The left and right glyphs replace the frame's side pieces on that row, so the rule joins the
// frame.
void draw_rule(const cell_view& v, int row, std::uint8_t left, std::uint8_t right, std::uint8_t horizontal,
               std::uint8_t attr) {
  v.put(0, row, left, attr);
  v.fill(row, 1, v.w - 2, horizontal, attr);
  v.put(v.w - 1, row, right, attr);
}

// Reads the rectangle back from the screen, sets every attribute byte (the odd offsets) to
// ATTR_SHADOW, and writes it back. An empty or inverted rectangle returns before anything is
// allocated.
void shade(int left, int top, int right, int bottom) {
  if (left > right || top > bottom) return;
  std::vector<std::uint8_t> cells(static_cast<std::size_t>(right - left + 1) * (bottom - top + 1) * 2);
  plat::get_text(left, top, right, bottom, cells.data());
  for (std::size_t i = 1; i < cells.size(); i += 2) cells[i] = ATTR_SHADOW;
  plat::put_text(left, top, right, bottom, cells.data());
}

// For a window at columns 10..20 and rows 5..8, the right strip covers columns 21..22 on rows
// 6..8, and the bottom strip covers columns 12..22 on row 9.
void draw_shadow(int left, int top, int right, int bottom) {
  if (color_back != 1) return;  // monochrome screens have no shadows
  shade(right + 1, top + 1, right + SHADOW_COLS, bottom);
  shade(left + 2, bottom + 1, right + SHADOW_COLS, bottom + SHADOW_ROWS);
}

bool mouse_present() { return (vuko_mode & VUKO_MODE_MOUSE) != 0; }

// The release position is read and then dropped; only a count above zero matters.
bool mouse_released(int button) {
  int x = 0, y = 0;
  return plat::mouse_releases(button, &x, &y) > 0;
}

// Any value other than CURSOR_BLOCK or CURSOR_NORMAL hides the cursor.
void show_cursor_shape(std::int16_t shape) {
  switch (shape) {
    case CURSOR_BLOCK: plat::set_cursor_shape(plat::cursor_block); break;
    case CURSOR_NORMAL: plat::set_cursor_shape(plat::cursor_underline); break;
    default: plat::set_cursor_shape(plat::cursor_none); break;
  }
}
