// The Nodes editor's list: every node record by address. Ins adds a node
// before the bar, Del removes one, F5 copies one and F6 pastes the copy over
// another; Enter opens the node's options.
#include <cstdio>

#include "config/config.h"
#include "editor/editor.h"
#include "editor/node_options.h"
#include "editor/paged_list.h"
#include "editor/table_ops.h"
#include "vuko/vuko.h"

namespace {

constexpr const char* nodes_help =
    "\2 Nodes... \2\r\n\r\nFrom this menu you can configure the area manager options for your\r\nuplink nodes.\r\n";
constexpr const char* new_address_help =
    "\2 Address \2\r\n\r\nThis is the FidoNet style address of the node you wish to add\r\n";
constexpr const char* address_prompt = "Node Address (ALL wildcard allowed)";
constexpr int address_length = 25;

// A new node is all zeros apart from its address: the first archive
// program, packet type 2+, no flags and no route. Addresses are not compared
// with the other nodes'.
void insert_node(std::size_t at) {
  work_buf[0] = '\0';
  help_text = new_address_help;
  const std::int16_t result =
      vuko_input(LIST_CENTRE_X | LIST_CENTRE_Y, 0, 0, address_prompt, work_buf, address_length, INPUT_EDIT);
  if (result < 1 || work_buf[0] == '\0') return;
  nodecfg node{};
  node.addr = parse_addr(work_buf);
  insert_record(tosser_cfg.nodecfgs, at, std::move(node));
}

void write_node_item(int buffer, std::size_t i) { set_option(buffer, "%s", format_addr(tosser_cfg.nodecfgs[i].addr)); }

}  // namespace

void nodes_menu() {
  help_text = nodes_help;
  std::size_t position = 0;
  auto& nodes = tosser_cfg.nodecfgs;
  for (;;) {
    const list_choice choice = paged_list(TABLE_LIST_MODE, 0, "Nodes", nodes.size(), position, write_node_item);
    switch (choice.action) {
      case list_action::leave: return;
      case list_action::insert: insert_node(choice.index); break;
      case list_action::remove: delete_record(nodes, choice.index); break;
      case list_action::copy: copy_to_clipboard(nodes, choice.index, node_clipboard); break;
      case list_action::paste: paste_from_clipboard(node_clipboard, nodes, choice.index); break;
      case list_action::select:
        if (choice.index < nodes.size()) node_options_menu(choice.index);
        break;
      case list_action::nothing: break;
    }
  }
}
