// Typed addresses: only a complete address in range is taken, so that what
// is stored is what was typed; and no address twice in the node table.
#include "config/refuse/refusals.h"
#include "config/config_internal.h"

namespace {

constexpr const char* not_an_address = "Not an address: type zone:net/node or zone:net/node.point.";
constexpr const char* all_not_last = "ALL can only stand for the whole address or its last part.";
constexpr const char* part_too_big = "An address part cannot be above 65534: 65535 is ALL.";
constexpr const char* zone_zero = "There is no zone 0: zones start at 1.";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) { return c == ' ' || c == '\t'; }
bool is_alnum(char c) { return is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

// One part of an address: a number or ALL.
struct part {
  bool all = false;
  unsigned long value = 0;
  std::uint16_t stored() const { return all ? ADDR_ALL : static_cast<std::uint16_t>(value); }
};

class address_scanner {
 public:
  explicit address_scanner(const char* text) : p_(text) {}

  // Reads a part at the cursor: null, or why it is not one.
  const char* read(part& out) {
    if (same_text_n(p_, "ALL", 3)) {
      out.all = true;
      p_ += 3;
      return is_alnum(*p_) ? not_an_address : nullptr;
    }
    if (!is_digit(*p_)) return not_an_address;
    out.value = 0;
    for (; is_digit(*p_); ++p_) {
      out.value = out.value * 10 + static_cast<unsigned long>(*p_ - '0');
      if (out.value >= ADDR_ALL) too_big_ = true;  // keep reading: letters after it are the worse fault
      if (out.value > 0xFFFFF) out.value = 0xFFFFF;
    }
    return nullptr;
  }
  bool take(char c) {
    if (*p_ != c) return false;
    ++p_;
    return true;
  }
  bool at_end() const { return *p_ == '\0'; }
  bool too_big() const { return too_big_; }

 private:
  const char* p_;
  bool too_big_ = false;
};

// The grammar: ALL | Z ':' (ALL | N '/' (ALL | n ['.' (ALL | p)])). The
// address is the one parse_addr gives (1:ALL has node 1, as when read).
const char* scan(const char* text, fido_addr& addr) {
  address_scanner s(text);
  part zone, net, node, point;
  if (const char* why = s.read(zone)) return why;
  if (zone.all) {
    addr = {ADDR_ALL, ADDR_ALL, ADDR_ALL, ADDR_ALL};
    return s.at_end() ? nullptr : all_not_last;
  }
  if (!s.take(':')) return not_an_address;
  if (const char* why = s.read(net)) return why;
  if (!net.all) {
    if (!s.take('/')) return not_an_address;
    if (const char* why = s.read(node)) return why;
    if (!node.all && s.take('.')) {
      if (const char* why = s.read(point)) return why;
    }
  }
  if (!s.at_end()) return (net.all || node.all || point.all) ? all_not_last : not_an_address;
  if (s.too_big()) return part_too_big;
  if (zone.value == 0) return zone_zero;
  addr = {zone.stored(), net.stored(), net.all ? zone.stored() : node.stored(), point.stored()};
  return nullptr;
}

}  // namespace

std::string address_text_refusal(std::string_view text, fido_addr& addr) {
  std::string word(text);
  // The scan reads a C string: a NUL inside would end the address early.
  if (word.find('\0') != std::string::npos) return not_an_address;
  while (!word.empty() && is_space(word.back())) word.pop_back();
  std::size_t start = 0;
  while (start < word.size() && is_space(word[start])) ++start;
  word.erase(0, start);
  fido_addr scanned{};
  if (const char* why = scan(word.c_str(), scanned)) return why;
  addr = scanned;
  return {};
}

std::string address_in_use_refusal(const std::vector<nodecfg>& nodes, const fido_addr& addr, std::size_t self) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (i == self || !(nodes[i].addr == addr)) continue;
    return std::string("Node ") + written_addr(addr) + " is in the list already.";
  }
  return {};
}
