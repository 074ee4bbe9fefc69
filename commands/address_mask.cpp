// Address masks for the node commands.
#include "commands/address_mask.h"

#include "commands/command_internal.h"
#include "config/refuse/refusals.h"

namespace {

[[noreturn]] void bad_mask(const std::string& mask, const std::string& why) {
  usage_error("bad address mask " + mask + ": " + why);
}

// One part of a pattern: *, ALL or a number up to 65534.
std::optional<std::uint16_t> mask_part(const std::string& part, const std::string& mask) {
  if (part == "*") return std::nullopt;
  if (same_word(part, "ALL")) return ADDR_ALL;
  if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos)
    bad_mask(mask, "parts are numbers, ALL or *, as in 2:5020/*");
  if (std::stoul(part) >= ADDR_ALL) bad_mask(mask, "a part cannot be above 65534: 65535 is ALL");
  return static_cast<std::uint16_t>(std::stoul(part));
}

// How many parts of an address its written form shows: up to its first ALL
// when that short form reads back as the address, else all four (a point
// of 0 shows as none, and a mask's .0 names it).
std::size_t parts_shown(const fido_addr& a) {
  const std::string written = written_addr(a);
  if (written == format_addr(a)) {
    if (a.zone == ADDR_ALL) return 1;
    if (a.net == ADDR_ALL) return 2;
    if (a.node == ADDR_ALL) return 3;
  }
  return 4;
}

}  // namespace

address_mask parse_mask(const std::string& text) {
  address_mask mask;
  mask.text = text;
  if (text.find('*') == std::string::npos) {
    mask.exact = true;
    const std::string why = address_text_refusal(text.c_str(), mask.addr);
    if (!why.empty()) bad_mask(text, why);
    return mask;
  }
  // zone[:net[/node[.point]]], each part after its separator.
  static const char separators[] = {':', '/', '.'};
  std::size_t at = 0;
  for (std::size_t part = 0; part < 4; ++part) {
    const std::size_t end = part < 3 ? text.find(separators[part], at) : std::string::npos;
    mask.parts[part] = mask_part(text.substr(at, end == std::string::npos ? std::string::npos : end - at), text);
    if (end == std::string::npos) return mask;
    at = end + 1;
  }
  return mask;
}

bool mask_matches(const address_mask& mask, const fido_addr& addr) {
  if (mask.exact) return mask.addr == addr;
  const std::uint16_t values[] = {addr.zone, addr.net, addr.node, addr.point};
  const std::size_t shown = parts_shown(addr);
  for (std::size_t i = 0; i < 4; ++i) {
    if (!mask.parts[i]) continue;
    if (i >= shown || *mask.parts[i] != values[i]) return false;
  }
  return true;
}
