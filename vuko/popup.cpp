// A small centred notice with a blinking text, shown and removed.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "vuko/draw.h"
#include "vuko/vuko.h"

namespace {
constexpr int popup_left = 28, popup_top = 12, popup_right = 53, popup_bottom = 14;
constexpr int popup_width = 26;

void build_popup(std::uint8_t* cells, const char* text) {
  const cell_view popup{cells, popup_width, 3};
  const std::uint8_t attr = attr_frame();
  popup.fill(1, 1, popup_width - 2, ' ', attr);
  draw_frame(popup, single_frame, attr);
  // Texts of up to 23 characters fit; a longer one is cut at the frame.
  const int length = static_cast<int>(std::strlen(text));
  const int first = std::max(1, 2 + (23 - length) / 2);
  for (int i = 0; i < length && first + i < popup_width - 1; ++i)
    popup.put(first + i, 1, static_cast<std::uint8_t>(text[i]), attr | ATTR_BLINK);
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
