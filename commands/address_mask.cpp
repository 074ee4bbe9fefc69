// Address masks for the node commands.
#include "commands/address_mask.h"

#include "commands/command_internal.h"
#include "config/refuse/refusals.h"

namespace {

// One part of a pattern: *, ALL or a number up to 65535.
std::optional<std::uint16_t> mask_part(const std::string& part, const std::string& mask) {
  if (part == "*") return std::nullopt;
  if (same_word(part, "ALL")) return ADDR_ALL;
  if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(part) > 65535)
    usage_error("bad address mask " + printable(mask));
  return static_cast<std::uint16_t>(std::stoul(part));
}

}  // namespace

address_mask parse_mask(const std::string& text) {
  address_mask mask;
  mask.text = text;
  if (text.find('*') == std::string::npos) {
    mask.exact = true;
    // A mask is grammar: one that names no address is a usage error, as a
    // malformed pattern is.
    if (const std::string why = address_text_refusal(text.c_str(), mask.addr); !why.empty())
      usage_error("bad address mask " + printable(text) + ": " + why);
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
  for (std::size_t i = 0; i < 4; ++i)
    if (mask.parts[i] && *mask.parts[i] != values[i]) return false;
  return true;
}
