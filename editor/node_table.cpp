// The Nodes editor's list: every node record by address. Ins adds a node
// before the bar, Del removes one, F5 copies one and F6 pastes its settings
// over another; Enter opens the node's options.
#include <string>

#include "config/config.h"
#include "config/edit/record_edits.h"
#include "editor/limit_notice.h"
#include "editor/nodelist_window.h"
#include "editor/table_menu.h"
#include "nodelist/nodelist.h"

namespace {

constexpr const char* nodes_help =
    "\2 Nodes... \2\r\n\r\nFrom this menu you can configure the area manager options for your\r\nuplink nodes.\r\n";
constexpr const char* new_address_help =
    "\2 Address \2\r\n\r\nThis is the FidoNet style address of the node you wish to add\r\n";

std::string node_item(const nodecfg& node) { return written_addr(node.addr); }

// Find also knows a node by its address with all four parts spelled out,
// as 2:100/250.0 or 1:ALL/ALL.ALL.
std::string full_address(const nodecfg& node) {
  auto part = [](std::uint16_t value) { return value == ADDR_ALL ? std::string("ALL") : std::to_string(value); };
  const fido_addr& a = node.addr;
  return part(a.zone) + ":" + part(a.net) + "/" + part(a.node) + "." + part(a.point);
}

// Ins takes a complete address no other node has; F6 pastes every setting
// but the address. With a nodelist, F2 shows a node's entry and, in Ins's
// box, picks the new node's address from the nodelist.
table_description<nodecfg> node_table() {
  const bool nodelist = nodelist_known();
  return {.title = "Nodes",
          .mode = TABLE_LIST_MODE,
          .help = nodes_help,
          .edits = node_records(),
          .new_record = {new_address_help, CENTRED, "Node Address (ALL wildcard allowed)", 25, INPUT_EDIT,
                         nodelist ? text_lookup(pick_nodelist_address) : text_lookup()},
          .item_text = node_item,
          .open = node_record_menu,
          .find = true,
          .also_found_as = full_address,
          .notice_inserted = [](std::size_t) { notice_past_limit(tosser_table::nodes, tosser_cfg.nodecfgs.size()); },
          .notice_pasted = [](std::size_t k) {
            notice_past_limit(tosser_table::flags, tosser_cfg.nodecfgs[k].flags.size());
          },
          .lookup = nodelist ? [](std::size_t k) { show_nodelist_entry(tosser_cfg.nodecfgs[k].addr); }
                             : std::function<void(std::size_t)>(),
          .lookup_legend = nodelist_legend};
}

}  // namespace

void node_table_menu() {
  std::size_t position = 0;
  table_menu<nodecfg>(node_table(), position);
}
