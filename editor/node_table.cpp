// The Nodes editor's list: every node record by address. Ins adds a node
// before the bar, Del removes one, F5 copies one and F6 pastes the copy over
// another; Enter opens the node's options.
#include "config/config.h"
#include "editor/table_menu.h"

namespace {

constexpr const char* nodes_help =
    "\2 Nodes... \2\r\n\r\nFrom this menu you can configure the area manager options for your\r\nuplink nodes.\r\n";
constexpr const char* new_address_help =
    "\2 Address \2\r\n\r\nThis is the FidoNet style address of the node you wish to add\r\n";

// A new node is all zeros apart from its address: the first archive
// program, packet type 2+, no flags and no route.
nodecfg new_node(const char* address) {
  nodecfg node{};
  node.addr = parse_addr(address);
  return node;
}

void write_node_item(int buffer, const nodecfg& node) { set_option(buffer, "%s", format_addr(node.addr)); }

}  // namespace

void node_table_menu() {
  std::size_t position = 0;
  table_menu<nodecfg>({.title = "Nodes",
                       .mode = TABLE_LIST_MODE,
                       .help = nodes_help,
                       .records = tosser_cfg.nodecfgs,
                       .clipboard = &node_clipboard,
                       .new_record = {new_address_help, CENTRED,
                                      "Node Address (ALL wildcard allowed)", 25, INPUT_EDIT},
                       .write_item = write_node_item,
                       .make_record = new_node,
                       .open = node_record_menu},
                      position);
}
