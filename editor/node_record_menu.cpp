// Node Options: address, archive program, packet type, passwords, Areafix
// flags, mail status, the yes/no attributes and, for FLO-type mailers, the
// node to route mail through.
#include <cstdio>

#include "config/config.h"
#include "config/edit/record_edits.h"
#include "config/write/writer_lines.h"
#include "editor/edit_field.h"
#include "editor/editor.h"
#include "editor/flag_list.h"
#include "editor/nodelist_window.h"
#include "editor/paged_list.h"
#include "editor/table_menu.h"
#include "nodelist/nodelist.h"
#include "vuko/vuko.h"

namespace {

constexpr const char* node_options_help =
    "\2 Node Options \2\r\n\r\nThese are the configurable options available for this node.\r\n";
constexpr const char* address_help = "\2 Address \2\r\n\r\nThis is the FidoNet style address of this node.\r\n";
constexpr const char* archive_type_help =
    "\2 Archive Type \2\r\n\r\nThis is the compression type that will be used for compressing packets\r\n"
    "to and decompressing packets from this node.\r\n";
constexpr const char* packet_type_help =
    "\2 Packet Type \2\r\n\r\nThis is the packet header type that will be used in mail packets to\r\n"
    "this node.  Kelpmail defaults to using type 2.2.\r\n";
constexpr const char* packet_password_help =
    "\2 Packet Password \2\r\n\r\nThis is an optional password that Kelpmail will place into packets\r\n"
    "destined for this node.\r\n";
constexpr const char* areafix_password_help =
    "\2 Areafix Password \2\r\n\r\nThis is the password that will be used by this node when doing remote\r\n"
    "areamanager functions.\r\n";
constexpr const char* areafix_flag_help =
    "\2 Areafix Flag \2\r\n\r\nThis is a flag to to be given to this node allowing access to one or\r\n"
    "more of the configured echo lists\r\n";
constexpr const char* route_help =
    "\2 Route To \2\r\n\r\nWhen using a FLO type mailer, this is the node number of an address\r\n"
    "to route mail to for this node.\r\n";

// The flags used by both the archive and packet-type pickers.
constexpr std::uint16_t picker_mode = LIST_SAVE | LIST_FROM_RIGHT;                        // 0x0402
constexpr int address_length = 25;
constexpr int password_length = 8;

// Each item is its option buffer and the index act_on_node_item receives. item_route_to is last so
// it can be left off just by ending the options one earlier.
enum node_item {
  item_address, item_archive_type, item_packet_type, item_packet_password, item_areafix_password,
  item_areafix_flags, item_status, item_direct, item_passive, item_send_notify, item_route_to
};

const char* archive_name(const nodecfg& node) {
  // An arctype at or past the number of programs shows None. That includes the position
  // choose_archive_type uses for None.
  return node.arctype < tosser_cfg.total_arcdefs() ? tosser_cfg.arcdefs[node.arctype].name : "None";
}

const char* status_name(std::uint16_t attr) {
  // Crash is tested first, so a record with both bits shows Crash.
  if (attr & ATTR_CRASH) return "Crash";
  if (attr & ATTR_HOLD) return "Hold";
  return "None";
}

void build_node_items(const nodecfg& node) {
  constexpr const char* format = "%-20.20s %s";
  set_option(item_address, format, "Address", written_addr(node.addr));
  set_option(item_archive_type, format, "Archive Type", archive_name(node));
  set_option(item_packet_type, format, "Packet Type", packet_type_name(node.pkttype));
  set_option(item_packet_password, format, "Packet Password", shown_password(node.pktpwd, ""));
  set_option(item_areafix_password, format, "Areafix Password", shown_password(node.password, ""));
  set_option(item_areafix_flags, format, "Areafix Flags", joined_flags(node.flags).c_str());
  set_option(item_status, format, "Status", status_name(node.attr));
  set_option(item_direct, format, "Direct", yes_no(node.attr & ATTR_DIRECT));
  set_option(item_passive, format, "Passive", yes_no(node.attr & ATTR_PASSIVE));
  set_option(item_send_notify, format, "Send Notify List", yes_no(node.attr & ATTR_SEND_NOTIFY));
  // Without a FLO mailer the menu has 10 items and no Route To. With one it has 11.
  if (!(tosser_cfg.misc & FLO_MAILER)) {
    end_options(item_route_to);
    return;
  }
  // A route whose zone is 0 is off and shows Disabled.
  set_option(item_route_to, format, "Route To", node.route.zone != 0 ? written_addr(node.route) : "Disabled");
  end_options(item_route_to + 1);
}

// The text the address box opens on: the route, off, shows 0:0/0.
std::string address_shown(const fido_addr& addr) { return written_addr(addr); }

void edit_node_address(nodecfg& node) {
  help_text = address_help;
  // Pointer arithmetic gives this record's index, so node must be an element of
  // tosser_cfg.nodecfgs. set_node_address gets that index along with the record.
  const std::size_t self = static_cast<std::size_t>(&node - tosser_cfg.nodecfgs.data());
  edit_setting(node, "Node Address (ALL wildcard allowed)", address_length, INPUT_EDIT | INPUT_UPPER,
               address_shown(node.addr).c_str(),
               [self](nodecfg& n, const char* text) { return set_node_address(n, self, text); },
               nodelist_known() ? text_lookup(pick_nodelist_address) : text_lookup());
}

// The route is off while its zone is 0; the box then shows 0:0/0. An empty
// text leaves the route as it was.
void edit_route(nodecfg& node) {
  help_text = route_help;
  edit_setting(node, "Node Address to Route To", address_length, INPUT_EDIT, address_shown(node.route).c_str(),
               set_route);
}

// The archive programs by name and "None" after them; the bar starts on the
// node's program, or on "None" when it names none.
void choose_archive_type(nodecfg& node) {
  help_text = archive_type_help;
  const std::size_t programs = tosser_cfg.total_arcdefs();
  // Example: with 4 programs, an arctype of 2 starts the bar on item 2. An arctype of 9 starts it
  // on item 4, which is None.
  std::size_t position = node.arctype < programs ? node.arctype : programs;
  // Padded, so that an empty name shows as a blank item instead of ending the list.
  auto write_item = [programs](int buffer, std::size_t i) {
    set_option(buffer, "%-25.25s", i < programs ? tosser_cfg.arcdefs[i].name : "None");
  };
  for (;;) {
    // The list has one item more than there are programs; the last one is None.
    const list_choice choice = paged_list(picker_mode, 0, "Archive Type", programs + 1, position, write_item);
    if (choice.action == list_action::nothing) continue;  // a page was turned
    if (choice.action != list_action::select) return;
    // Index equal to programs is None and goes on to set_node_program. Anything past it leaves the
    // node unchanged.
    if (choice.index > programs) return;
    // A non-empty reason means the program was refused. The reason is shown and the list opens
    // again.
    if (std::string why = set_node_program(node, choice.index); !why.empty()) {
      explain(why);
      continue;
    }
    return;
  }
}

void choose_packet_type(nodecfg& node) {
  help_text = packet_type_help;
  // The buffers are indexed by the PKT_TYPE constants, and three items are ended with
  // end_options(3).
  set_option(PKT_TYPE_2PLUS, "2+");
  set_option(PKT_TYPE_2_2, "2.2");
  set_option(PKT_TYPE_2, "2");
  end_options(3);
  // The bar starts on the node's current type, used as a buffer index.
  std::int16_t cursor = static_cast<std::int16_t>(node.pkttype);
  const std::int16_t result = vuko_list(picker_mode, 0, 0, 0, &cursor, nullptr, "Packet Type", option_buffers);
  // A result outside the three types, as from Esc, leaves the type unchanged.
  if (result >= PKT_TYPE_2PLUS && result <= PKT_TYPE_2) set_packet_type(node, static_cast<std::uint16_t>(result));
}

void act_on_node_item(nodecfg& node, int item) {
  switch (item) {
    case item_address: edit_node_address(node); break;
    case item_archive_type: choose_archive_type(node); break;
    case item_packet_type: choose_packet_type(node); break;
    case item_packet_password:
      help_text = packet_password_help;
      edit_setting(node, "Packet Password (optional)", password_length, INPUT_EDIT | INPUT_UPPER, node.pktpwd,
                   set_packet_password);
      break;
    case item_areafix_password:
      help_text = areafix_password_help;
      edit_setting(node, "Areafix Password", password_length, INPUT_EDIT | INPUT_UPPER, node.password,
                   set_areafix_password);
      break;
    case item_areafix_flags: {
      // The flag list keeps its bar in the variable that holds this menu's
      // choice, so it opens at position 5.
      std::size_t position = item_areafix_flags;
      // The refusal check gets the whole proposed flag list, with this node captured by reference.
      flag_list_menu(node.flags, position, {"Areafix Flags", "Areafix Flag", areafix_flag_help, nullptr},
                     [&node](const std::vector<areafix_flag>& flags) { return areafix_flags_change_refusal(node, flags); });
      break;
    }
    case item_status: step_status(node); break;
    // Each yes/no item sets its bit to the opposite of its current state through
    // set_node_attribute.
    case item_direct: set_node_attribute(node, ATTR_DIRECT, !(node.attr & ATTR_DIRECT)); break;
    case item_passive: set_node_attribute(node, ATTR_PASSIVE, !(node.attr & ATTR_PASSIVE)); break;
    case item_send_notify: set_node_attribute(node, ATTR_SEND_NOTIFY, !(node.attr & ATTR_SEND_NOTIFY)); break;
    case item_route_to:
      // The mailer test is repeated here, so Route To is never edited while the menu does not
      // offer it.
      if (tosser_cfg.misc & FLO_MAILER) edit_route(node);
      break;
    default: break;
  }
}

// The window title is the node's address.
std::string node_title(const nodecfg& node) { return written_addr(node.addr); }

}  // namespace

void node_record_menu(std::size_t k) {
  // k is used with operator[], which does no bounds check, so it must be a valid index. The menu
  // is 40 wide. Without a known nodelist, an empty std::function is passed as the lookup.
  record_menu<nodecfg>(tosser_cfg.nodecfgs[k],
                       {40, node_options_help, node_title, build_node_items, act_on_node_item,
                        nodelist_known() ? [](const nodecfg& node) { show_nodelist_entry(node.addr); }
                                         : std::function<void(const nodecfg&)>(),
                        nodelist_legend});
}
