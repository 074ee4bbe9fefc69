// Keyboard reading and the mouse pointer's hide counter.
#include "platform/platform.h"
#include "vuko/vuko.h"

std::uint16_t vuko_key(int poll) {
  if (poll) return plat::key_waiting() ? 1 : 0;
  return plat::read_key();
}

void vuko_mouse_hide() {
  if (vuko_mode & VUKO_MODE_MOUSE) plat::mouse_hide();
}

void vuko_mouse_show() {
  if (vuko_mode & VUKO_MODE_MOUSE) plat::mouse_show();
}
