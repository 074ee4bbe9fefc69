// A MASK names nodes by address: a part written * matches any value of it,
// ALL included, and the parts a mask leaves out after a * match anything
// (* every node, 2:* zone 2, 2:5020/* every node and point of net 5020,
// 2:5020/1.* node 1 and its points). A mask without * names one record
// exactly, ALL parts taken literally (1:ALL is the record 1:ALL).
// A mask names a node as it is listed: a part the node's written address
// does not show (the node of 2:ALL) matches only a * or a part left out,
// so 2:*/2 does not name 2:ALL. Parts are numbers up to 65534 or ALL, as in
// an address; 65535 is no number there, it is how ALL is held.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "config/config.h"

struct address_mask {
  std::string text;
  bool exact = false;
  fido_addr addr{};                                 // when exact
  std::array<std::optional<std::uint16_t>, 4> parts;  // zone, net, node, point; empty: any
};

// A mask that is no address pattern, exact ones included, is a usage error
// (its reason the menus' text where it is an address the file cannot hold).
address_mask parse_mask(const std::string& text);
bool mask_matches(const address_mask& mask, const fido_addr& addr);
