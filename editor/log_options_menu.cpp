// Log options: each loggable item switched with Enter, and three entries
// that set the whole mask at once.
#include "config/config.h"
#include "editor/editor.h"
#include "vuko/vuko.h"

namespace {

constexpr const char* log_help =
    "\2 Log Options \2\r\n\r\nEach loggable item can be toggled off or on from this menu. You must run\r\n"
    "\1Kelpmail\1 with the \1/L\1 command line option for any of these items to be\r\nlogged.";

struct whole_mask {
  const char* word;
  std::uint32_t mask;
};
constexpr whole_mask whole_masks[] = {{"ALL", LOG_ALL}, {"NONE", LOG_NONE}, {"DEFAULT", LOG_DEFAULT}};
// Has to match the number of entries in whole_masks: items 0 to 2 are these entries, and log item
// i sits at index 3 + i.
constexpr int whole_mask_count = 3;

struct log_item {
  const char* label;
  std::uint32_t bit;
};
// The menu's order, which is not the order of the bits.
constexpr log_item log_items[] = {
    {"Ignored NetMail Messages", LOG_IGNORED},      {"NetMail for Unknown Users", LOG_UNKNOWN},
    {"Areafix NetMail Messages", LOG_AREAFIX},      {"Imported NetMail Messages", LOG_IMPORTED},
    {"Packing Out-bound NetMail", LOG_PACKING},     {"Routing Out-bound NetMail", LOG_ROUTING},
    {"In-bound Packet Information", LOG_PACKETS},   {"In-bound Security Violations", LOG_SECURITY},
    {"In-bound Grunged Messages", LOG_GRUNGED},     {"Disallowed Private EchoMail", LOG_PRIVATE},
    {"Circular EchoMail Messages", LOG_CIRCULAR},   {"Duplicate EchoMail Messages", LOG_DUPES},
    {"Area Totals", LOG_AREA_TOTALS},               {"Over-All Totals", LOG_TOTALS},
};
// Taken from the array itself, so adding a row to log_items is enough; fourteen rows give menu
// items 3 to 16.
constexpr int log_item_count = sizeof log_items / sizeof log_items[0];

void build_log_items() {
  for (int i = 0; i < whole_mask_count; ++i) set_option(i, "%s", whole_masks[i].word);
  // Each label is padded or cut to 35 columns and followed by Yes or No, so the second column
  // lines up.
  for (int i = 0; i < log_item_count; ++i)
    set_option(whole_mask_count + i, "%-35.35s%-3.3s", log_items[i].label,
               yes_no(tosser_cfg.log_mask & log_items[i].bit));
  end_options(whole_mask_count + log_item_count);
}

// An index from 0 to 2 replaces the whole mask. A higher index flips one bit: index 5 gives
// log_items[2] and toggles LOG_AREAFIX. Negative indexes and indexes past the last item change
// nothing.
void act_on_log_item(int item) {
  if (item < 0) return;
  if (item < whole_mask_count) {
    tosser_cfg.log_mask = whole_masks[item].mask;
  } else if (item < whole_mask_count + log_item_count) {
    tosser_cfg.log_mask ^= log_items[item - whole_mask_count].bit;
  }
}

}  // namespace

void log_options_menu() {
  help_text = log_help;
  std::int16_t cursor = 0;
  // The items are rebuilt each round so their Yes/No shows the mask just changed, and `cursor`
  // keeps the bar where the user left it.
  for (;;) {
    build_log_items();
    const int result = vuko_list(0, 0, 0, 43, &cursor, nullptr, "Log Options", option_buffers);
    if (result == -1) return;
    act_on_log_item(result);
  }
}
