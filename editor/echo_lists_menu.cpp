// The additional echo lists editor: the lists by path, each with its hub,
// forwarding password, whether requests are forwarded, and the flags a node
// needs to use it.
#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "editor/edit_field.h"
#include "editor/editor.h"
#include "editor/flag_list.h"
#include "editor/paged_list.h"
#include "editor/table_ops.h"
#include "vuko/vuko.h"

namespace {

constexpr const char* echo_lists_help =
    "\2 Additional Echo Lists \2\r\n\r\nThis feature allows you to specify echo lists (in addition to your\r\n"
    "AREAS.BBS file) for Kelpmail to search for area add requests.\r\n";
constexpr const char* echo_list_help =
    "\2 Echo List \2\r\n\r\nThis is the path and filename of the echo list file you wish\r\nto add.\r\n";
constexpr const char* echo_flag_help =
    "\2 Echo List Flag \2\r\n\r\nThese flags determine which nodes have access to the current\r\necholist file\r\n";

constexpr std::uint16_t list_menu_mode = LIST_DIM_SELECT | LIST_CENTRE_X | LIST_CENTRE_Y;  // 0x001C
constexpr std::uint16_t box_mode = LIST_CENTRE_X | LIST_CENTRE_Y | LIST_SAVE;
constexpr const char* path_prompt = "Echo List Path/Name";
constexpr int path_length = 50;
constexpr int hub_length = 25;
constexpr int password_length = 25;

enum echo_list_item { item_path, item_hub, item_password, item_forward, item_flags, echo_list_item_count };

// The bar of every echo list's flag list, kept for the whole run.
std::size_t flag_position = 0;

// A new list forwards requests and has no hub, password or flags.
void insert_echo_list(std::size_t at) {
  // The box starts empty, so a new list's path is always typed fresh rather than taken over from
  // the last input.
  work_buf[0] = '\0';
  help_text = echo_list_help;
  const std::int16_t result = vuko_input(box_mode, 0, 0, path_prompt, work_buf, path_length, INPUT_EDIT | INPUT_UPPER);
  // A result below 1 or an empty path leaves the table as it was; no blank record is ever
  // inserted.
  if (result < 1 || work_buf[0] == '\0') return;
  // Value-initialised: the hub zone is 0 (shown as None), the password and flags are empty, and
  // misc is clear, so NOFWD is off and the list forwards requests.
  echolist list{};
  // The typed text is cut to the path field's size less one, so the stored path is always
  // terminated.
  std::snprintf(list.path, sizeof list.path, "%.*s", static_cast<int>(sizeof list.path - 1), work_buf);
  insert_record(tosser_cfg.echolists, at, std::move(list));
}

void build_echo_list_items(const echolist& list) {
  set_option(item_path, "%-20.20s %.19s", "Echo List Path/Name", list.path);
  // A hub zone of 0 stands for no hub, matching the zeroed address edit_hub stores for an empty
  // entry.
  set_option(item_hub, "%-20.20s %s", "Hub Address", list.hub.zone != 0 ? format_addr(list.hub) : "None");
  set_option(item_password, "%-20.20s %s", "Forward Password", list.password[0] ? list.password : "None");
  // Forwarding is the default: the item reads Yes unless NOFWD is set in misc.
  set_option(item_forward, "%-20.20s %s", "Forward Requests", (list.misc & NOFWD) ? "No" : "Yes");
  set_option(item_flags, "%-20.20s %s", "Echo List Flags", joined_flags(list.flags).c_str());
  end_options(echo_list_item_count);
}

// An empty text removes the hub. A cancelled box, or Enter on the text as
// shown, keeps the stored address exactly.
void edit_hub(echolist& list) {
  // The box opens on the address as formatted, or on nothing for no hub; this text is kept to
  // compare with what comes back.
  char shown[32] = "";
  if (list.hub.zone != 0) std::snprintf(shown, sizeof shown, "%s", format_addr(list.hub));
  std::snprintf(work_buf, sizeof work_buf, "%s", shown);
  const std::int16_t result = vuko_input(box_mode, 0, 0, "Hub Address", work_buf, hub_length, INPUT_EDIT);
  // Comparing texts, not addresses, means an untouched box never goes through parse_addr, so the
  // stored hub is not rewritten.
  if (result < 0 || std::strcmp(work_buf, shown) == 0) return;
  list.hub = work_buf[0] != '\0' ? parse_addr(work_buf) : fido_addr{};
}

// A list whose requests are not forwarded needs no forwarding password.
void switch_forwarding(echolist& list) {
  // Flipping NOFWD, for example from clear to set, turns forwarding off and clears the password at
  // once; flipping it back leaves the password empty until it is typed under its own item.
  list.misc ^= NOFWD;
  if (list.misc & NOFWD) list.password[0] = '\0';
}

void act_on_echo_list_item(echolist& list, int item) {
  switch (item) {
    case item_path:
      // keep_when_empty is true here: an emptied box keeps the old path, so a list is never left
      // without one.
      edit_text_field(box_mode, path_prompt, list.path, sizeof list.path, path_length, INPUT_EDIT | INPUT_UPPER,
                      true);
      break;
    case item_hub: edit_hub(list); break;
    case item_password:
      edit_text_field(box_mode, "Password to use when forwarding requests", list.password, sizeof list.password,
                      password_length, INPUT_EDIT | INPUT_UPPER);
      break;
    case item_forward: switch_forwarding(list); break;
    case item_flags:
      flag_list_menu(list.flags, flag_position, {"Echo List Flags", "Echo List Flag", nullptr, echo_flag_help});
      break;
    default: break;
  }
}

// The items are rebuilt on each pass so a change shows at once; a result of -1 goes back to the
// table, and option_cursor keeps the bar where it was.
void echo_list_menu(std::size_t k) {
  echolist& list = tosser_cfg.echolists[k];
  for (;;) {
    build_echo_list_items(list);
    const std::int16_t result =
        vuko_list(list_menu_mode, 0, 0, 60, &option_cursor, nullptr, "Echo List", option_buffers);
    if (result == -1) return;
    act_on_echo_list_item(list, result);
  }
}

// Items are read by index straight from the table, so they stay in step after inserts and deletes.
void write_echo_list_item(int buffer, std::size_t i) { set_option(buffer, "%-50.50s", tosser_cfg.echolists[i].path); }

}  // namespace

// Each action works at choice.index; copy and paste share echolist_clipboard between lists.
void echo_lists_menu() {
  help_text = echo_lists_help;
  std::size_t position = 0;
  auto& lists = tosser_cfg.echolists;
  for (;;) {
    const list_choice choice =
        paged_list(TABLE_LIST_MODE, 0, "Additional Echo Lists", lists.size(), position, write_echo_list_item);
    switch (choice.action) {
      case list_action::leave: return;
      case list_action::insert: insert_echo_list(choice.index); break;
      case list_action::remove: delete_record(lists, choice.index); break;
      case list_action::copy: copy_to_clipboard(lists, choice.index, echolist_clipboard); break;
      case list_action::paste: paste_from_clipboard(echolist_clipboard, lists, choice.index); break;
      case list_action::select:
        // The index is checked against the table size before a list is opened, since nothing else
        // here bounds it.
        if (choice.index < lists.size()) echo_list_menu(choice.index);
        break;
      case list_action::nothing: break;
    }
  }
}
