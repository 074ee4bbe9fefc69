// F2 on a node and in an address box: the node's nodelist entry, and the
// browser that picks an address from the nodelist. The nodelist is read at
// the first F2. Its text is code page 437, as the screen's cells are, so
// it goes into the cells as it stands.
#include "editor/nodelist_window.h"

#include <strings.h>

#include <cstdio>
#include <vector>

#include "editor/editor.h"
#include "editor/paged_list.h"
#include "nodelist/nodelist.h"
#include "vuko/vuko.h"

namespace {

constexpr const char* entry_help =
    "\2 Nodelist Entry \2\r\n\r\nThis is what the nodelist says of this node: its name, location,\r\n"
    "sysop, status and flags, and the Internet host its flags give.\r\n";
constexpr const char* browser_help =
    "\2 Nodelist \2\r\n\r\nThe nodelist's entries that the address box leads to: an address that\r\n"
    "begins so, or a name, location or sysop that holds the text. Enter puts\r\n"
    "the address under the bar into the box; Esc leaves the box as it was.\r\n";
constexpr int value_width = 56;  // the widest value on one row of the entry window

// The nodelists, read now; false (and said) when none can be.
const nodelist_set* nodelists_for_menus() {
  const nodelist_set& set = loaded_nodelists();
  if (!set.files.empty()) return &set;
  std::string why = "No nodelist could be read";
  if (!set.failures.empty()) why += ": " + set.failures.front();
  vuko_msg(why.substr(0, 70).c_str());
  return nullptr;
}

bool has_all_part(const fido_addr& a) {
  return a.zone == ADDR_ALL || a.net == ADDR_ALL || a.node == ADDR_ALL || a.point == ADDR_ALL;
}

// Label and value; a long value goes on over the rows after.
void add_rows(int& item, const char* label, const std::string& value) {
  std::size_t from = 0;
  do {
    if (item >= OPTION_BUFFERS - 1) return;
    set_option(item++, "%-9s %.*s", from == 0 ? label : "", value_width, value.c_str() + from);
    from += value_width;
  } while (from < value.size());
}

// Enter or Esc closes the window.
void show_rows(const char* title, int rows) {
  end_options(rows);
  const char* help = help_text;
  help_text = entry_help;
  std::int16_t cur = 0;
  vuko_list(LIST_SAVE | CENTRED, 0, 0, 0, &cur, nullptr, title, option_buffers);
  help_text = help;
}

std::string joined(const std::vector<std::string>& flags) {
  std::string text;
  for (const std::string& flag : flags) text += (text.empty() ? "" : ",") + flag;
  return text;
}

struct browser_row {
  const nodelist_file* file;
  const nodelist_entry* entry;
};

bool leads_to(const nodelist_file& file, const nodelist_entry& entry, const std::string& text) {
  if (text.empty()) return true;
  if (text[0] >= '0' && text[0] <= '9') return std::string_view(written_addr(entry.addr)).starts_with(text);
  return entry_holds_text(file, entry, text);
}

// The box's text without its blanks; an address ending in ALL (2:250/ALL)
// leads to every address that begins as it does (2:250/).
std::string filter_of(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::string filter = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (filter[0] >= '0' && filter[0] <= '9' && filter.size() > 3 &&
      strcasecmp(filter.c_str() + filter.size() - 3, "ALL") == 0)
    filter.resize(filter.size() - 3);
  return filter;
}

}  // namespace

void show_nodelist_entry(const fido_addr& addr) {
  std::string shown = written_addr(addr);
  if (has_all_part(addr)) {
    vuko_msg((shown + " stands for many systems; the nodelist lists each alone").c_str());
    return;
  }
  const nodelist_set* set = nodelists_for_menus();
  if (set == nullptr) return;
  const fido_addr looked_up = looked_up_address(*set, addr);
  const auto hit = find_in_nodelists(*set, looked_up);
  if (!hit) {
    vuko_msg((shown + " is not in the nodelist").c_str());
    return;
  }
  const nodelist_fields f = entry_fields(*hit->file, *hit->entry);
  const char* status = status_keyword(hit->entry->status);
  int item = 0;
  if (!(looked_up == addr)) add_rows(item, "Point of", written_addr(looked_up));
  add_rows(item, "Name", f.name);
  add_rows(item, "Location", f.location);
  add_rows(item, "Sysop", f.sysop);
  add_rows(item, "Status", status[0] ? status : "Node");
  add_rows(item, "Phone", f.phone);
  add_rows(item, "Speed", f.speed);
  add_rows(item, "Flags", joined(f.flags));
  const std::string host = internet_host(f.flags);
  if (!host.empty()) add_rows(item, "Host", host);
  show_rows(written_addr(hit->entry->addr), item);
}

bool pick_nodelist_address(std::string& text) {
  const nodelist_set* set = nodelists_for_menus();
  if (set == nullptr) return false;
  const std::string filter = filter_of(text);
  std::vector<browser_row> rows;
  for (const nodelist_file& file : set->files)
    for (const nodelist_entry& entry : file.entries)
      if (leads_to(file, entry, filter)) rows.push_back({&file, &entry});
  if (rows.empty()) {
    vuko_msg(("Nothing in the nodelist matches " + filter).substr(0, 70).c_str());
    return false;
  }
  auto write_item = [&rows](int buffer, std::size_t i) {
    const nodelist_fields f = entry_fields(*rows[i].file, *rows[i].entry);
    const char* status = status_keyword(rows[i].entry->status);
    const std::string where = f.location.empty() ? f.name : f.name + ", " + f.location;
    set_option(buffer, "%-17.23s %-6s %.44s", written_addr(rows[i].entry->addr), status, where.c_str());
  };
  const char* help = help_text;
  help_text = browser_help;
  const std::string title = filter.empty() ? "Nodelist" : "Nodelist: " + filter.substr(0, 40);
  std::size_t position = 0;
  bool picked = false;
  for (;;) {
    const list_choice choice = paged_list(LIST_SAVE | CENTRED, 0, title.c_str(), rows.size(), position, write_item);
    if (choice.action == list_action::nothing) continue;  // a page was turned
    if (choice.action == list_action::select && choice.index < rows.size()) {
      text = written_addr(rows[choice.index].entry->addr);
      picked = true;
    }
    break;
  }
  help_text = help;
  return picked;
}
