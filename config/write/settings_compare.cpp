// Comparing two records setting by setting, as the tosser uses them: what a
// save must give back when the file it wrote is read again.
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "config/config.h"
#include "config/write/settings_compare.h"
#include "config/write/writer_lines.h"

namespace {

// Collects the report one line per setting that differs; settings that match add nothing, so an
// empty result means the two records agree.
class differences {
 public:
  template <typename T>
  void check(const std::string& what, const T& held, const T& read) {
    if (held == read) return;
    // For example, a packet size held as 256000 and read as 128000 adds "pktsize: held 256000,
    // read 128000".
    out_ += what + ": held " + text_of(held) + ", read " + text_of(read) + '\n';
  }
  void text(const std::string& what, const char* held, const char* read) {
    // The C strings become std::string before the comparison, so the text is compared, not the
    // pointers; the quotes make leading or trailing blanks visible in the report.
    check(what, std::string("\"") + held + '"', std::string("\"") + read + '"');
  }
  void note(const std::string& line) { out_ += line + '\n'; }
  std::string str() const { return out_; }

 private:
  // Plain strings, no string streams: those set up the C++ locale, which
  // costs the program resident memory it has no other use for.
  static std::string text_of(const std::string& s) { return s; }
  template <typename T>
  static std::string text_of(T number) { return std::to_string(number); }
  std::string out_;
};

std::string addr_text(const fido_addr& a) { return format_addr(a); }

// The reader ends a directory in a backslash; an empty one is not written.
std::string directory(const char* text) {
  std::string d = text;
  // "C:\IN" is compared as "C:\IN\"; a text already ending in a backslash, or an empty one, is
  // left as it is.
  if (!d.empty() && d.back() != '\\') d += '\\';
  return d;
}

std::uint32_t log_mask_to_compare(std::uint32_t held, std::uint32_t read) {
  // When the read mask is one of the two accepted forms, the read value is compared with itself
  // and nothing is reported. Otherwise the held side shows the written form: held FFFFFFF0 reads
  // as 7FFFFFF0 when its line was rewritten.
  return log_mask_reads_as_held(held, read) ? read : log_mask_as_written(held);
}

// The program a node uses as the menus show it: an index, or none.
long program_of(const nodecfg& n, std::size_t programs) { return n.arctype < programs ? long{n.arctype} : -1; }

void compare_settings(differences& d, const tosser_config& h, const tosser_config& r) {
  // Only the held directories get the backslash added; the read ones are compared as the reader
  // left them.
  d.text("inbound", directory(h.inbound).c_str(), r.inbound);
  d.text("secure_inbound", directory(h.secure_inbound).c_str(), r.secure_inbound);
  d.text("outbound", directory(h.outbound).c_str(), r.outbound);
  d.text("areafile", h.areafile, r.areafile);
  d.text("logfile", h.logfile, r.logfile);
  d.check("pktsize", h.pktsize, r.pktsize);
  d.check("arcsize", h.arcsize, r.arcsize);
  d.check("log_mask", log_mask_to_compare(h.log_mask, r.log_mask), r.log_mask);
  d.check("notify", h.notify, r.notify);
  // Both sides are widened to unsigned so they are compared and printed as numbers.
  d.check("swap", unsigned{h.swap}, unsigned{r.swap});
  d.check("misc", h.misc, r.misc);
}

// A table kept in order: its count, then record by record.
template <class T, class F>
void compare_in_order(differences& d, const char* what, const std::vector<T>& h, const std::vector<T>& r, F compare) {
  // A difference in count is reported once; records are then compared pairwise only up to the
  // shorter table, with labels such as "archive program 0 name".
  d.check(std::string(what) + " count", h.size(), r.size());
  for (std::size_t i = 0; i < h.size() && i < r.size(); ++i) compare(std::string(what) + " " + std::to_string(i) + " ", h[i], r[i]);
}

void compare_programs(differences& d, const tosser_config& h, const tosser_config& r) {
  compare_in_order(d, "archive program", h.arcdefs, r.arcdefs, [&](const std::string& at, const arcdef& x, const arcdef& y) {
    d.text(at + "name", x.name, y.name);
    d.text(at + "hexid", x.hexid, y.hexid);
    d.text(at + "pack", x.pack, y.pack);
    d.text(at + "unpack", x.unpack, y.unpack);
    d.check(at + "offset", x.offset, y.offset);
  });
}

// The quick test of every node; the report is built only for one that differs.
bool same_node(const nodecfg& x, const nodecfg& y, std::size_t held_programs, std::size_t read_programs) {
  // These are the fields that compare_nodes reports. An index past the end of its own program
  // table counts as -1 on either side, so two out-of-range indices match.
  return x.route == y.route && program_of(x, held_programs) == program_of(y, read_programs) &&
         x.pkttype == y.pkttype && x.attr == y.attr && std::strcmp(x.password, y.password) == 0 &&
         std::strcmp(x.pktpwd, y.pktpwd) == 0 && same_flags(x.flags, y.flags);
}

void compare_nodes(differences& d, const tosser_config& h, const tosser_config& r) {
  d.check("node count", h.nodecfgs.size(), r.nodecfgs.size());
  std::unordered_map<std::uint64_t, const nodecfg*> read_nodes;
  read_nodes.reserve(r.nodecfgs.size());
  // If two read records share an address, the later one takes the slot.
  for (const nodecfg& n : r.nodecfgs) read_nodes[address_key(n.addr)] = &n;
  for (const nodecfg& x : h.nodecfgs) {
    const auto found = read_nodes.find(address_key(x.addr));
    const nodecfg* y = found == read_nodes.end() ? nullptr : found->second;
    // A matching node is skipped before its address text is built, which keeps the comparison
    // cheap on large node tables.
    if (y && same_node(x, *y, h.arcdefs.size(), r.arcdefs.size())) continue;
    const std::string at = "node " + addr_text(x.addr) + " ";  // only for a node that differs
    // A held node with no read record at its address gives one note and no field lines. Read nodes
    // that have no held counterpart show up only in the node count.
    if (!y) {
      d.note(at + "is missing");
      continue;
    }
    d.check(at + "route", addr_text(x.route), addr_text(y->route));
    d.check(at + "archive program", program_of(x, h.arcdefs.size()), program_of(*y, r.arcdefs.size()));
    d.check(at + "pkttype", x.pkttype, y->pkttype);
    d.check(at + "attr", x.attr, y->attr);
    d.text(at + "password", x.password, y->password);
    d.text(at + "pktpwd", x.pktpwd, y->pktpwd);
    d.check(at + "flags", flags_text(x.flags), flags_text(y->flags));
  }
}

void compare_echolists(differences& d, const tosser_config& h, const tosser_config& r) {
  compare_in_order(d, "echo list", h.echolists, r.echolists, [&](const std::string& at, const echolist& x, const echolist& y) {
    d.text(at + "path", x.path, y.path);
    d.check(at + "misc", x.misc, y.misc);
    d.check(at + "hub", addr_text(x.hub), addr_text(y.hub));
    d.text(at + "password", x.password, y.password);
    d.check(at + "flags", flags_text(x.flags), flags_text(y.flags));
  });
}

}  // namespace

// True when the read mask equals the held mask, or equals the form the writer gives it.
bool log_mask_reads_as_held(std::uint32_t held, std::uint32_t read) { return read == held || read == log_mask_as_written(held); }

bool same_flags(const std::vector<areafix_flag>& a, const std::vector<areafix_flag>& b) {
  // Order counts: the same flags listed in another order are reported as a difference.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::strcmp(a[i].text, b[i].text) != 0) return false;
  return true;
}

std::string flags_text(const std::vector<areafix_flag>& flags) {
  std::string out;
  // Flags are joined by single blanks, so none gives "[]" and A, B gives "[A B]".
  for (const areafix_flag& f : flags) out += std::string(out.empty() ? "" : " ") + f.text;
  return "[" + out + "]";
}

std::string settings_differences(const tosser_config& held, const tosser_config& read) {
  // The report lists one-line settings first, then archive programs, nodes and echo lists, in that
  // order.
  differences d;
  compare_settings(d, held, read);
  compare_programs(d, held, read);
  compare_nodes(d, held, read);
  compare_echolists(d, held, read);
  return d.str();
}
