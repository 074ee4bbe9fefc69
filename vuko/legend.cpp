// The key legend on the bottom row.
#include <cstring>

#include "platform/platform.h"
#include "vuko/vuko.h"

namespace {

void legend_pair(const char* key_name, const char* description) {
  plat::set_attr(attr_title());
  plat::put_str(key_name);
  plat::set_attr(attr_legend_text());
  plat::put_str(description);
}

struct legend_entry {
  std::uint16_t bit;  // 0: always shown
  const char* key;
  const char* description;
  const char* short_description;  // where F2 leaves too little room
};
constexpr legend_entry entries[] = {{0, "F1 ", "Help", "Help"},
                                    {LEGEND_LOOKUP, "F2 ", nullptr, nullptr},
                                    {LEGEND_GET, "F5 ", "Get Item", "Get"},
                                    {LEGEND_PUT, "F6 ", "Put Item", "Put"},
                                    {LEGEND_INSERT, "INS ", "Add Item", "Add"},
                                    {LEGEND_DELETE, "DEL ", "Delete Item", "Delete"},
                                    {LEGEND_FIND, "/ ", "Find", "Find"},
                                    {0, "ESC ", "Exit", "Exit"}};
constexpr int legend_col = 4;

bool shown(const legend_entry& e, std::uint16_t bits) { return e.bit == 0 || (bits & e.bit); }

const char* description_of(const legend_entry& e, const char* lookup, bool short_texts) {
  if (e.bit == LEGEND_LOOKUP) return lookup;
  return short_texts ? e.short_description : e.description;
}

// The last column the legend takes with `gap` blanks between its pairs.
int legend_end(std::uint16_t bits, int gap, const char* lookup, bool short_texts) {
  int col = legend_col - gap;
  for (const legend_entry& e : entries)
    if (shown(e, bits))
      col += gap + static_cast<int>(std::strlen(e.key) + std::strlen(description_of(e, lookup, short_texts)));
  return col - 1;
}

}  // namespace

// The pairs stand two blanks apart. Find squeezes them to one blank where the
// row is short of room, and is left out where even that does not fit; the
// last column stays free, as writing it would scroll the screen. F2 makes
// room for itself with the short texts ("Get" for "Get Item").
void vuko_legend(std::uint16_t bits, const char* lookup) {
  constexpr int last_col = plat::screen_cols - 1;
  if (lookup == nullptr) bits &= static_cast<std::uint16_t>(~LEGEND_LOOKUP);
  int gap = 2;
  bool short_texts = false;
  if ((bits & LEGEND_LOOKUP) && legend_end(bits, 1, lookup, false) > last_col) short_texts = true;
  if ((bits & LEGEND_FIND) && legend_end(bits, 2, lookup, short_texts) > last_col) {
    if (legend_end(bits, 1, lookup, short_texts) <= last_col)
      gap = 1;
    else
      bits &= static_cast<std::uint16_t>(~LEGEND_FIND);
  }
  plat::goto_xy(legend_col, body_bottom + 1);
  bool first = true;
  for (const legend_entry& e : entries) {
    if (!shown(e, bits)) continue;
    if (!first) legend_pair("", gap == 2 ? "  " : " ");
    first = false;
    legend_pair(e.key, description_of(e, lookup, short_texts));
  }
  plat::clear_eol();
}
