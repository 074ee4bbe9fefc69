// Show Changes: the save prompt's view of exactly what Yes would write, as
// a unified diff of the file, in a list window; passwords masked as in the
// menus.
#include <string>
#include <vector>

#include "config/write/changes.h"
#include "config/config.h"
#include "editor/editor.h"
#include "editor/paged_list.h"
#include "vuko/vuko.h"

namespace {

constexpr const char* changes_help =
    "\2 Show Changes \2\r\n\r\nThese are the lines that \1Yes\1 would change in the config file: a line\r\n"
    "with \1-\1 in front is taken out, one with \1+\1 is put in, the others stand\r\n"
    "around them as they are. \1@@ -5,3 +5,4 @@\1 means: from line 5, three\r\n"
    "lines become four. Passwords show as asterisks.\r\n\r\nHit \2 ESC \2 to go back to the save question.\r\n";

// What the widest list window shows of an item.
constexpr std::size_t item_width = 66;

// The diff's lines as list items: long lines go on over further items
// under the same mark.
std::vector<std::string> items_of(const std::vector<std::string>& diff) {
  std::vector<std::string> items;
  for (const std::string& line : diff) {
    const std::string text = shown_diff_line(line, PASSWORD_MASK);
    items.push_back(text.substr(0, item_width));
    for (std::size_t at = item_width; at < text.size(); at += item_width - 2)
      items.push_back(text.substr(0, 1) + " " + text.substr(at, item_width - 2));
  }
  return items;
}

}  // namespace

void show_changes() {
  const std::vector<std::string> diff = unified_diff(cfg_as_read.bytes, text_to_save().text);
  if (diff.empty()) {
    vuko_msg("No changes");
    return;
  }
  const std::vector<std::string> items = items_of(diff);
  const char* kept_help = help_text;
  help_text = changes_help;
  std::size_t position = 0;
  list_view view;
  auto write_item = [&](int buffer, std::size_t i) { set_option(buffer, "%s", items[i].c_str()); };
  while (paged_list(CENTRED_SAVED, 0, "Changes", items.size(), position, view, write_item).action !=
         list_action::leave) {
  }
  help_text = kept_help;
}
