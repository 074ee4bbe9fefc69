// One-row scroll of a screen rectangle; the uncovered row keeps its old
// contents for the caller to overwrite.
#include <cstdint>

#include "platform/platform.h"
#include "vuko/vuko.h"

void vuko_scroll_line(int left, int top, int right, int bottom, int down) {
  static std::uint8_t cells[BACKDROP_CELLS * 2];
  const int width = right - left + 1, height = bottom - top + 1;
  if (width < 1 || height < 2 || width * height > BACKDROP_CELLS) return;
  plat::get_text(left, top, right, bottom, cells);
  if (down)
    plat::put_text(left, top + 1, right, bottom, cells);
  else
    plat::put_text(left, top, right, bottom - 1, cells + width * 2);
}
