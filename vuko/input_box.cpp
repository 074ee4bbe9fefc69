// The input box: a framed one-line window with a prompt and an edit field,
// optionally centred and optionally saving the screen under it.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/platform.h"
#include "vuko/vuko.h"

namespace {

constexpr std::uint8_t box_top_left = 201, box_top_right = 187, box_bottom_left = 200, box_bottom_right = 188;
constexpr std::uint8_t box_horizontal = 205, box_vertical = 186;

// A prompt longer than the screen could never be shown; cutting it there
// keeps the box and its save within their fixed buffers.
constexpr int max_prompt = plat::screen_cols;
constexpr int max_field = 127;
constexpr int max_width = max_prompt + 6 + max_field;
constexpr std::size_t save_bytes = 2048;
static_assert((max_width + 2) * 4 * 2 <= static_cast<int>(save_bytes), "box and shadow must fit the save buffer");

struct box_geometry {
  int left, top, width, plen;
};

box_geometry place_box(std::uint16_t window_mode, int left, int top, int plen, int max_len) {
  const int pad = plen != 0 ? 6 : 4;
  box_geometry g{left, top, plen + pad + max_len, plen};
  if (window_mode & LIST_CENTRE_Y) g.top = body_bottom / 2 - 3;
  if (window_mode & LIST_CENTRE_X) g.left = 36 - g.width / 2;
  return g;
}

void put_cell(std::uint8_t* row, int i, std::uint8_t ch, std::uint8_t attr) {
  row[2 * i] = ch;
  row[2 * i + 1] = attr;
}

void draw_box(const box_geometry& g, const char* prompt) {
  std::array<std::uint8_t, 3 * max_width * 2> cells;
  const int w = g.width;
  std::uint8_t* top = cells.data();
  std::uint8_t* middle = top + 2 * w;
  std::uint8_t* bottom = middle + 2 * w;
  const std::uint8_t frame = attr_frame(), text = attr_normal();

  put_cell(top, 0, box_top_left, frame);
  put_cell(bottom, 0, box_bottom_left, frame);
  for (int i = 1; i < w - 1; ++i) {
    put_cell(top, i, box_horizontal, frame);
    put_cell(bottom, i, box_horizontal, frame);
  }
  put_cell(top, w - 1, box_top_right, frame);
  put_cell(bottom, w - 1, box_bottom_right, frame);

  int i = 0;
  put_cell(middle, i++, box_vertical, frame);
  if (g.plen != 0) {
    put_cell(middle, i++, ' ', text);
    for (int k = 0; k < g.plen; ++k) put_cell(middle, i++, static_cast<std::uint8_t>(prompt[k]), text);
    put_cell(middle, i++, ':', text);
  }
  while (i < w - 1) put_cell(middle, i++, ' ', text);
  put_cell(middle, w - 1, box_vertical, frame);

  plat::put_text(g.left + 5, g.top + 3, g.left + w + 4, g.top + 5, cells.data());
}

// Darkens the cells right of and below the box, keeping their characters.
void shade(int left, int top, int right, int bottom) {
  std::array<std::uint8_t, max_width * 2 * 2> cells;
  const int count = (right - left + 1) * (bottom - top + 1);
  if (count <= 0 || count * 2 > static_cast<int>(cells.size())) return;
  cells.fill(0);
  plat::get_text(left, top, right, bottom, cells.data());
  for (int i = 0; i < count; ++i) cells[2 * i + 1] = ATTR_SHADOW;
  plat::put_text(left, top, right, bottom, cells.data());
}

void draw_shadow(const box_geometry& g) {
  if (color_back != 1) return;  // monochrome screens have no shadows
  shade(g.left + g.width + 5, g.top + 4, g.left + g.width + 6, g.top + 5);
  shade(g.left + 7, g.top + 6, g.left + g.width + 6, g.top + 6);
}

}  // namespace

std::int16_t vuko_input(std::uint16_t window_mode, int left, int top, const char* prompt, char* buffer, int max_len,
                        std::uint16_t input_mode) {
  vuko_mouse_hide();
  const int plen = static_cast<int>(strnlen(prompt, max_prompt));
  const int field = std::clamp(max_len, 0, max_field);
  const box_geometry g = place_box(window_mode, left, top, plen, field);

  // Box and shadow: width + 2 columns by 4 rows.
  std::array<std::uint8_t, save_bytes> saved{};
  const int save_left = g.left + 5, save_top = g.top + 3, save_right = g.left + g.width + 6, save_bottom = g.top + 6;
  if (window_mode & LIST_SAVE) plat::get_text(save_left, save_top, save_right, save_bottom, saved.data());

  draw_box(g, prompt);
  draw_shadow(g);

  plat::set_attr(attr_normal());
  plat::goto_xy(plen != 0 ? g.left + plen + 9 : g.left + 7, g.top + 4);
  const std::int16_t result = vuko_edit_line(buffer, field, input_mode);

  if (window_mode & LIST_SAVE) plat::put_text(save_left, save_top, save_right, save_bottom, saved.data());
  vuko_mouse_show();
  return result;
}
