// A save of a file as a sysop writes it by hand. Random settings (made by
// the menus' own functions) are written out with comments, blank lines,
// unknown keywords, FAST_OPEN, odd spacing and letter case, LF or CR LF
// ends, group lines split over several lines, repeated keywords and lines
// in any order the reader allows, numbers, masks and addresses in the
// reader's odd forms (signs, leading zeros, wrapped, negative and
// saturating values, 0x, ALL in any case or as -1, net/node for zone 1),
// lines of one value followed by more after a bare CR, and USEPACKER lines
// naming a program the file lacks (which the edits may then define); the file is read, edited at random, and
// the text a save would write must:
//   (a) read back as the settings held,
//   (b) hold, byte for byte and in their order, every line of the file
//       whose meaning the edits did not change,
//   (c) for a file in the writer's form, be the writer's text,
//   (d) give records that cover the same nodes (2:ALL/7 and 2:ALL) in the
//       order held, the order the tosser matches them in.
// Words after a keyword are sometimes apart by other blanks than spaces
// (a form feed), and a file may end inside a PACKER block without END.
// Seeds are fixed. KELPSET_PATCH_CASES sets the number of cases (default
// 1000); KELPSET_PATCH_SEED runs that one case alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/config.h"
#include "config/config_internal.h"
#include "config/read/settings_of_text.h"
#include "config/write/patch.h"
#include "config/write/settings_compare.h"
#include "config/write/writer_lines.h"
#include "config/edit/record_edits.h"
#include "tests/support/config_compare.h"
#include "tests/support/random_edits.h"
#include "tests/support/scratch_files.h"

namespace {

using namespace cfgtest;

// ---- what each line of a generated file gives -------------------------------

enum class owner { inert, setting, status, usepacker, pkttype, route, pktpwd, areafix, echolist, block_head,
                   block_pack, block_unpack, block_line };

struct owned_line {
  std::string text;  // without its line end
  owner kind = owner::inert;
  std::string keyword;           // setting, status; usepacker: the program name as written
  std::vector<fido_addr> nodes;  // the nodes the line names
  std::size_t record = 0;        // program (usepacker: ARCTYPE_NONE for NONE), list, block
  std::uint16_t type = 0;        // pkttype
  fido_addr route{};
};

using chunk = std::vector<owned_line>;

std::string mixed_case(rng_t& rng, std::string keyword) {
  for (char& c : keyword)
    if (chance(rng, 30) && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return keyword;
}

std::string blanks(rng_t& rng) { return std::string(static_cast<std::size_t>(1 + (chance(rng, 30) ? pick(rng, 3) : 0)), ' '); }

// Blanks between two words after the keyword: any character the reader
// takes as a blank (codes 1 to 32 but tab, which ends the line, and the line ends).
std::string any_blanks(rng_t& rng) {
  static const char* odd[] = {"\f", "\v", "\x01", " \f", "\x1f "};
  return chance(rng, 15) ? odd[pick(rng, 5)] : blanks(rng);
}

// A writer's line with its keyword in any case and any spacing after it,
// sometimes with a note after a tab, as long as it stays within a line.
std::string hand_written(rng_t& rng, const std::string& line) {
  const std::size_t blank = line.find(' ');
  std::string text = line;
  if (blank != std::string::npos) {
    const std::size_t rest = line.find_first_not_of(' ', blank);
    text = mixed_case(rng, line.substr(0, blank)) + blanks(rng) + (rest == std::string::npos ? "" : line.substr(rest));
  } else {
    text = mixed_case(rng, line);
  }
  if (chance(rng, 10)) text += "\t; noted";
  return text.size() <= MAX_LINE ? text : line;
}

owned_line inert(std::string text) { return {std::move(text), owner::inert, {}, {}, 0, 0, {}}; }

owned_line any_inert(rng_t& rng) {
  static const char* texts[] = {"; a comment", ";", "", "   ", "NEWSETTING 42", "X_FEATURE on", "FAST_OPEN",
                                "  ; indented comment", "PACK outside", "END"};
  return inert(texts[pick(rng, 10)]);
}

// ---- the reader's odd forms -------------------------------------------------
// Other spellings the reader reads as the same value: signs, leading zeros,
// wrapped and negative numbers, 0x prefixes, saturating masks, short and
// signed addresses, ALL in any case.

std::string odd_number16(rng_t& rng, std::uint16_t v) {
  switch (pick(rng, 4)) {
    case 0: return "+" + std::to_string(v);
    case 1: return "000" + std::to_string(v);
    case 2: return std::to_string(v + 65536ull * static_cast<unsigned>(1 + pick(rng, 1000)));  // wraps
    default: return "-" + std::to_string(65536u - v);
  }
}

std::string odd_number32(rng_t& rng, std::uint32_t v) {
  switch (pick(rng, 4)) {
    case 0: return "+" + std::to_string(v);
    case 1: {
      const std::string digits = std::to_string(v);
      return std::string(digits.size() < 9 ? 9 - digits.size() : 1, '0') + digits;  // nine digits or more
    }
    case 2: return std::to_string(v + (1ull << 32) * static_cast<unsigned>(1 + pick(rng, 1000)));  // wraps
    default: return "-" + std::to_string((1ull << 32) - v);
  }
}

std::string hex(std::uint64_t v, bool lower) {
  char text[24];
  std::snprintf(text, sizeof text, lower ? "%llx" : "%llX", static_cast<unsigned long long>(v));
  return text;
}

// A mask word the reader reads as mask (one the writer puts as hex digits).
std::string odd_mask(rng_t& rng, std::uint32_t mask) {
  const bool lower = chance(rng, 50);
  if (mask & 0x80000000u) {  // only a negative number gives the top bit
    const std::string prefix = chance(rng, 50) ? "0x" : "";
    if (mask == 0x80000000u && chance(rng, 50)) return "-" + prefix + hex(0x800000000ull + pick(rng, 1000), lower);  // saturates
    return "-" + prefix + hex(0x100000000ull - mask, lower);
  }
  if (mask == 0x7FFFFFFFu && chance(rng, 50))  // every value past the signed range saturates to it
    return chance(rng, 50) ? "FFFFFFFF" : "123456789";
  switch (pick(rng, 3)) {
    case 0: return (chance(rng, 50) ? "0x" : "0X") + hex(mask, lower);
    case 1: return "+" + hex(mask, lower);
    default: return "0" + hex(mask, lower) + (chance(rng, 50) ? "" : "");
  }
}

// The value word of a setting's line in another form, sometimes.
std::string odd_setting(rng_t& rng, const char* keyword, const std::string& line, const tosser_config& c) {
  if (!chance(rng, 40)) return line;
  const std::string k = keyword;
  if (k == "NOTIFY") return k + " " + odd_number16(rng, c.notify);
  if (k == "PKTSIZE") return k + " " + odd_number32(rng, c.pktsize);
  if (k == "ARCSIZE") return k + " " + odd_number32(rng, c.arcsize);
  if (k == "LOG") {
    if (c.log_mask == LOG_ALL) return chance(rng, 50) ? "LOG all" : "LOG -1";
    if (c.log_mask == LOG_NONE) return chance(rng, 50) ? "LOG none" : "LOG 0x0";
    return k + " " + odd_mask(rng, c.log_mask);
  }
  return line;
}

// A part of an address in another spelling: ALL in any case or as -1, a
// number signed, with leading zeros or wrapped.
std::string odd_part(rng_t& rng, const std::string& part) {
  if (part == "ALL") {
    switch (pick(rng, 3)) {
      case 0: return "all";
      case 1: return "All";
      default: return "-1";
    }
  }
  const unsigned n = static_cast<unsigned>(std::stoul(part));
  switch (pick(rng, 4)) {
    case 0: return "+" + part;
    case 1: return "00" + part;
    case 2: return std::to_string(n + 65536u);
    default: return part;
  }
}

// An address word the reader reads as a, sometimes in another spelling,
// sometimes short (net/node for zone 1).
std::string odd_addr(rng_t& rng, const fido_addr& a) {
  const std::string written = written_addr(a);
  if (!chance(rng, 40)) return written;
  if (written == "ALL") return chance(rng, 50) ? "all" : "aLL";
  std::string out, part;
  std::vector<std::string> parts;
  std::string separators;
  for (char c : written) {
    if (c == ':' || c == '/' || c == '.') {
      parts.push_back(part);
      separators += c;
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  // Zone 1 may go unwritten when the net is a number; zone 0 reads as 1.
  const bool short_form = separators.size() >= 2 && separators.substr(0, 2) == ":/" && parts[0] == "1" &&
                          parts[1] != "ALL" && chance(rng, 40);
  // Without a '/', the leading number is the node too: it keeps its value.
  const bool zone_is_node = separators.find('/') == std::string::npos;
  for (std::size_t i = short_form ? 1 : 0; i < parts.size(); ++i) {
    if (i == 0 && parts[0] == "1" && !zone_is_node && chance(rng, 20))
      out += "0";
    else if (i == 0 && parts[0] == "1" && !zone_is_node && chance(rng, 20))
      out += "65536";  // wraps to 0, which reads as 1
    else
      out += odd_part(rng, parts[i]);
    if (i < separators.size()) out += separators[i];
  }
  return out;
}

// The address word of a node's own line in another spelling, while it fits.
std::string with_odd_addr(rng_t& rng, const std::string& line, const fido_addr& a) {
  const std::string written = written_addr(a);
  const std::size_t at = line.find(" " + written + " ");
  if (at == std::string::npos) return line;
  std::string odd = line;
  odd.replace(at + 1, written.size(), odd_addr(rng, a));
  return odd.size() <= MAX_LINE ? odd : line;
}

// Nodes split over lines of a few each, each line headed by `head`.
void list_lines(rng_t& rng, std::vector<chunk>& out, const std::string& head, const std::vector<const nodecfg*>& nodes,
                owned_line pattern) {
  for (std::size_t at = 0; at < nodes.size();) {
    const std::size_t take = std::min<std::size_t>(nodes.size() - at, 1 + pick(rng, 5));
    owned_line line = pattern;
    line.text = mixed_case(rng, head);
    for (std::size_t i = at; i < at + take; ++i) {
      // The keyword ends at a space; the words after it at any blank.
      line.text += (i == at && pattern.kind == owner::status ? blanks(rng) : any_blanks(rng)) + odd_addr(rng, nodes[i]->addr);
      line.nodes.push_back(nodes[i]->addr);
    }
    at += take;
    out.push_back({line});
  }
}

// A program name no program of the file has; the edits sometimes define it.
constexpr const char* undefined_program = "ZZUNDEF";

// Whether no program takes the USEPACKER name word (a program's name begins it,
// case ignored), nor is begun by it.
bool name_free(const tosser_config& c, const char* word) {
  for (const arcdef& a : c.arcdefs) {
    const std::size_t n = std::strlen(a.name), w = std::strlen(word);
    if (same_text_n(word, a.name, n) || (w <= n && same_text_n(word, a.name, w))) return false;
  }
  return true;
}

bool named_elsewhere(const nodecfg& n) {
  return n.attr != 0 || n.pktpwd[0] || n.pkttype != PKT_TYPE_2PLUS || n.password[0] || n.route.zone != 0;
}

void settings_chunks(rng_t& rng, const tosser_config& c, std::vector<chunk>& out) {
  for (const setting_writer& w : setting_lines()) {
    const std::string line = w.line(c);
    if (line.empty()) continue;
    owned_line owned{hand_written(rng, odd_setting(rng, w.keyword, line, c)), owner::setting, w.keyword, {}, 0, 0, {}};
    chunk ch;
    // Lines after a bare CR, which the reader passes over after a value (a
    // keyword alone would take them into its word: the keyword ends at a space).
    if (line.find(' ') != std::string::npos && chance(rng, 8) && owned.text.size() + 12 <= MAX_LINE)
      owned.text += chance(rng, 50) ? "\rHOLD 9:9/9" : "\r; old\r";
    if (chance(rng, 10)) {  // an earlier line of the same keyword, which the later one overrides
      owned_line earlier = owned;
      earlier.text = std::string(w.keyword) + " " + (std::strcmp(w.keyword, "LOG") == 0 ? "NONE" : "7");
      if (std::strcmp(w.keyword, "NOSWAP") != 0 && line.find(' ') != std::string::npos) ch.push_back(earlier);
    }
    ch.push_back(owned);
    out.push_back(ch);
  }
}

void node_chunks(rng_t& rng, const tosser_config& c, std::vector<chunk>& out, std::vector<chunk>& usepacker) {
  for (const mail_status_group& g : mail_status_groups) {
    std::vector<const nodecfg*> nodes;
    for (const nodecfg& n : c.nodecfgs)
      if (n.attr & g.bit) nodes.push_back(&n);
    list_lines(rng, out, g.keyword, nodes, {"", owner::status, g.keyword, {}, 0, 0, {}});
  }
  for (const nodecfg& n : c.nodecfgs) {
    if (n.pktpwd[0])
      out.push_back({{hand_written(rng, with_odd_addr(rng, pktpwd_line(n), n.addr)), owner::pktpwd, {}, {n.addr}, 0, 0, {}}});
    if (n.password[0])
      out.push_back({{hand_written(rng, with_odd_addr(rng, areafix_line(n), n.addr)), owner::areafix, {}, {n.addr}, 0, 0, {}}});
  }
  for (std::uint16_t type : {PKT_TYPE_2_2, PKT_TYPE_2}) {
    std::vector<const nodecfg*> nodes;
    for (const nodecfg& n : c.nodecfgs)
      if (n.pkttype != PKT_TYPE_2PLUS && packet_type_as_read_back(n.pkttype) == type) nodes.push_back(&n);
    list_lines(rng, out, std::string("PKTTYPE ") + packet_type_word(type), nodes, {"", owner::pkttype, {}, {}, 0, type, {}});
  }
  std::vector<fido_addr> routes;
  for (const nodecfg& n : c.nodecfgs)
    if (n.route.zone != 0 && std::find(routes.begin(), routes.end(), n.route) == routes.end()) routes.push_back(n.route);
  for (const fido_addr& r : routes) {
    std::vector<const nodecfg*> nodes;
    for (const nodecfg& n : c.nodecfgs)
      if (n.route == r) nodes.push_back(&n);
    list_lines(rng, out, route_head(r), nodes, {"", owner::route, {}, {}, 0, 0, r});
  }
  // USEPACKER as the writer puts it, except that a node other lines name may
  // be left on none when it uses the first program.
  const std::size_t programs = c.arcdefs.size();
  std::vector<std::vector<const nodecfg*>> users(programs + 1);
  for (const nodecfg& n : c.nodecfgs) {
    if (n.arctype < programs) {
      if (!(n.arctype == 0 && named_elsewhere(n) && chance(rng, 30))) users[n.arctype].push_back(&n);
    } else if (n.arctype == ARCTYPE_NONE || programs > 0 || !named_elsewhere(n)) {
      users[programs].push_back(&n);
    }
  }
  // Nodes on none are sometimes listed under a name no program has, which
  // reads as none too.
  const char* none = name_free(c, undefined_program) && chance(rng, 30) ? undefined_program : "NONE";
  for (std::size_t i = 0; i <= programs; ++i) {
    const std::size_t program = i < programs ? i : ARCTYPE_NONE;
    const char* name = i < programs ? c.arcdefs[i].name : none;
    list_lines(rng, usepacker, usepacker_head(name), users[i], {"", owner::usepacker, name, {}, program, 0, {}});
  }
}

chunk block_of(rng_t& rng, const arcdef& a, std::size_t index) {
  chunk block;
  block.push_back({packer_head_line(a), owner::block_head, {}, {}, index, 0, {}});
  if (chance(rng, 20)) block.push_back({"; the block's own note", owner::block_line, {}, {}, index, 0, {}});
  std::string pack = pack_line(a), unpack = unpack_line(a);
  if (chance(rng, 30) && a.pack[0]) pack = "PACK " + std::string(a.pack);
  if (chance(rng, 30)) std::swap(pack, unpack);
  block.push_back({pack, pack.find("UNPACK") != std::string::npos ? owner::block_unpack : owner::block_pack, {}, {}, index, 0, {}});
  block.push_back({unpack, unpack.find("UNPACK") != std::string::npos ? owner::block_unpack : owner::block_pack, {}, {}, index, 0, {}});
  block.push_back({chance(rng, 20) ? "end" : "END", owner::block_line, {}, {}, index, 0, {}});
  return block;
}

// Chunks in any order, except that echo lists and programs keep theirs and
// USEPACKER lines come after the programs they name; comments and other
// lines the reader passes over anywhere between them.
std::vector<owned_line> hand_written_file(rng_t& rng, const tosser_config& c) {
  std::vector<chunk> free, lists, blocks, usepacker;
  settings_chunks(rng, c, free);
  node_chunks(rng, c, free, usepacker);
  for (const echolist& e : c.echolists)
    lists.push_back({{hand_written(rng, echolist_line(e)), owner::echolist, {}, {}, lists.size(), 0, {}}});
  for (std::size_t i = 0; i < c.arcdefs.size(); ++i) blocks.push_back(block_of(rng, c.arcdefs[i], i));
  std::shuffle(free.begin(), free.end(), rng);
  std::vector<owned_line> lines;
  std::size_t f = 0, l = 0, b = 0, u = 0;
  while (f < free.size() || l < lists.size() || b < blocks.size() || u < usepacker.size()) {
    if (chance(rng, 15)) lines.push_back(any_inert(rng));
    std::vector<int> ready;
    if (f < free.size()) ready.push_back(0);
    if (l < lists.size()) ready.push_back(1);
    if (b < blocks.size()) ready.push_back(2);
    if (b == blocks.size() && u < usepacker.size()) ready.push_back(3);
    const int from = ready[static_cast<std::size_t>(pick(rng, static_cast<int>(ready.size())))];
    const chunk& next = from == 0 ? free[f++] : from == 1 ? lists[l++] : from == 2 ? blocks[b++] : usepacker[u++];
    lines.insert(lines.end(), next.begin(), next.end());
  }
  // A file may end inside a PACKER block: the reader needs no END there.
  if (!lines.empty() && lines.back().kind == owner::block_line && same_text(lines.back().text.c_str(), "END") && chance(rng, 40))
    lines.pop_back();
  return lines;
}

std::string text_of(const std::vector<owned_line>& lines, const std::string& eol) {
  std::string text;
  for (const owned_line& line : lines) text += line.text + eol;
  return text;
}

// ---- which lines must stay ------------------------------------------------

class meaning_check {
 public:
  // on_usepacker: the nodes a USEPACKER line of the file names.
  meaning_check(const tosser_config& was, const tosser_config& now, const std::vector<fido_addr>& on_usepacker)
      : was_(was), now_(now) {
    for (std::size_t i = 0; i < was.nodecfgs.size(); ++i) was_index_[key(was.nodecfgs[i].addr)] = i;
    for (const nodecfg& n : now.nodecfgs)
      if (n.origin != NOT_READ) now_of_was_[n.origin] = &n;
    std::unordered_map<std::uint64_t, bool> listed;
    for (const fido_addr& a : on_usepacker) listed[key(a)] = true;
    for (const nodecfg& n : now.nodecfgs) note_joins(n, listed.count(key(n.addr)) > 0);
  }

  // A line of a group that a node joins may take its address.
  void note_joins(const nodecfg& n, bool on_usepacker) {
    const nodecfg* w = n.origin != NOT_READ ? &was_.nodecfgs[n.origin] : nullptr;
    for (std::size_t g = 0; g < std::size(mail_status_groups); ++g)
      if ((n.attr & mail_status_groups[g].bit) && !(w && (w->attr & mail_status_groups[g].bit))) status_joined_[g] = true;
    if (n.route.zone != 0 && !(w && w->route == n.route)) route_joined_[key(n.route)] = true;
    if (!w || !on_usepacker || program_of_was(*w) != program_of_now(n)) program_joined_[program_of_now(n)] = true;
  }

  bool unchanged(const owned_line& line) const {
    switch (line.kind) {
      case owner::inert: return true;
      case owner::setting: return setting_unchanged(line.keyword);
      case owner::status: return !status_joined_[status_index(line.keyword)] && nodes_unchanged(line, [&](const nodecfg& w, const nodecfg& n) {
          const std::uint16_t bit = status_bit(line.keyword);
          return (w.attr & bit) && (n.attr & bit);
        });
      case owner::usepacker: return !newly_defined(line) && program_kept(line.record) && !program_joined_.count(line.record == ARCTYPE_NONE ? -1 : long(line.record)) && nodes_unchanged(line, [&](const nodecfg& w, const nodecfg& n) {
          return program_of_was(w) == program_of_now(n);
        });
      case owner::pkttype: return nodes_unchanged(line, [&](const nodecfg& w, const nodecfg& n) {
          return packet_type_as_read_back(w.pkttype) == packet_type_as_read_back(n.pkttype);
        });
      case owner::route: return !route_joined_.count(key(line.route)) && nodes_unchanged(line, [](const nodecfg& w, const nodecfg& n) { return w.route == n.route; });
      case owner::pktpwd: return nodes_unchanged(line, [](const nodecfg& w, const nodecfg& n) { return std::strcmp(w.pktpwd, n.pktpwd) == 0; });
      case owner::areafix: return nodes_unchanged(line, [](const nodecfg& w, const nodecfg& n) {
          return std::strcmp(w.password, n.password) == 0 && ::flags_text(w.flags) == ::flags_text(n.flags);
        });
      case owner::echolist: return list_unchanged(line.record);
      case owner::block_head: return program_same(line.record, [](const arcdef& w, const arcdef& n) { return packer_head_line(w) == packer_head_line(n); });
      case owner::block_pack: return program_same(line.record, [](const arcdef& w, const arcdef& n) { return std::strcmp(w.pack, n.pack) == 0; });
      case owner::block_unpack: return program_same(line.record, [](const arcdef& w, const arcdef& n) { return std::strcmp(w.unpack, n.unpack) == 0; });
      case owner::block_line: return program_same(line.record, [](const arcdef&, const arcdef&) { return true; });
    }
    return false;
  }

 private:
  static std::uint64_t key(const fido_addr& a) { return address_key(a); }
  static std::size_t status_index(const std::string& keyword) {
    for (std::size_t g = 0; g < std::size(mail_status_groups); ++g)
      if (keyword == mail_status_groups[g].keyword) return g;
    return 0;
  }
  static std::uint16_t status_bit(const std::string& keyword) {
    for (const mail_status_group& g : mail_status_groups)
      if (keyword == g.keyword) return g.bit;
    return 0;
  }
  bool setting_unchanged(const std::string& keyword) const {
    for (const setting_writer& w : setting_lines())
      if (keyword == w.keyword)
        return w.line(was_) == w.line(now_) && (keyword != "LOG" || log_mask_reads_as_held(now_.log_mask, was_.log_mask));
    return false;
  }
  template <class F>
  bool nodes_unchanged(const owned_line& line, F same) const {
    for (const fido_addr& a : line.nodes) {
      const auto i = was_index_.find(key(a));
      if (i == was_index_.end()) return false;
      const auto n = now_of_was_.find(i->second);
      if (n == now_of_was_.end() || !(n->second->addr == a) || !same(was_.nodecfgs[i->second], *n->second)) return false;
    }
    return true;
  }
  const arcdef* program_now(std::size_t was) const {
    for (const arcdef& a : now_.arcdefs)
      if (a.origin == was) return &a;
    return nullptr;
  }
  template <class F>
  bool program_same(std::size_t was, F same) const {
    const arcdef* now = program_now(was);
    return now && same(was_.arcdefs[was], *now);
  }
  // A line that named no program names one the edits defined.
  bool newly_defined(const owned_line& line) const {
    return line.record == ARCTYPE_NONE && name_free(was_, line.keyword.c_str()) && !name_free(now_, line.keyword.c_str());
  }
  bool program_kept(std::size_t was) const {
    if (was == ARCTYPE_NONE) return true;
    const arcdef* now = program_now(was);
    return now && std::strcmp(now->name, was_.arcdefs[was].name) == 0;
  }
  long program_of_was(const nodecfg& n) const { return n.arctype < was_.arcdefs.size() ? long{n.arctype} : -1; }
  long program_of_now(const nodecfg& n) const {
    if (n.arctype >= now_.arcdefs.size()) return -1;
    const std::uint32_t o = now_.arcdefs[n.arctype].origin;
    return o == NOT_READ ? -2 - long{n.arctype} : long{o};
  }
  bool list_unchanged(std::size_t was) const {
    for (const echolist& e : now_.echolists)
      if (e.origin == was) return echolist_line(e) == echolist_line(was_.echolists[was]);
    return false;
  }

  const tosser_config& was_;
  const tosser_config& now_;
  std::unordered_map<std::uint64_t, std::size_t> was_index_;
  std::unordered_map<std::uint32_t, const nodecfg*> now_of_was_;
  bool status_joined_[std::size(mail_status_groups)] = {};
  std::unordered_map<std::uint64_t, bool> route_joined_;
  std::unordered_map<long, bool> program_joined_;
};

std::vector<std::string> lines_with_ends(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t lf = text.find('\n', at);
    const std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// The first line that must stay and is missing, in order; "" when all are there.
std::string first_line_lost(const std::vector<owned_line>& file, const std::string& eol, const meaning_check& check,
                            const std::string& saved) {
  const std::vector<std::string> out = lines_with_ends(saved);
  std::size_t at = 0;
  for (const owned_line& line : file) {
    if (!check.unchanged(line)) continue;
    const std::string wanted = line.text + eol;
    while (at < out.size() && out[at] != wanted) ++at;
    if (at == out.size()) return line.text.empty() ? "(a blank line)" : line.text;
    ++at;
  }
  return {};
}

// ---- the order wildcards are matched in ----------------------------------------

// Records that cover the same nodes, in table order, by what they cover.
std::map<std::uint64_t, std::vector<std::uint64_t>> wildcard_order(const tosser_config& c) {
  std::map<std::uint64_t, std::vector<std::uint64_t>> order;
  for (const nodecfg& n : c.nodecfgs)
    if (const std::uint64_t k = wildcard_class(n.addr); k != 0) order[k].push_back(address_key(n.addr));
  return order;
}

// ---- one case ---------------------------------------------------------------

constexpr const char* odd_file =
    "HOLD ALL:2/3 1:ALL/7 1:2/ALL.5 3:ALL/ALL 2:3/4.ALL 2:ALL/7\n"
    "CRASH 2:ALL 1:ALL 1:2/ALL 3:ALL/9\n"
    "AREAFIX 1:2/ALL.5 PW A B\n"
    "ECHOLIST HUB 1:2/1 C:\\HUB.NA X\n"
    "ECHOLIST FORWARD 1:2/1 SECRET C:\\FWD.NA Y\n"
    "PACKER ZIP 0 504B\n  PACK pkzip -a\n  UNPACK pkunzip\nEND\n"
    "USEPACKER ZIP ALL:2/3\n";

struct outcome {
  bool generated = false;    // the hand-written file read as the settings it was made from
  bool writers_form = false;
  std::string saved;
  std::string problem;  // what went wrong; "" when nothing
};

void settings_from_edits(rng_t& rng) {
  const int start = pick(rng, 3);
  const std::string sample = e2e::read_file(KELPSET_SOURCE_DIR "/examples/KELPMAIL.CFG");
  read_cfg_text(start == 0 ? "" : start == 1 ? sample : odd_file);
  for (int n = pick(rng, 40); n > 0; --n) random_edit(rng);
  // Masks only a file gives: the top bit set by a negative number, or the
  // most a positive one can give.
  static const std::uint32_t file_masks[] = {0xFFFFFFF0u, 0x80000000u, 0x80000001u, 0xFFFFFFFEu, 0x7FFFFFFFu};
  if (chance(rng, 15)) tosser_cfg.log_mask = file_masks[pick(rng, 5)];
}

outcome run_case(std::uint32_t seed) {
  rng_t rng(seed);
  node_clipboard.reset();
  arcdef_clipboard.reset();
  echolist_clipboard.reset();
  settings_from_edits(rng);
  const tosser_config made = tosser_cfg;
  const bool writers_form = chance(rng, 15);
  const std::string eol = chance(rng, 50) ? "\r\n" : "\n";
  const std::vector<owned_line> lines = writers_form ? std::vector<owned_line>{} : hand_written_file(rng, made);
  const std::string file = writers_form ? cfg_text(made) : text_of(lines, eol);

  outcome out;
  read_cfg_text(file);
  out.generated = writers_form || settings_differences(made, tosser_cfg).empty();
  if (!out.generated) return out;
  const tosser_config was = tosser_cfg;
  out.writers_form = cfg_text(was) == file;
  for (int n = 1 + pick(rng, 30); n > 0; --n) random_edit(rng);
  if (chance(rng, 20) && name_free(tosser_cfg, undefined_program)) {  // the program a USEPACKER line named
    arcdef a{};
    std::strcpy(a.name, undefined_program);
    std::strcpy(a.hexid, "5A5A");
    insert_record(tosser_cfg.arcdefs, tosser_cfg.arcdefs.size(), a);
  }

  out.saved = patched_cfg_text(file, tosser_cfg);
  if (std::string d = settings_differences(tosser_cfg, settings_of_text(out.saved)); !d.empty())
    out.problem = "(a) it reads back otherwise:\n" + d;
  else if (!writers_form) {
    std::vector<fido_addr> on_usepacker;
    for (const owned_line& line : lines)
      if (line.kind == owner::usepacker) on_usepacker.insert(on_usepacker.end(), line.nodes.begin(), line.nodes.end());
    if (std::string lost = first_line_lost(lines, eol, meaning_check(was, tosser_cfg, on_usepacker), out.saved); !lost.empty())
      out.problem = "(b) a line whose meaning did not change is gone or moved: " + lost;
  }
  if (out.problem.empty() && wildcard_order(settings_of_text(out.saved)) != wildcard_order(tosser_cfg))
    out.problem = "(d) records that cover the same nodes are read back in another order";
  if (out.writers_form && out.problem.empty()) {
    cfg_as_read.known = true;
    cfg_as_read.bytes = file;
    const tosser_config now = tosser_cfg;
    tosser_cfg = was;
    remember_settings_as_read();
    tosser_cfg = now;
    if (text_to_save().text != cfg_text()) out.problem = "(c) a file in the writer's form is not saved as the writer's text";
  }
  return out;
}

TEST(PatchedSave, KeepsEveryUnchangedLineAndReadsBackAsHeld) {
  std::uint32_t first = 1, cases = env_number("KELPSET_PATCH_CASES", 1000);
  if (const std::uint32_t one = env_number("KELPSET_PATCH_SEED", 0)) first = one, cases = 1;
  std::uint32_t generated = 0, writers_form = 0;
  for (std::uint32_t seed = first; seed < first + cases; ++seed) {
    const outcome o = run_case(seed);
    generated += o.generated;
    writers_form += o.writers_form;
    if (o.problem.empty()) continue;
    ADD_FAILURE() << "seed " << seed << ": " << o.problem << "\nsaved text:\n" << o.saved;
    break;  // one case says enough; KELPSET_PATCH_SEED runs it again
  }
  // The generator makes files that read as it meant them, in both forms.
  EXPECT_GE(generated, cases * 9 / 10);
  if (cases >= 100) {
    EXPECT_GT(writers_form, cases / 20);
  }
  reset_tosser_cfg();
  cfg_as_read = {};
}

}  // namespace
