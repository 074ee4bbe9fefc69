// Toggle options: the tosser's on/off settings, each switched with Enter.
#include "config/config.h"
#include "editor/editor.h"
#include "vuko/vuko.h"

namespace {

constexpr const char* toggle_help =
    "\1Secure Operation\1 tells Kelpmail to check the AREAS.BBS file to insure\r\n"
    "    that the packet origin exists there as well as check the password of\r\n"
    "    that node (if configured).\r\n\r\n"
    "\1Swap for Executables\1 tells Kelpmail whether or not it should swap\r\n"
    "    out of memory when executing external executables.\r\n\r\n"
    "\1Fuzzy Zone Operation\1 when set to yes if Kelpmail receives an inbound\r\n"
    "    netmail with no international zone information, it will compare the\r\n"
    "    net/node of the destination to the net/node information in your AKAs\r\n"
    "    and assume the zone of a matching AKA.\r\n\r\n"
    "\1Store PATH/SEEN-BY/Unkown Kludge Lines in Message Base\1 allows you to\r\n"
    "    determine whether or not Kelpmail will store this information from\r\n"
    "    incoming messages in the Velvora message base.\r\n\r\n"
    "\1Allow Nodes to Add Areas in the AREAS.BBS List\1 when set to YES allows\r\n"
    "    uplinks to add areas listed in the AREAS.BBS file\r\n";

// Bits of misc shown as options; swap has an item of its own.
struct toggle_item {
  const char* label;
  std::uint32_t bit;  // 0 for the swap flag
  bool inverted;      // the option is on while the bit is clear
};
// The order here is the order of the list, so vuko_list's result is an index into this array.
constexpr toggle_item toggle_items[] = {
    {"Secure Operation", SECURE_ECHOMAIL, false},
    {"Swap for Executables", 0, false},
    {"Fuzzy Zone Operation", FUZZY_ZONE, false},
    {"Store PATH Lines in Message Base", STORE_PATH, false},
    {"Store SEEN-BY Lines in Message Base", STORE_SEENBY, false},
    {"Store Unknown Kludge Lines in Message Base", STORE_KLUDGE, false},
    {"Allow Nodes to Add Areas in the AREAS.BBS List", ELIST_ONLY, true},
};
constexpr int toggle_count = sizeof toggle_items / sizeof toggle_items[0];

// For the inverted item, ELIST_ONLY set gives (true) != true, so "Allow Nodes to Add Areas" shows
// No; clear gives Yes.
bool option_is_on(const toggle_item& t) {
  if (t.bit == 0) return tosser_cfg.swap != 0;
  return ((tosser_cfg.misc & t.bit) != 0) != t.inverted;
}

// Only the raw bit is flipped, whatever `inverted` says, because option_is_on reads the on state
// from the bit; the swap flag goes between 0 and 1, so any nonzero value turns into 0.
void switch_option(const toggle_item& t) {
  if (t.bit == 0)
    tosser_cfg.swap = tosser_cfg.swap == 0 ? 1 : 0;
  else
    tosser_cfg.misc ^= t.bit;
}

void build_toggle_items() {
  for (int i = 0; i < toggle_count; ++i)
    set_option(i, "%-50.50s%-3.3s", toggle_items[i].label, yes_no(option_is_on(toggle_items[i])));
  end_options(toggle_count);
}

}  // namespace

void toggle_options_menu() {
  help_text = toggle_help;
  // The bar is local, so each time the menu opens it starts on the first item; the items are
  // rebuilt every turn, so a switched value shows at once.
  std::int16_t cursor = 0;
  for (;;) {
    build_toggle_items();
    const int result = vuko_list(0, 0, 0, 60, &cursor, nullptr, "Toggle Options", option_buffers);
    if (result == -1) return;
    // Results outside the items switch nothing.
    if (result >= 0 && result < toggle_count) switch_option(toggle_items[result]);
  }
}
