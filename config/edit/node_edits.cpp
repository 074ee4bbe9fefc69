// The edits of a node record and of the node table: the address, the route,
// the passwords, the Areafix flags, the archive program, the packet type and
// the mail status; an insert and a paste that keep every address once.
#include <string>
#include <string_view>

#include "config/config.h"
#include "config/edit/record_edits.h"
#include "config/refuse/record_guards.h"
#include "config/refuse/refusals.h"

namespace {

// An address is edited as text. An empty text or the text as shown keeps
// the stored address exactly, so only a changed text is read.
std::string typed_address(const fido_addr& stored, node_field field, std::string_view text, fido_addr& addr) {
  addr = stored;
  if (std::string why = text_refusal(field, text); !why.empty()) return why;
  if (text.empty() || written_addr(stored) == text) return {};
  return address_text_refusal(text, addr);
}

// Only a complete address that no node has yet: the file would merge two
// nodes of one address, and keeps no half-typed one.
std::string new_node_refusal(std::size_t, std::string_view text) {
  fido_addr addr{};
  if (std::string why = text_refusal(node_field::address, text); !why.empty()) return why;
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

// A copy of the node with one text field changed is stored unless a guard
// of that field refuses it.
template <std::size_t N>
std::string set_node_text(nodecfg& node, char (nodecfg::*field)[N], node_field guarded, std::string_view text) {
  if (std::string why = text_refusal(guarded, text); !why.empty()) return why;
  nodecfg changed = node;
  copy_text_field(changed.*field, text);
  if (std::string why = field_refusal(guarded, {nullptr, NOT_IN_TABLE, node, changed}); !why.empty()) return why;
  copy_text_field(node.*field, text);
  return {};
}

}  // namespace

// The text has passed the address check, which reads it as the file would.
nodecfg new_node(std::string_view address) {
  nodecfg node{};
  if (!address_text_refusal(address, node.addr).empty()) node.addr = parse_addr(std::string(address).c_str());
  return node;
}

record_table<nodecfg> node_records() {
  return {.records = tosser_cfg.nodecfgs,
          .clipboard = &node_clipboard,
          .make_record = new_node,
          .refuse_new = new_node_refusal,
          .refuse_paste = paste_refusal,
          .paste = paste_settings};
}

std::string set_node_address(nodecfg& node, std::size_t self, std::string_view text) {
  nodecfg changed = node;
  if (std::string why = typed_address(node.addr, node_field::address, text, changed.addr); !why.empty()) return why;
  if (changed.addr == node.addr) return {};
  if (std::string why = field_refusal(node_field::address, {&tosser_cfg.nodecfgs, self, node, changed}); !why.empty())
    return why;
  node.addr = changed.addr;
  return {};
}

std::string set_route(nodecfg& node, std::string_view text) {
  fido_addr route{};
  if (std::string why = typed_address(node.route, node_field::route, text, route); !why.empty()) return why;
  node.route = route;
  return {};
}

void clear_route(nodecfg& node) { node.route = {}; }

// The packet password keeps its inner blanks.
std::string set_packet_password(nodecfg& node, std::string_view text) {
  return set_node_text(node, &nodecfg::pktpwd, node_field::packet_password, text);
}

std::string set_areafix_password(nodecfg& node, std::string_view text) {
  return set_node_text(node, &nodecfg::password, node_field::areafix_password, text);
}

// Flags are kept only on the node's AREAFIX line, which needs the password.
std::string areafix_flags_change_refusal(const nodecfg& node, const std::vector<areafix_flag>& flags) {
  nodecfg changed = node;
  changed.flags = flags;
  return field_refusal(node_field::areafix_flags, {nullptr, NOT_IN_TABLE, node, changed});
}

std::string set_node_program(nodecfg& node, std::size_t program) {
  const std::uint16_t arctype = program < tosser_cfg.total_arcdefs() && program < ARCTYPE_NONE
                                    ? static_cast<std::uint16_t>(program)
                                    : ARCTYPE_NONE;
  if (std::string why = node_program_refusal(tosser_cfg.arcdefs, arctype); !why.empty()) return why;
  node.arctype = arctype;
  return {};
}

void set_packet_type(nodecfg& node, std::uint16_t type) {
  if (type <= PKT_TYPE_2) node.pkttype = type;
}

void step_status(nodecfg& node) {
  if (node.attr & ATTR_CRASH) {
    node.attr = static_cast<std::uint16_t>((node.attr & ~ATTR_CRASH) | ATTR_HOLD);
  } else if (node.attr & ATTR_HOLD) {
    node.attr = static_cast<std::uint16_t>(node.attr & ~ATTR_HOLD);
  } else {
    node.attr |= ATTR_CRASH;
  }
}

void set_node_attribute(nodecfg& node, std::uint16_t bit, bool on) {
  node.attr = static_cast<std::uint16_t>(on ? node.attr | bit : node.attr & ~bit);
}
