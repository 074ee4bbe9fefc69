// Writing tosser_cfg back as KELPMAIL.CFG: every line, its order and form.
// The text is built whole in memory and then replaces the file in one step
// (safe_save.cpp), so a failed save leaves the old file as it was.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "config/config.h"
#include "config/config_internal.h"
#include "config/write/writer_lines.h"

namespace {

void add(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void add(std::string& out, const char* format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof buf) {
    out.append(buf, static_cast<std::size_t>(n));
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  va_start(ap, format);
  std::vsnprintf(big.data(), big.size(), format, ap);
  va_end(ap);
  big.pop_back();
  out += big;
}

// A line that lists node addresses after a fixed head (keyword, and the
// packer name or route address). The reader takes at most MAX_LINE
// characters of a line, so a list that would pass that goes on in a new
// line with the same head.
class address_line {
 public:
  address_line(std::string& out, std::string head) : out_(out), head_(std::move(head)), line_(head_) {}
  ~address_line() { flush(); }
  address_line(const address_line&) = delete;
  address_line& operator=(const address_line&) = delete;
  void add(const fido_addr& addr) {
    const char* text = written_addr(addr);
    if (count_ > 0 && line_.size() + 1 + std::strlen(text) > MAX_LINE) {
      flush();
      line_ = head_;
    }
    line_ += ' ';
    line_ += text;
    ++count_;
  }

 private:
  void flush() {
    if (count_ == 0) return;
    out_ += line_;
    out_ += "\r\n";
    count_ = 0;
  }
  std::string& out_;
  std::string head_;
  std::string line_;
  std::size_t count_ = 0;
};

std::string flag_line(bool set, const char* keyword) { return set ? keyword : ""; }

template <std::size_t N>
std::string text_line(const char* keyword, const char (&value)[N]) {
  return value[0] ? std::string(keyword) + ' ' + value : std::string();
}

std::string log_line(const tosser_config& c) {
  const std::uint32_t mask = log_mask_as_written(c.log_mask);
  if (mask == LOG_ALL) return "LOG ALL";
  if (mask == LOG_NONE) return "LOG NONE";
  if (mask == LOG_DEFAULT) return {};
  std::string line;
  add(line, "LOG %08lX", static_cast<unsigned long>(mask));
  return line;
}

std::string size_line(const char* keyword, std::uint32_t size) {
  return size == 256000 ? std::string() : std::string(keyword) + ' ' + std::to_string(size);
}

// The settings of one line each, in the writer's order.
constexpr setting_writer setting_writers[] = {
    {"NOSWAP", [](const tosser_config& c) { return flag_line(c.swap == 0, "NOSWAP"); }},
    {"NOTIFY", [](const tosser_config& c) { return c.notify ? "NOTIFY " + std::to_string(c.notify) : std::string(); }},
    {"SECURE_ECHOMAIL", [](const tosser_config& c) { return flag_line(c.misc & SECURE_ECHOMAIL, "SECURE_ECHOMAIL"); }},
    {"STORE_SEENBY", [](const tosser_config& c) { return flag_line(c.misc & STORE_SEENBY, "STORE_SEENBY"); }},
    {"STORE_PATH", [](const tosser_config& c) { return flag_line(c.misc & STORE_PATH, "STORE_PATH"); }},
    {"STORE_KLUDGE", [](const tosser_config& c) { return flag_line(c.misc & STORE_KLUDGE, "STORE_KLUDGE"); }},
    {"FUZZY_ZONE", [](const tosser_config& c) { return flag_line(c.misc & FUZZY_ZONE, "FUZZY_ZONE"); }},
    {"FLO_MAILER", [](const tosser_config& c) { return flag_line(c.misc & FLO_MAILER, "FLO_MAILER"); }},
    {"ELIST_ONLY", [](const tosser_config& c) { return flag_line(c.misc & ELIST_ONLY, "ELIST_ONLY"); }},
    {"CHECKMEM", [](const tosser_config& c) { return flag_line(c.misc & CHECKMEM, "CHECKMEM"); }},
    {"AREAFILE", [](const tosser_config& c) { return text_line("AREAFILE", c.areafile); }},
    {"LOGFILE", [](const tosser_config& c) { return text_line("LOGFILE", c.logfile); }},
    {"LOG", log_line},
    {"INBOUND", [](const tosser_config& c) { return text_line("INBOUND", c.inbound); }},
    {"SECURE_INBOUND", [](const tosser_config& c) { return text_line("SECURE_INBOUND", c.secure_inbound); }},
    {"OUTBOUND", [](const tosser_config& c) { return text_line("OUTBOUND", c.outbound); }},
    {"ARCSIZE", [](const tosser_config& c) { return size_line("ARCSIZE", c.arcsize); }},
    {"PKTSIZE", [](const tosser_config& c) { return size_line("PKTSIZE", c.pktsize); }},
};

void add_settings(std::string& out, const tosser_config& c) {
  for (const setting_writer& w : setting_writers) {
    const std::string line = w.line(c);
    if (line.empty()) continue;
    out += line;
    out += "\r\n";
  }
}

// The line of the mail status group G.
template <std::size_t G>
void add_status_line(std::string& out, const tosser_config& c) {
  const mail_status_group& g = mail_status_groups[G];
  address_line line(out, g.keyword);
  for (const nodecfg& n : c.nodecfgs)
    if (n.attr & g.bit) line.add(n.addr);
}

// Plain appends for the lines written once per node: formatting them with
// printf would dominate the time a large file takes.
void add_words(std::string& out, std::initializer_list<const char*> words) {
  bool first = true;
  for (const char* w : words) {
    if (!first) out += ' ';
    out += w;
    first = false;
  }
}

void add_pktpwd_lines(std::string& out, const tosser_config& c) {
  for (const nodecfg& n : c.nodecfgs)
    if (n.pktpwd[0]) out += pktpwd_line(n) + "\r\n";
}

void add_pkttype_lines(std::string& out, const tosser_config& c) {
  for (const nodecfg& n : c.nodecfgs)
    if (n.pkttype != PKT_TYPE_2PLUS) out += pkttype_line(n) + "\r\n";
}

void add_packers(std::string& out, const tosser_config& c) {
  for (const arcdef& a : c.arcdefs) out += packer_block(a, "\r\n") + "\r\n";
}

// Whether some line other than USEPACKER names the node.
bool named_elsewhere(const nodecfg& n) {
  return n.attr != 0 || n.pktpwd[0] || n.pkttype != PKT_TYPE_2PLUS || n.password[0] || n.route.zone != 0;
}

// One USEPACKER line (or more, when long) per archive program in use, then
// one for the nodes that use none. A node whose index names no program is
// shown as using none, so it goes on that line too: read back without one it
// would get the first program, or be lost when no other line names it. With
// no program at all, a node that other lines keep comes back naming none
// whatever its index says, so it needs no USEPACKER line: a file without
// programs is written the same for both ways of holding "none".
// Nodes are bucketed first so the cost stays linear however many programs
// there are.
void add_usepacker_lines(std::string& out, const tosser_config& c) {
  const std::size_t programs = c.arcdefs.size();
  std::vector<std::vector<const nodecfg*>> users(programs);
  std::vector<const nodecfg*> none;
  for (const nodecfg& n : c.nodecfgs) {
    if (n.arctype < programs)
      users[n.arctype].push_back(&n);
    else if (programs > 0 || !named_elsewhere(n))
      none.push_back(&n);
  }
  auto write = [&](const char* name, const std::vector<const nodecfg*>& nodes) {
    if (nodes.empty()) return;
    address_line line(out, usepacker_head(name));
    for (const nodecfg* n : nodes) line.add(n->addr);
  };
  for (std::size_t i = 0; i < programs; ++i) write(c.arcdefs[i].name, users[i]);
  write("NONE", none);
}

// AREAFIX and ECHOLIST lines cannot go on in a second line, so they must
// fit what the reader takes. Their keyword is padded to ten columns; a line
// that the padding alone would take past the limit (one the file already
// held at full length) gets a single blank after the keyword instead, which
// reads back the same, so no flag is lost.
void add_keyword_line(std::string& out, const char* keyword, const std::string& rest) {
  std::string head;
  add(head, "%-10s ", keyword);
  if (head.size() + rest.size() > MAX_LINE) head = std::string(keyword) + ' ';
  out += head;
  out += rest;
  out += "\r\n";
}

void add_echolist_line(std::string& out, const echolist& e) {
  std::string rest;
  // Forwarding is written only with its password; a hub without one is
  // kept by HUB, whatever the list's forwarding bit says.
  if (e.password[0])
    add(rest, "FORWARD %s %s ", written_addr(e.hub), e.password);
  else if (e.hub.zone != 0)
    add(rest, "HUB %s ", written_addr(e.hub));
  rest += e.path;
  for (const areafix_flag& f : e.flags) add_words(rest, {"", f.text});
  add_keyword_line(out, "ECHOLIST", rest);
}

void add_echolists(std::string& out, const tosser_config& c) {
  for (const echolist& e : c.echolists) add_echolist_line(out, e);
}

void add_areafix_line(std::string& out, const nodecfg& n) {
  std::string rest;
  add_words(rest, {written_addr(n.addr), n.password});
  for (const areafix_flag& f : n.flags) add_words(rest, {"", f.text});
  add_keyword_line(out, "AREAFIX", rest);
}

void add_areafix_lines(std::string& out, const tosser_config& c) {
  for (const nodecfg& n : c.nodecfgs)
    if (n.password[0]) add_areafix_line(out, n);
}

// One line per distinct route, in the order the routes first occur.
void add_route_lines(std::string& out, const tosser_config& c) {
  std::unordered_map<std::uint64_t, std::size_t> route_slot;
  std::vector<fido_addr> routes;
  std::vector<std::vector<const nodecfg*>> routed;
  for (const nodecfg& n : c.nodecfgs) {
    if (n.route.zone == 0) continue;
    auto [it, fresh] = route_slot.emplace(address_key(n.route), routes.size());
    if (fresh) {
      routes.push_back(n.route);
      routed.emplace_back();
    }
    routed[it->second].push_back(&n);
  }
  for (std::size_t r = 0; r < routes.size(); ++r) {
    address_line line(out, route_head(routes[r]));
    for (const nodecfg* n : routed[r]) line.add(n->addr);
  }
}

// Where each node is first named by the lines below, in the order written:
// a number that grows from line to line and along a line.
std::vector<std::size_t> first_named(const tosser_config& c) {
  constexpr std::size_t unnamed = static_cast<std::size_t>(-1);
  std::vector<std::size_t> first(c.nodecfgs.size(), unnamed);
  std::size_t next = 0;
  auto name = [&](std::size_t j) {
    if (first[j] == unnamed) first[j] = next;
    ++next;
  };
  auto name_where = [&](auto named) {
    for (std::size_t j = 0; j < c.nodecfgs.size(); ++j)
      if (named(c.nodecfgs[j])) name(j);
  };
  for (const mail_status_group& g : mail_status_groups) name_where([&](const nodecfg& n) { return (n.attr & g.bit) != 0; });
  name_where([](const nodecfg& n) { return n.pktpwd[0] != '\0'; });
  name_where([](const nodecfg& n) { return n.pkttype != PKT_TYPE_2PLUS; });
  const std::size_t programs = c.arcdefs.size();
  for (std::size_t i = 0; i < programs; ++i) name_where([&](const nodecfg& n) { return n.arctype == i; });
  name_where([&](const nodecfg& n) { return n.arctype >= programs && (programs > 0 || !named_elsewhere(n)); });
  name_where([](const nodecfg& n) { return n.password[0] != '\0'; });
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> routed;
  std::vector<std::uint64_t> routes;
  for (std::size_t j = 0; j < c.nodecfgs.size(); ++j) {
    if (c.nodecfgs[j].route.zone == 0) continue;
    auto [it, fresh] = routed.try_emplace(address_key(c.nodecfgs[j].route));
    if (fresh) routes.push_back(it->first);
    it->second.push_back(j);
  }
  for (std::uint64_t r : routes)
    for (std::size_t j : routed[r]) name(j);
  return first;
}

// Node records with ALL parts that cover the same nodes are tried by the
// tosser in table order, and the reader makes them in the order the file
// first names them. Where the lines below would name such records in
// another order, a line before them names each of those records, in table
// order, with its own packet type, which changes nothing else.
void add_wildcard_order_lines(std::string& out, const tosser_config& c) {
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> kinds;
  for (std::size_t j = 0; j < c.nodecfgs.size(); ++j)
    if (const std::uint64_t k = wildcard_class(c.nodecfgs[j].addr); k != 0) kinds[k].push_back(j);
  if (kinds.size() == 0) return;
  std::vector<std::size_t> first;
  std::vector<bool> to_name(c.nodecfgs.size(), false);
  bool any = false;
  for (const auto& [k, records] : kinds) {
    if (records.size() < 2) continue;
    if (first.empty()) first = first_named(c);
    for (std::size_t i = 1; i < records.size(); ++i) {
      if (first[records[i - 1]] < first[records[i]]) continue;
      for (std::size_t j : records) to_name[j] = true;
      any = true;
      break;
    }
  }
  if (!any) return;
  for (std::uint16_t type : {PKT_TYPE_2PLUS, PKT_TYPE_2_2, PKT_TYPE_2}) {
    address_line line(out, std::string("PKTTYPE ") + packet_type_name(type));
    for (std::size_t j = 0; j < c.nodecfgs.size(); ++j)
      if (to_name[j] && packet_type_as_read_back(c.nodecfgs[j].pkttype) == type) line.add(c.nodecfgs[j].addr);
  }
}

// The lines of the tables after the settings of one line, in the order
// written: cfg_text writes them so, and writer_rank counts in this order.
struct table_writer {
  const char* keyword;
  void (*add)(std::string& out, const tosser_config& c);
};
constexpr table_writer table_writers[] = {
    {"SEND_NOTIFY", add_status_line<0>}, {"HOLD", add_status_line<1>},   {"DIRECT", add_status_line<2>},
    {"CRASH", add_status_line<3>},       {"PASSIVE", add_status_line<4>}, {"PKTPWD", add_pktpwd_lines},
    {"PKTTYPE", add_pkttype_lines},      {"PACKER", add_packers},         {"USEPACKER", add_usepacker_lines},
    {"ECHOLIST", add_echolists},         {"AREAFIX", add_areafix_lines},  {"ROUTE_TO", add_route_lines},
};

constexpr bool same_keyword(const char* a, const char* b) {
  for (; *a && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}
// Each status line is written for the group that bears its keyword.
static_assert([] {
  for (std::size_t g = 0; g < std::size(mail_status_groups); ++g)
    if (!same_keyword(table_writers[g].keyword, mail_status_groups[g].keyword)) return false;
  return true;
}());

}  // namespace

// A hexadecimal mask is read into a signed 32-bit value, so one with the
// top bit set would come back as 7FFFFFFF, every item on. The top bit has
// no item: dropping it writes the mask in the one form that brings every
// item back as it was.
std::uint32_t log_mask_as_written(std::uint32_t mask) { return mask == LOG_ALL ? mask : mask & 0x7FFFFFFFu; }


std::string echolist_line(const echolist& list) {
  std::string line;
  add_echolist_line(line, list);
  line.resize(line.size() - 2);
  return line;
}

std::string areafix_line(const nodecfg& node) {
  if (!node.password[0]) return {};
  std::string line;
  add_areafix_line(line, node);
  line.resize(line.size() - 2);
  return line;
}

std::string cfg_text(const tosser_config& c) {
  std::string out;
  out.reserve(256 + c.nodecfgs.size() * 160);
  add_settings(out, c);
  add_wildcard_order_lines(out, c);
  for (const table_writer& t : table_writers) t.add(out, c);
  return out;
}

std::string cfg_text() { return cfg_text(tosser_cfg); }

std::uint64_t wildcard_class(const fido_addr& a) {
  fido_addr c = a;
  if (c.zone == ADDR_ALL) c.net = ADDR_ALL;
  if (c.net == ADDR_ALL) c.node = ADDR_ALL;
  if (c.node == ADDR_ALL) c.point = ADDR_ALL;
  return c.point == ADDR_ALL ? address_key(c) : 0;
}

std::span<const setting_writer> setting_lines() { return setting_writers; }

int writer_rank(const char* keyword) {
  // The settings of one line, then the lines of the tables, in the order written.
  int rank = 0;
  for (const setting_writer& w : setting_writers) {
    if (std::strcmp(w.keyword, keyword) == 0) return rank;
    ++rank;
  }
  for (const table_writer& t : table_writers) {
    if (std::strcmp(t.keyword, keyword) == 0) return rank;
    ++rank;
  }
  return -1;
}

const char* packet_type_name(std::uint16_t type) {
  if (type == PKT_TYPE_2) return "2";
  if (type == PKT_TYPE_2_2) return "2.2";
  return "2+";
}

const char* packet_type_word(std::uint16_t type) { return type == PKT_TYPE_2_2 ? "2.2" : "2"; }

std::uint16_t packet_type_as_read_back(std::uint16_t type) {
  return type == PKT_TYPE_2PLUS ? PKT_TYPE_2PLUS : type == PKT_TYPE_2_2 ? PKT_TYPE_2_2 : PKT_TYPE_2;
}

std::string pktpwd_line(const nodecfg& n) {
  if (!n.pktpwd[0]) return {};
  std::string line;
  add_words(line, {"PKTPWD", written_addr(n.addr), n.pktpwd});
  return line;
}

std::string pkttype_line(const nodecfg& n) {
  if (n.pkttype == PKT_TYPE_2PLUS) return {};
  std::string line;
  add_words(line, {"PKTTYPE", packet_type_word(n.pkttype), written_addr(n.addr)});
  return line;
}

std::string packer_head_line(const arcdef& a) {
  std::string line;
  add(line, "PACKER %s %u %s", a.name, unsigned{a.offset}, a.hexid);
  return line;
}

std::string pack_line(const arcdef& a) { return std::string("  PACK ") + a.pack; }
std::string unpack_line(const arcdef& a) { return std::string("  UNPACK ") + a.unpack; }

std::string packer_block(const arcdef& a, std::string_view eol) {
  std::string block = packer_head_line(a);
  for (const std::string& line : {pack_line(a), unpack_line(a), std::string("END")}) block.append(eol).append(line);
  return block;
}

std::string usepacker_head(const char* name) {
  std::string head;
  add(head, "%-10s %s", "USEPACKER", name);
  return head;
}

std::string route_head(const fido_addr& route) {
  std::string head;
  add(head, "%-10s %s", "ROUTE_TO", written_addr(route));
  return head;
}
