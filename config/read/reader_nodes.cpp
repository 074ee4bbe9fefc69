// Node records while the file is read: finding or adding a node by its exact
// address, and the keywords that set a node's fields.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_internal.h"
#include "config/read/reader_findings.h"
#include "config/read/reader_trace.h"
#include "config/read/reader_words.h"

// While a file is read: every node address seen and its record, in an open
// addressing table. The first record of an address wins, exactly as a scan
// from the start would find it.
class address_index {
 public:
  // The record of addr, or `none` when there is none.
  std::size_t find(const fido_addr& addr) const {
    const std::uint64_t key = address_key(addr);
    for (std::size_t s = slot_of(key);; s = (s + 1) & mask()) {
      if (slots_[s].record == empty) return none;
      if (slots_[s].key == key) return slots_[s].record;
    }
  }
  void add(const fido_addr& addr, std::size_t record) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    place(address_key(addr), record);
  }
  static constexpr std::size_t none = static_cast<std::size_t>(-1);

 private:
  static constexpr std::size_t empty = none;
  struct slot {
    std::uint64_t key = 0;
    std::size_t record = empty;
  };
  std::size_t mask() const { return slots_.size() - 1; }
  // Fibonacci hashing: the top bits of the product mix every part of the address.
  std::size_t slot_of(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  void place(std::uint64_t key, std::size_t record) {
    std::size_t s = slot_of(key);
    while (slots_[s].record != empty) {
      if (slots_[s].key == key) return;  // keep the first record of an address
      s = (s + 1) & mask();
    }
    slots_[s] = {key, record};
    ++used_;
  }
  void grow() {
    std::vector<slot> old(slots_.size() * 2);
    old.swap(slots_);
    --shift_;
    used_ = 0;
    for (const slot& x : old)
      if (x.record != empty) place(x.key, x.record);
  }
  std::vector<slot> slots_ = std::vector<slot>(1024);
  int shift_ = 64 - 10;  // 1024 slots
  std::size_t used_ = 0;
};

node_lookup::node_lookup(std::vector<nodecfg>& nodes) : nodes_(nodes), index_(std::make_unique<address_index>()) {
  keys_.reserve(nodes_.capacity());
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    index_->add(nodes_[i].addr, i);
    keys_.push_back(address_key(nodes_[i].addr));
  }
}

node_lookup::~node_lookup() = default;

// Files list nodes mostly in the order of the table (a line per node, or a
// group line of every few nodes): the records just after the one found last
// are tried before the index, whose slots for a large table are each a miss
// in the processor's cache. They are tried in a row of their keys, eight to
// a cache line, not in the records, which are more than a line each.
std::size_t node_lookup::find(const fido_addr& addr) {
  constexpr std::size_t look_ahead = 48;
  const std::uint64_t key = address_key(addr);
  const std::size_t end = std::min(keys_.size(), last_found_ + look_ahead);
  for (std::size_t guess = last_found_; guess < end; ++guess)
    if (keys_[guess] == key) return last_found_ = guess;
  const std::size_t found = index_->find(addr);
  if (found != address_index::none) last_found_ = found;
  return found;
}

std::size_t node_lookup::add(const fido_addr& addr) {
  const std::size_t found = find(addr);
  if (found != address_index::none) return found;
  const std::size_t index = append_node(nodes_, addr);
  keys_.push_back(address_key(addr));
  index_->add(addr, index);
  last_found_ = index;
  return index;
}

std::size_t append_node(std::vector<nodecfg>& nodes, const fido_addr& addr) {
  const std::size_t index = nodes.size();
  try {
    check_alloc();
    nodes.emplace_back();  // all zeros: first archive program, type 2+, no bits
    nodes.back().addr = addr;
    nodes.back().origin = static_cast<std::uint32_t>(index);
  } catch (const std::bad_alloc&) {
    allocation_failed("\nError allocating memory for nodecfg #%u.\n", static_cast<unsigned>(nodes.size() + 1));
  }
  return index;
}

fido_addr read_addr(const char* word) {
  note_address(word);
  return parse_addr(word);
}

// Outside a reading the lookup is the plain scan of tosser_cfg.
std::size_t add_nodecfg(const fido_addr& addr) {
  const std::size_t index = find_nodecfg(addr, FIND_EXACT);
  if (index < tosser_cfg.nodecfgs.size()) return index;
  return append_node(tosser_cfg.nodecfgs, addr);
}

namespace {

nodecfg& node_at(cfg_reading& r, const char* word) {
  const std::size_t index = r.nodes.add(read_addr(word));
  trace_node_word(r.trace, index, word);
  return r.cfg.nodecfgs[index];
}

// A second line that gives a node a setting it takes once: the later wins.
void note_node_repeated(const char* keyword, const nodecfg& node) {
  if (cfg_findings) note_repeated(std::string(keyword) + " of " + written_addr(node.addr));
}

// A name that finds no program, or finds one by a shorter name, is read as another.
void note_packer_name(const tosser_config& cfg, const char* name, std::uint16_t arctype) {
  const std::size_t n = word_length(name);
  const std::string shown = shown_word(name);
  if (arctype == ARCTYPE_NONE) {
    if (!(n == 4 && same_text_n(name, "NONE", 4)))
      note_finding(finding_kind::changed, "archive program %s is not defined above: its nodes get NONE", shown.c_str());
    return;
  }
  const char* found = cfg.arcdefs[arctype].name;
  if (std::strlen(found) != n || !same_text_n(name, found, n))
    note_finding(finding_kind::merged, "archive program %s is read as %s", shown.c_str(),
                 found[0] ? found : "\"\" (an empty name, which every name begins with)");
}

}  // namespace

void read_usepacker(cfg_reading& r, const char* args) {
  const char* name = args;
  const char* p = next_word(args);
  if (*p == '\0') return note_finding(finding_kind::ignored, "USEPACKER without an address is ignored");
  // The first program whose name begins the word (ZIP serves ZIPX), if any.
  std::uint16_t arctype = ARCTYPE_NONE;
  const auto& arcs = r.cfg.arcdefs;
  for (std::size_t i = 0; i < arcs.size() && i < ARCTYPE_NONE; ++i) {
    if (same_text_n(arcs[i].name, name, std::strlen(arcs[i].name))) {
      arctype = static_cast<std::uint16_t>(i);
      break;
    }
  }
  if (cfg_findings) note_packer_name(r.cfg, name, arctype);
  trace_role(r.trace, piece_role::node_list, "USEPACKER");
  trace_head(r.trace, name, arctype);
  for (; *p != '\0'; p = next_word(p)) {
    nodecfg& node = node_at(r, p);
    note_node_repeated("USEPACKER", node);
    node.arctype = arctype;
  }
}

void read_pktpwd(cfg_reading& r, const char* args) {
  if (*args == '\0') return note_finding(finding_kind::ignored, "PKTPWD without an address is ignored");
  nodecfg& node = node_at(r, args);
  trace_role(r.trace, piece_role::pktpwd, "PKTPWD", static_cast<std::uint32_t>(&node - r.cfg.nodecfgs.data()));
  note_node_repeated("PKTPWD", node);
  // The password is the next 8 characters, blanks included.
  const char* pwd = next_word(args);
  std::size_t n = std::strlen(pwd);
  if (n > 8) {
    note_finding(finding_kind::cut, "the packet password of %s is cut to 8 characters", written_addr(node.addr));
    n = 8;
  }
  std::memcpy(node.pktpwd, pwd, n);
  node.pktpwd[n] = '\0';
}

void read_pkttype(cfg_reading& r, const char* args) {
  if (*next_word(args) == '\0') return note_finding(finding_kind::ignored, "PKTTYPE without an address is ignored");
  const std::size_t type_len = word_length(args);
  auto type_is = [&](const char* t) { return type_len == std::strlen(t) && std::strncmp(args, t, type_len) == 0; };
  int type = type_is("2+") ? PKT_TYPE_2PLUS : type_is("2.2") ? PKT_TYPE_2_2 : type_is("2") ? PKT_TYPE_2 : -1;
  if (type < 0)
    note_finding(finding_kind::ignored, "packet type %s is unknown: the nodes keep theirs", quoted_word(args).c_str());
  trace_role(r.trace, piece_role::node_list, "PKTTYPE");
  trace_head(r.trace, args, type < 0 ? UNKNOWN_TYPE : static_cast<std::uint16_t>(type));
  for (const char* p = next_word(args); *p != '\0'; p = next_word(p)) {
    nodecfg& node = node_at(r, p);
    if (type < 0) continue;
    note_node_repeated("PKTTYPE", node);
    node.pkttype = static_cast<std::uint16_t>(type);
  }
}

void read_node_attr(cfg_reading& r, const char* keyword, const char* args, unsigned bit) {
  if (*args == '\0') return note_finding(finding_kind::ignored, "a mail status without an address is ignored");
  trace_role(r.trace, piece_role::node_list, keyword);
  for (const char* p = args; *p != '\0'; p = next_word(p)) node_at(r, p).attr |= static_cast<std::uint16_t>(bit);
}

void read_route_to(cfg_reading& r, const char* args) {
  if (*next_word(args) == '\0') return note_finding(finding_kind::ignored, "ROUTE_TO without a node is ignored");
  const fido_addr route = read_addr(args);
  trace_role(r.trace, piece_role::node_list, "ROUTE_TO");
  trace_head(r.trace, args, 0);
  trace_route(r.trace, route);
  for (const char* p = next_word(args); *p != '\0'; p = next_word(p)) {
    nodecfg& node = node_at(r, p);
    note_node_repeated("ROUTE_TO", node);
    node.route = route;
  }
}

void read_areafix(cfg_reading& r, const char* args) {
  if (*args == '\0') return note_finding(finding_kind::ignored, "AREAFIX without an address is ignored");
  const std::size_t index = r.nodes.add(read_addr(args));
  nodecfg& node = r.cfg.nodecfgs[index];
  trace_role(r.trace, piece_role::areafix, "AREAFIX", static_cast<std::uint32_t>(index));
  trace_node_word(r.trace, index, args);
  trace_head(r.trace, *next_word(args) ? next_word(args) : args, 0);
  // A node's AREAFIX line replaces its password and flags whole.
  note_node_repeated("AREAFIX", node);
  std::vector<areafix_flag>().swap(node.flags);
  const char* p = next_word(args);
  copy_word(node.password, p, 25);
  if (cfg_findings && word_length(p) > 25)
    note_finding(finding_kind::cut, "the Areafix password of %s is cut to 25 characters", written_addr(node.addr));
  if (*p == '\0') return note_finding(finding_kind::lost, "AREAFIX without a password gives the node no password and no flags");
  for (p = next_word(p); *p != '\0'; p = next_word(p))
    add_flag(r.trace, node.flags, p, "\nError allocating memory for nodecfg #%u flag #%u.\n", static_cast<unsigned>(index + 1));
}
