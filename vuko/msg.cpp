// The message box: a one-line message as the title of a list menu whose only
// item is "OK".
#include "vuko/vuko.h"

namespace {
// Writable, since a list menu with automatic width trims its items in place.
char ok_item[] = "OK";
char end_mark[] = "";
}  // namespace

void vuko_msg(const char* text) {
  if (vuko_mode & VUKO_MODE_MSG) return;  // never over another message box
  vuko_mode |= VUKO_MODE_MSG;
  // Above windows already saved, so that theirs stay untouched.
  const bool raised = save_depth != 0;
  if (raised) ++save_level;
  char* options[2] = {ok_item, end_mark};
  std::int16_t cur = 0;
  vuko_list(LIST_CENTRE_Y | LIST_CENTRE_X | LIST_SAVE, 0, 0, 0, &cur, nullptr, text, options);
  if (raised) --save_level;
  vuko_mode &= static_cast<std::uint16_t>(~VUKO_MODE_MSG);
}
