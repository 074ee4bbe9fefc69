// Finding the node record that serves an address: exactly, or through the
// ALL parts of the stored records, most specific first.
#include "config/config.h"

namespace {

std::size_t find_exact(const fido_addr& addr) {
  const auto& nodes = tosser_cfg.nodecfgs;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].addr == addr) return i;
  return nodes.size();
}

// Only the parts above a record's ALL part take part in its test.
bool point_wild_serves(const fido_addr& r, const fido_addr& a) {
  return r.point == ADDR_ALL && r.zone == a.zone && r.net == a.net && r.node == a.node;
}
bool node_wild_serves(const fido_addr& r, const fido_addr& a) {
  return r.node == ADDR_ALL && r.zone == a.zone && r.net == a.net;
}
bool net_wild_serves(const fido_addr& r, const fido_addr& a) { return r.net == ADDR_ALL && r.zone == a.zone; }
bool zone_wild_serves(const fido_addr& r, const fido_addr&) { return r.zone == ADDR_ALL; }

std::size_t find_wild(const fido_addr& addr) {
  using test = bool (*)(const fido_addr&, const fido_addr&);
  static constexpr test passes[] = {point_wild_serves, node_wild_serves, net_wild_serves, zone_wild_serves};
  const auto& nodes = tosser_cfg.nodecfgs;
  for (test serves : passes)
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (serves(nodes[i].addr, addr)) return i;
  return nodes.size();
}

}  // namespace

std::size_t find_nodecfg(const fido_addr& addr, std::uint16_t mode) {
  if (mode != FIND_WILD) {
    std::size_t found = find_exact(addr);
    if (mode != FIND_EXACT_THEN_WILD || found < tosser_cfg.nodecfgs.size()) return found;
  }
  return find_wild(addr);
}
