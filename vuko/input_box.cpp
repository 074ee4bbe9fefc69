// The input box: a framed one-line window with a prompt and an edit field,
// optionally centred and optionally saving the screen under it.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/platform.h"
#include "vuko/draw.h"
#include "vuko/vuko.h"

namespace {

// A prompt longer than the screen could never be shown; cutting it there
// keeps the box and its save within their fixed buffers.
constexpr int max_prompt = plat::screen_cols;
constexpr int max_field = 127;
constexpr int max_width = max_prompt + 6 + max_field;
constexpr std::size_t save_bytes = 2048;
constexpr int box_rows = 3;
static_assert((max_width + SHADOW_COLS) * (box_rows + SHADOW_ROWS) * 2 <= static_cast<int>(save_bytes),
              "box and shadow must fit the save buffer");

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

// The frame, and on the middle row " prompt:" and the blank field.
void draw_box(const box_geometry& g, const char* prompt) {
  std::array<std::uint8_t, 3 * max_width * 2> cells;
  const cell_view box{cells.data(), g.width, 3};
  const std::uint8_t text = attr_normal();
  draw_frame(box, double_frame, attr_frame());
  box.fill(1, 1, g.width - 2, ' ', text);
  if (g.plen != 0) {
    for (int k = 0; k < g.plen; ++k) box.put(2 + k, 1, static_cast<std::uint8_t>(prompt[k]), text);
    box.put(2 + g.plen, 1, ':', text);
  }
  box.show(g.left + 5, g.top + 3);
}

}  // namespace

std::int16_t vuko_input(std::uint16_t window_mode, int left, int top, const char* prompt, char* buffer, int max_len,
                        std::uint16_t input_mode) {
  vuko_mouse_hide();
  const int plen = static_cast<int>(strnlen(prompt, max_prompt));
  const int field = std::clamp(max_len, 0, max_field);
  const box_geometry g = place_box(window_mode, left, top, plen, field);

  // The box, and the box with its shadow.
  const int box_left = g.left + 5, box_top = g.top + 3, box_right = g.left + g.width + 4, box_bottom = box_top + box_rows - 1;
  const int save_right = box_right + SHADOW_COLS, save_bottom = box_bottom + SHADOW_ROWS;
  std::array<std::uint8_t, save_bytes> saved{};
  if (window_mode & LIST_SAVE) plat::get_text(box_left, box_top, save_right, save_bottom, saved.data());

  draw_box(g, prompt);
  draw_shadow(box_left, box_top, box_right, box_bottom);

  plat::set_attr(attr_normal());
  plat::goto_xy(plen != 0 ? g.left + plen + 9 : g.left + 7, g.top + 4);
  const std::int16_t result = vuko_edit_line(buffer, field, input_mode);

  if (window_mode & LIST_SAVE) plat::put_text(box_left, box_top, save_right, save_bottom, saved.data());
  vuko_mouse_show();
  return result;
}
