// The key legend on the bottom row.
#include "platform/platform.h"
#include "vuko/vuko.h"

namespace {

void legend_pair(const char* key_name, const char* description) {
  plat::set_attr(attr_title());
  plat::put_str(key_name);
  plat::set_attr(attr_legend_text());
  plat::put_str(description);
}

}  // namespace

void vuko_legend(std::uint16_t bits) {
  plat::goto_xy(4, body_bottom + 1);
  legend_pair("F1 ", "Help  ");
  if (bits & LEGEND_GET) legend_pair("F5 ", "Get Item  ");
  if (bits & LEGEND_PUT) legend_pair("F6 ", "Put Item  ");
  if (bits & LEGEND_INSERT) legend_pair("INS ", "Add Item  ");
  if (bits & LEGEND_DELETE) legend_pair("DEL ", "Delete Item  ");
  legend_pair("ESC ", "Exit");
  plat::clear_eol();
}
