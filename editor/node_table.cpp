// The Nodes editor's list: every node record by address. Ins adds a node
// before the bar, Del removes one, F5 copies one and F6 pastes its settings
// over another; Enter opens the node's options.
#include <string>

#include "config/config.h"
#include "config/refusals.h"
#include "editor/limit_notice.h"
#include "editor/record_edits.h"
#include "editor/table_menu.h"

namespace {

constexpr const char* nodes_help =
    "\2 Nodes... \2\r\n\r\nFrom this menu you can configure the area manager options for your\r\nuplink nodes.\r\n";
constexpr const char* new_address_help =
    "\2 Address \2\r\n\r\nThis is the FidoNet style address of the node you wish to add\r\n";

// A new node is all zeros apart from its address: the first archive
// program, packet type 2+, no flags and no route.
// The text has passed the address check, which reads it as the file would.
nodecfg new_node(const char* address) {
  nodecfg node{};
  if (!address_text_refusal(address, node.addr).empty()) node.addr = parse_addr(address);
  return node;
}

// Only a complete address that no node has yet: the file would merge two
// nodes of one address, and keeps no half-typed one.
std::string new_node_refusal(std::size_t, const char* text) {
  fido_addr addr{};
  if (std::string why = address_text_refusal(text, addr); !why.empty()) return why;
  return address_in_use_refusal(tosser_cfg.nodecfgs, addr, NOT_IN_TABLE);
}

// "Copy one node's settings to another": the node keeps its own address, so
// no address is ever there twice.
nodecfg pasted_node(const nodecfg& target, const nodecfg& copy) {
  nodecfg node = copy;
  node.addr = target.addr;
  return node;
}

std::string paste_refusal(std::size_t k, const nodecfg& copy) {
  const nodecfg& target = tosser_cfg.nodecfgs[k];
  return node_refusal(tosser_cfg.nodecfgs, pasted_node(target, copy), k);
}

void paste_settings(nodecfg& target, const nodecfg& copy) { target = pasted_node(target, copy); }

void write_node_item(int buffer, const nodecfg& node) { set_option(buffer, "%s", written_addr(node.addr)); }

// Find also knows a node by its address with all four parts spelled out,
// as 2:100/250.0 or 1:ALL/ALL.ALL.
std::string full_address(const nodecfg& node) {
  auto part = [](std::uint16_t value) { return value == ADDR_ALL ? std::string("ALL") : std::to_string(value); };
  const fido_addr& a = node.addr;
  return part(a.zone) + ":" + part(a.net) + "/" + part(a.node) + "." + part(a.point);
}

}  // namespace

table_description<nodecfg> node_table() {
  return {.title = "Nodes",
          .mode = TABLE_LIST_MODE,
          .help = nodes_help,
          .records = tosser_cfg.nodecfgs,
          .clipboard = &node_clipboard,
          .new_record = {new_address_help, CENTRED, "Node Address (ALL wildcard allowed)", 25, INPUT_EDIT},
          .write_item = write_node_item,
          .make_record = new_node,
          .open = node_record_menu,
          .refuse_new = new_node_refusal,
          .refuse_paste = paste_refusal,
          .paste = paste_settings,
          .find = true,
          .also_found_as = full_address,
          .notice_inserted = [](std::size_t) { notice_past_limit(tosser_table::nodes, tosser_cfg.nodecfgs.size()); },
          .notice_pasted = [](std::size_t k) {
            notice_past_limit(tosser_table::flags, tosser_cfg.nodecfgs[k].flags.size());
          }};
}

void node_table_menu() {
  std::size_t position = 0;
  table_menu<nodecfg>(node_table(), position);
}
