// The additional echo lists editor: the lists by path, each with its hub,
// forwarding password, whether requests are forwarded, and the flags a node
// needs to use it. The file can say that a list forwards requests only by
// giving its password, so a list forwards exactly when it has one.
#include <cstdio>

#include "config/config.h"
#include "config/edit/record_edits.h"
#include "config/refuse/refusals.h"
#include "editor/edit_field.h"
#include "editor/editor.h"
#include "editor/flag_list.h"
#include "editor/limit_notice.h"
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

constexpr const char* password_prompt = "Password to use when forwarding requests";

void build_echo_list_items(const echolist& list) {
  set_option(item_path, "%-20.20s %.19s", "Echo List Path/Name", list.path);
  set_option(item_hub, "%-20.20s %s", "Hub Address", list.hub.zone != 0 ? written_addr(list.hub) : "None");
  set_option(item_password, "%-20.20s %s", "Forward Password", shown_password(list.password, "None"));
  // As the file will say it: a list forwards when it has a password.
  set_option(item_forward, "%-20.20s %s", "Forward Requests", yes_no(list.password[0] != '\0'));
  set_option(item_flags, "%-20.20s %s", "Echo List Flags", joined_flags(list.flags).c_str());
  end_options(echo_list_item_count);
}

// Switched on, forwarding asks for its password (Esc or an empty entry
// leaves it off); switched off, it clears the password.
void switch_forwarding(echolist& list) {
  if (list.password[0]) return stop_forwarding(list);
  if (const std::string why = forwarding_hub_refusal(list); !why.empty()) return vuko_msg(why.c_str());
  edit_setting(list, password_prompt, password_length, INPUT_EDIT | INPUT_UPPER, "", set_forward_password);
}

void act_on_echo_list_item(echolist& list, int item) {
  constexpr std::uint16_t upper = INPUT_EDIT | INPUT_UPPER;
  switch (item) {
    case item_path: edit_setting(list, path_prompt, path_length, upper, list.path, set_echo_list_path); break;
    case item_hub: edit_setting(list, "Hub Address", hub_length, INPUT_EDIT, hub_text(list).c_str(), set_hub); break;
    case item_password:
      edit_setting(list, password_prompt, password_length, upper, list.password, set_forward_password);
      break;
    case item_forward: switch_forwarding(list); break;
    case item_flags:
      flag_list_menu(list.flags, flag_position, {"Echo List Flags", "Echo List Flag", nullptr, echo_flag_help},
                     [&list](const std::vector<areafix_flag>& flags) { return echo_list_flags_change_refusal(list, flags); });
      break;
    default: break;
  }
}

std::string echo_list_title(const echolist&) { return "Echo List"; }

std::string echo_list_item(const echolist& list) {
  char item[51];
  std::snprintf(item, sizeof item, "%-50.50s", list.path);
  return item;
}

// A list forwards requests exactly when it has a forward password.
table_description<echolist> echo_list_table() {
  return {.title = "Additional Echo Lists",
          .mode = TABLE_LIST_MODE,
          .help = echo_lists_help,
          .edits = echo_list_records(),
          .new_record = {echo_list_help, CENTRED_SAVED, path_prompt, path_length, INPUT_EDIT | INPUT_UPPER},
          .item_text = echo_list_item,
          .open = echo_list_record_menu,
          .find = true,
          .notice_inserted = [](std::size_t) {
            notice_past_limit(tosser_table::echo_lists, tosser_cfg.echolists.size());
          },
          .notice_pasted = [](std::size_t k) {
            notice_past_limit(tosser_table::flags, tosser_cfg.echolists[k].flags.size());
          }};
}

}  // namespace

void echo_list_record_menu(std::size_t k) {
  record_menu<echolist>(tosser_cfg.echolists[k],
                        {60, nullptr, echo_list_title, build_echo_list_items, act_on_echo_list_item});
}

void echo_list_table_menu() {
  std::size_t position = 0;
  table_menu<echolist>(echo_list_table(), position);
}
