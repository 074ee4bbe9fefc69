// The additional echo lists editor: the lists by path, each with its hub,
// forwarding password, whether requests are forwarded, and the flags a node
// needs to use it.
#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "editor/edit_field.h"
#include "editor/editor.h"
#include "editor/flag_list.h"
#include "editor/table_menu.h"
#include "vuko/vuko.h"

namespace {

constexpr const char* echo_lists_help =
    "\2 Additional Echo Lists \2\r\n\r\nThis feature allows you to specify echo lists (in addition to your\r\n"
    "AREAS.BBS file) for Kelpmail to search for area add requests.\r\n";
constexpr const char* echo_list_help =
    "\2 Echo List \2\r\n\r\nThis is the path and filename of the echo list file you wish\r\nto add.\r\n";
constexpr const char* echo_flag_help =
    "\2 Echo List Flag \2\r\n\r\nThese flags determine which nodes have access to the current\r\necholist file\r\n";

constexpr const char* path_prompt = "Echo List Path/Name";
constexpr int path_length = 50;
constexpr int hub_length = 25;
constexpr int password_length = 25;

enum echo_list_item { item_path, item_hub, item_password, item_forward, item_flags, echo_list_item_count };

// The bar of every echo list's flag list, kept for the whole run.
std::size_t flag_position = 0;

// A new list forwards requests and has no hub, password or flags.
echolist new_echo_list(const char* path) {
  echolist list{};
  copy_text_field(list.path, path);
  return list;
}

void build_echo_list_items(const echolist& list) {
  set_option(item_path, "%-20.20s %.19s", "Echo List Path/Name", list.path);
  set_option(item_hub, "%-20.20s %s", "Hub Address", list.hub.zone != 0 ? format_addr(list.hub) : "None");
  set_option(item_password, "%-20.20s %s", "Forward Password", list.password[0] ? list.password : "None");
  set_option(item_forward, "%-20.20s %s", "Forward Requests", (list.misc & NOFWD) ? "No" : "Yes");
  set_option(item_flags, "%-20.20s %s", "Echo List Flags", joined_flags(list.flags).c_str());
  end_options(echo_list_item_count);
}

// An empty text removes the hub. A cancelled box, or Enter on the text as
// shown, keeps the stored address exactly.
void edit_hub(echolist& list) {
  char shown[32] = "";
  if (list.hub.zone != 0) std::snprintf(shown, sizeof shown, "%s", format_addr(list.hub));
  std::snprintf(work_buf, sizeof work_buf, "%s", shown);
  const std::int16_t result = vuko_input(CENTRED_SAVED, 0, 0, "Hub Address", work_buf, hub_length, INPUT_EDIT);
  if (result < 0 || std::strcmp(work_buf, shown) == 0) return;
  list.hub = work_buf[0] != '\0' ? parse_addr(work_buf) : fido_addr{};
}

// A list whose requests are not forwarded needs no forwarding password.
void switch_forwarding(echolist& list) {
  list.misc ^= NOFWD;
  if (list.misc & NOFWD) list.password[0] = '\0';
}

void act_on_echo_list_item(echolist& list, int item) {
  switch (item) {
    case item_path:
      edit_text_field(CENTRED_SAVED, path_prompt, list.path, sizeof list.path, path_length, INPUT_EDIT | INPUT_UPPER,
                      true);
      break;
    case item_hub: edit_hub(list); break;
    case item_password:
      edit_text_field(CENTRED_SAVED, "Password to use when forwarding requests", list.password, sizeof list.password,
                      password_length, INPUT_EDIT | INPUT_UPPER);
      break;
    case item_forward: switch_forwarding(list); break;
    case item_flags:
      flag_list_menu(list.flags, flag_position, {"Echo List Flags", "Echo List Flag", nullptr, echo_flag_help});
      break;
    default: break;
  }
}

std::string echo_list_title(const echolist&) { return "Echo List"; }

void write_echo_list_item(int buffer, const echolist& list) { set_option(buffer, "%-50.50s", list.path); }

}  // namespace

void echo_list_record_menu(std::size_t k) {
  record_menu<echolist>(tosser_cfg.echolists[k],
                        {60, nullptr, echo_list_title, build_echo_list_items, act_on_echo_list_item});
}

void echo_list_table_menu() {
  std::size_t position = 0;
  table_menu<echolist>({.title = "Additional Echo Lists",
                        .mode = TABLE_LIST_MODE,
                        .help = echo_lists_help,
                        .records = tosser_cfg.echolists,
                        .clipboard = &echolist_clipboard,
                        .new_record = {echo_list_help, CENTRED_SAVED, path_prompt, path_length, INPUT_EDIT | INPUT_UPPER},
                        .write_item = write_echo_list_item,
                        .make_record = new_echo_list,
                        .open = echo_list_record_menu},
                       position);
}
