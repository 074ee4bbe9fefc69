// The drawing kit every dialogue draws with: the code page 437 glyphs by
// name, a view for building a rectangle of cells before one put_text,
// frames, the shadow, and the mouse and text-cursor services that several
// dialogues share. Internal to the library.
#pragma once

#include <cstdint>

namespace glyph {
// Double-line frame: list menu and input box.
constexpr std::uint8_t double_top_left = 201;      // ╔
constexpr std::uint8_t double_top_right = 187;     // ╗
constexpr std::uint8_t double_bottom_left = 200;   // ╚
constexpr std::uint8_t double_bottom_right = 188;  // ╝
constexpr std::uint8_t double_horizontal = 205;    // ═
constexpr std::uint8_t double_vertical = 186;      // ║
constexpr std::uint8_t double_tee_right = 204;     // ╠, a rule leaving the left side
constexpr std::uint8_t double_tee_left = 185;      // ╣, a rule meeting the right side
// Single-line frame: help window and popup notice; the list's item rule.
constexpr std::uint8_t single_top_left = 218;      // ┌
constexpr std::uint8_t single_top_right = 191;     // ┐
constexpr std::uint8_t single_bottom_left = 192;   // └
constexpr std::uint8_t single_bottom_right = 217;  // ┘
constexpr std::uint8_t single_horizontal = 196;    // ─
constexpr std::uint8_t single_vertical = 179;      // │
constexpr std::uint8_t single_tee_left = 180;      // ┤, opens a label in a frame row
constexpr std::uint8_t single_tee_right = 195;     // ├, closes it
// The backdrop.
constexpr std::uint8_t light_shade = 176;  // ░
// Marks.
constexpr std::uint8_t arrow_up = 30;     // ▲, more items above
constexpr std::uint8_t arrow_down = 31;   // ▼, more items below
constexpr std::uint8_t close_mark = 254;  // ■, in the list's close box
}  // namespace glyph

struct frame_glyphs {
  std::uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};
constexpr frame_glyphs double_frame{glyph::double_top_left,    glyph::double_top_right, glyph::double_bottom_left,
                                    glyph::double_bottom_right, glyph::double_horizontal, glyph::double_vertical};
constexpr frame_glyphs single_frame{glyph::single_top_left,    glyph::single_top_right, glyph::single_bottom_left,
                                    glyph::single_bottom_right, glyph::single_horizontal, glyph::single_vertical};

// One cell: the character byte, then the attribute byte.
inline void put_cell(std::uint8_t* cells, int index, std::uint8_t ch, std::uint8_t attr) {
  cells[2 * index] = ch;
  cells[2 * index + 1] = attr;
}

// A rectangle of w by h cells, row by row, in storage the caller owns.
struct cell_view {
  std::uint8_t* cells;
  int w, h;

  std::uint8_t* at(int col, int row) const { return cells + (static_cast<long>(row) * w + col) * 2; }
  void put(int col, int row, std::uint8_t ch, std::uint8_t attr) const { put_cell(at(col, row), 0, ch, attr); }
  void put_char(int col, int row, std::uint8_t ch) const { *at(col, row) = ch; }  // the attribute stays
  void fill(int row, int from, int to, std::uint8_t ch, std::uint8_t attr) const {
    for (int col = from; col <= to; ++col) put(col, row, ch, attr);
  }
  void fill_all(std::uint8_t ch, std::uint8_t attr) const {
    for (int i = 0; i < w * h; ++i) put_cell(cells, i, ch, attr);
  }
  // Writes the view to the screen with its top-left cell at (left, top).
  void show(int left, int top) const;
};

// The frame on the view's edge rows and columns; the inside is left alone.
void draw_frame(const cell_view& v, const frame_glyphs& g, std::uint8_t attr);
// A horizontal rule across row `row` that meets the frame with `left` and `right`.
void draw_rule(const cell_view& v, int row, std::uint8_t left, std::uint8_t right, std::uint8_t horizontal,
               std::uint8_t attr);

// Darkens the cells of a rectangle, keeping their characters.
void shade(int left, int top, int right, int bottom);
// The shadow of a window at left..right, top..bottom: SHADOW_COLS columns
// to its right and SHADOW_ROWS rows below, offset by one row and two
// columns. Colour screens only. What a window saves under it is its own
// rectangle grown by the shadow.
constexpr int SHADOW_COLS = 2;
constexpr int SHADOW_ROWS = 1;
void draw_shadow(int left, int top, int right, int bottom);

bool mouse_present();
// True when the button was released since the last look.
bool mouse_released(int button);
// Shows the text cursor in one of the library's shapes (CURSOR_*).
void show_cursor_shape(std::int16_t shape);
