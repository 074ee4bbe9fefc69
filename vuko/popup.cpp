// A small centred notice with a blinking text, shown and removed.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "vuko/vuko.h"

namespace {
constexpr int popup_left = 28, popup_top = 12, popup_right = 53, popup_bottom = 14;
constexpr int popup_width = 26;

void set_cell(std::uint8_t* cells, int index, std::uint8_t ch, std::uint8_t attr) {
  cells[2 * index] = ch;
  cells[2 * index + 1] = attr;
}

void build_popup(std::uint8_t* cells, const char* text) {
  const std::uint8_t attr = static_cast<std::uint8_t>((color_back << 4) | color_high);
  for (int i = 0; i < popup_width; ++i) {
    const bool edge = i == 0 || i == popup_width - 1;
    set_cell(cells, i, edge ? (i == 0 ? 218 : 191) : 196, attr);
    set_cell(cells, popup_width + i, edge ? 179 : ' ', attr);
    set_cell(cells, 2 * popup_width + i, edge ? (i == 0 ? 192 : 217) : 196, attr);
  }
  // Texts of up to 23 characters fit; a longer one is cut at the frame.
  const int length = static_cast<int>(std::strlen(text));
  const int first = std::max(1, 2 + (23 - length) / 2);
  for (int i = 0; i < length && first + i < popup_width - 1; ++i)
    set_cell(cells, popup_width + first + i, static_cast<std::uint8_t>(text[i]), attr | 0x80);
}

}  // namespace

void vuko_popup(const char* text) {
  vuko_mouse_hide();
  if (text) {
    std::uint8_t cells[popup_width * 3 * 2];
    plat::get_text(popup_left, popup_top, popup_right, popup_bottom, popup_saved);
    build_popup(cells, text);
    plat::put_text(popup_left, popup_top, popup_right, popup_bottom, cells);
  } else {
    plat::put_text(popup_left, popup_top, popup_right, popup_bottom, popup_saved);
  }
  vuko_mouse_show();
}
