// Reading KELPMAIL.CFG into the record a reading is handed: the lines, the
// keywords and the settings that take a single value. Node keywords live in
// reader_nodes.cpp, archive programs and echo lists in reader_tables.cpp.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "config/config.h"
#include "config/config_internal.h"
#include "config/read/reader_findings.h"
#include "config/read/reader_trace.h"
#include "config/read/reader_words.h"
#include "platform/platform.h"
#include "vuko/vuko.h"

// check_alloc throws std::bad_alloc whenever this fault point's fails() reports true, so a
// caller's allocation-failure path runs as if memory had run out.
plat::fault_point cfg_alloc_fault;

// ---- lines -----------------------------------------------------------------

line_reader::~line_reader() { std::free(buffer_); }

// Hands out each line in pieces of at most MAX_LINE characters, reading a new line with getline
// only once the last piece of the previous one is used up. It returns false at end of input or on
// a read error. For example, a line of MAX_LINE + 10 characters gives a piece of MAX_LINE, then a
// piece of 10 with continued() true.
bool line_reader::next(std::string& piece) {
  if (pos_ >= line_.size()) {
    ssize_t n = getline(&buffer_, &capacity_, in_);
    if (n < 0) return false;
    std::size_t len = static_cast<std::size_t>(n);
    // A trailing "\n" is dropped, then a "\r" before it, so LF and CRLF files read alike; a last
    // line without a newline is kept whole.
    if (len > 0 && buffer_[len - 1] == '\n') {
      --len;
      if (len > 0 && buffer_[len - 1] == '\r') --len;
    }
    line_.assign(buffer_, len);
    pos_ = 0;
    // reading_line is the line number the findings are filed under, counted from 1.
    reading_line = ++number_;
    if (len > MAX_LINE)
      note_finding(finding_kind::long_line, "line of %zu characters: the reader takes %zu at a time, the rest as lines of their own",
                   len, MAX_LINE);
    // An empty line is handed out as one empty piece rather than skipped, so read_line sees it and
    // notes it as blank.
    if (line_.empty()) {
      continued_ = false;
      piece.clear();  // an empty line is still a line
      note_piece(line_, 0, piece.data());
      trace_piece(trace_, number_, 0, 0, piece.data());
      return true;
    }
  }
  // Every piece after the first of a long line is a continuation; read_line then reads it as a
  // line of its own and notes its tail.
  continued_ = pos_ > 0;
  piece.assign(line_, pos_, MAX_LINE);
  note_piece(line_, pos_, piece.data());
  trace_piece(trace_, number_, pos_, piece.size(), piece.data());
  // Once pos_ reaches the line's size, the next call reads a new line.
  pos_ += piece.size();
  return true;
}

// Copies the word at p, cut to max characters, and ends it with a NUL, so field must hold max + 1
// characters.
void copy_word(char* field, const char* p, std::size_t max) {
  std::size_t n = word_length(p);
  if (n > max) n = max;
  std::memcpy(field, p, n);
  field[n] = '\0';
}

// Prints format with the two numbers and ends the program through plat::exit_program(1).
void allocation_failed(const char* format, unsigned first, unsigned second) {
  std::printf(format, first, second);
  std::fflush(stdout);
  plat::exit_program(1);
}

void check_alloc() {
  if (cfg_alloc_fault.fails()) throw std::bad_alloc();
}

// ---- single-value keywords ---------------------------------------------------

namespace {

// NOTIFY takes a 16-bit number. Words that do not read back as that number, and any words after
// it, are noted.
void read_notify(tosser_config& cfg, const char* args) {
  cfg.notify = read_number16(args);
  note_number("NOTIFY", args, cfg.notify);
  note_extra_words("NOTIFY", next_word(args));
}

// A hexadecimal mask as strtol reads it into 32 bits: sign, optional 0x,
// digits; values beyond the signed range saturate.
std::uint32_t read_hex_mask(const char* p) {
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  // 0x is skipped only when a hex digit follows it, so "0x" alone reads as the 0 before the x.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2]))) p += 2;
  std::uint64_t value = 0;
  for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p) {
    int c = static_cast<unsigned char>(*p);
    int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value * 16 + static_cast<unsigned>(digit);
    // Capping keeps the 64-bit value from overflowing on a long run of digits. For example,
    // "FFFFFFFF" ends at 0x80000001 and returns 0x7FFFFFFF.
    if (value > 0x80000000u) value = 0x80000001u;  // out of range either way; keep it from growing
  }
  if (!negative) return value > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<std::uint32_t>(value);
  // A negative value within range is negated in 32 bits, so "-10" gives 0xFFFFFFF0.
  return value > 0x80000000u ? 0x80000000u : static_cast<std::uint32_t>(0u - static_cast<std::uint32_t>(value));
}

// A hex mask is read as written when it is one to eight hex digits (after
// an optional sign and 0x) of a value the tosser holds.
void note_log_mask(const char* word, std::uint32_t mask) {
  if (!cfg_findings) return;
  // An empty word reaches the hex reading as zero digits, which gives 0.
  if (*word == '\0') return note_finding(finding_kind::changed, "LOG without a mask is read as NONE");
  const char* p = word;
  if (*p == '+') ++p;
  // Only a + sign counts as written, so "-1" is noted as read as FFFFFFFF.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
  const std::size_t digits = word_length(p);
  bool plain = digits >= 1 && digits <= 8;
  std::uint64_t written = 0;
  for (std::size_t i = 0; plain && i < digits; ++i) {
    plain = std::isxdigit(static_cast<unsigned char>(p[i])) != 0;
    // The value accumulated after a non-hex character is meaningless, but by then plain is false
    // and the value is never compared.
    written = written * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(p[i])) ? p[i] - '0' : (p[i] | 0x20) - 'a' + 10);
  }
  if (!plain || written != mask)
    note_finding(finding_kind::changed, "LOG %s is read as %08X", quoted_word(word).c_str(), static_cast<unsigned>(mask));
}

void read_log(tosser_config& cfg, const char* args) {
  char word[16];
  copy_word(word, args, sizeof word - 1);
  // The names match only when the whole word fits in word. A longer word falls through to the hex
  // reading.
  if (word_length(args) < sizeof word && same_text(word, "ALL"))
    cfg.log_mask = LOG_ALL;
  else if (word_length(args) < sizeof word && same_text(word, "DEFAULT"))
    cfg.log_mask = LOG_DEFAULT;
  else if (word_length(args) < sizeof word && same_text(word, "NONE"))
    cfg.log_mask = LOG_NONE;
  else {
    // Any other word is read as hex up to its first non-hex character. For example, "FULL" is read
    // as 0000000F.
    cfg.log_mask = read_hex_mask(args);
    note_log_mask(args, cfg.log_mask);
  }
  note_extra_words("LOG", next_word(args));
}

void read_path(char* field, const char* keyword, const char* args) {
  // A path is cut to 80 characters, and note_cut notes the cut.
  copy_word(field, args, 80);
  note_cut(keyword, args, 80);
  note_extra_words(keyword, next_word(args));
}

void read_size(std::uint32_t& size, const char* keyword, const char* args) {
  size = read_number32(args);
  note_number(keyword, args, size);
  note_extra_words(keyword, next_word(args));
}


// Directories always end in a backslash, so an empty one is a lone "\".
void read_directory(char* field, const char* keyword, const char* args) {
  // For example, "C:\IN" becomes "C:\IN\", while "C:\IN\" stays as it is.
  read_path(field, keyword, args);
  std::size_t n = std::strlen(field);
  if (n == 0 || field[n - 1] != '\\') std::strcpy(field + n, "\\");
}

// ---- the keyword table -------------------------------------------------------

enum class kw {
  notify, log, noswap, misc_bit, fast_open, areafile, logfile, inbound, secure_inbound, outbound, arcsize,
  pktsize, packer, usepacker, pktpwd, pkttype, node_attr, route_to, areafix, echolist
};

struct keyword {
  const char* name;
  kw kind;
  // For misc_bit entries the bit is ORed into misc; for node_attr entries it is ORed into each
  // listed node's attr.
  unsigned bit;  // misc bit or node attribute
};

// read_line upper-cases a line's first word before it compares that word with these names, so
// keywords match in any case.
constexpr keyword keywords[] = {
    {"NOTIFY", kw::notify, 0},
    {"LOG", kw::log, 0},
    {"NOSWAP", kw::noswap, 0},
    {"SECURE_ECHOMAIL", kw::misc_bit, SECURE_ECHOMAIL},
    {"CHECKMEM", kw::misc_bit, CHECKMEM},
    {"STORE_SEENBY", kw::misc_bit, STORE_SEENBY},
    {"STORE_PATH", kw::misc_bit, STORE_PATH},
    {"STORE_KLUDGE", kw::misc_bit, STORE_KLUDGE},
    {"FUZZY_ZONE", kw::misc_bit, FUZZY_ZONE},
    {"FAST_OPEN", kw::fast_open, 0},
    {"FLO_MAILER", kw::misc_bit, FLO_MAILER},
    {"ELIST_ONLY", kw::misc_bit, ELIST_ONLY},
    {"AREAFILE", kw::areafile, 0},
    {"LOGFILE", kw::logfile, 0},
    {"INBOUND", kw::inbound, 0},
    {"SECURE_INBOUND", kw::secure_inbound, 0},
    {"OUTBOUND", kw::outbound, 0},
    {"ARCSIZE", kw::arcsize, 0},
    {"PKTSIZE", kw::pktsize, 0},
    {"PACKER", kw::packer, 0},
    {"USEPACKER", kw::usepacker, 0},
    {"PKTPWD", kw::pktpwd, 0},
    {"PKTTYPE", kw::pkttype, 0},
    {"SEND_NOTIFY", kw::node_attr, ATTR_SEND_NOTIFY},
    {"HOLD", kw::node_attr, ATTR_HOLD},
    {"CRASH", kw::node_attr, ATTR_CRASH},
    {"DIRECT", kw::node_attr, ATTR_DIRECT},
    {"PASSIVE", kw::node_attr, ATTR_PASSIVE},
    {"ROUTE_TO", kw::route_to, 0},
    {"AREAFIX", kw::areafix, 0},
    {"ECHOLIST", kw::echolist, 0},
};

// What the keywords that take no value, or whose value a save drops, leave out.
void note_dropped_parts(const char* name, kw kind, const char* args) {
  // FAST_OPEN has no effect, and its trailing words are not noted either.
  if (kind == kw::fast_open) return;  // no effect, and a save keeps it as written
  note_extra_words(name, args);
}

// Keywords whose last line wins.
bool takes_one_value(kw kind) {
  // Only these keywords go through note_repeated; the others set bits or add to nodes and tables,
  // so a repeat adds rather than replaces.
  switch (kind) {
    case kw::notify: case kw::log: case kw::areafile: case kw::logfile: case kw::inbound:
    case kw::secure_inbound: case kw::outbound: case kw::arcsize: case kw::pktsize: return true;
    default: return false;
  }
}

void apply_keyword(cfg_reading& r, const keyword& k, const char* args, line_reader& lines) {
  // Findings are noted before the value is read, so note_repeated records the current
  // reading_line.
  if (cfg_findings) {
    if (takes_one_value(k.kind)) note_repeated(k.name);
    if (k.kind == kw::noswap || k.kind == kw::misc_bit || k.kind == kw::fast_open)
      note_dropped_parts(k.name, k.kind, args);
  }
  if (takes_one_value(k.kind) || k.kind == kw::noswap || k.kind == kw::misc_bit || k.kind == kw::fast_open)
    trace_role(r.trace, piece_role::setting, k.name);
  switch (k.kind) {
    case kw::notify: read_notify(r.cfg, args); break;
    case kw::log: read_log(r.cfg, args); break;
    // No keyword sets swap back once NOSWAP has cleared it.
    case kw::noswap: r.cfg.swap = 0; break;
    // Bits are only ever set here, so naming a bit twice changes nothing.
    case kw::misc_bit: r.cfg.misc |= k.bit; break;
    case kw::fast_open: break;
    case kw::areafile: read_path(r.cfg.areafile, k.name, args); break;
    case kw::logfile: read_path(r.cfg.logfile, k.name, args); break;
    case kw::inbound: read_directory(r.cfg.inbound, k.name, args); break;
    case kw::secure_inbound: read_directory(r.cfg.secure_inbound, k.name, args); break;
    case kw::outbound: read_directory(r.cfg.outbound, k.name, args); break;
    case kw::arcsize: read_size(r.cfg.arcsize, k.name, args); break;
    case kw::pktsize: read_size(r.cfg.pktsize, k.name, args); break;
    case kw::packer: read_packer(r, args, lines); break;
    case kw::usepacker: read_usepacker(r, args); break;
    case kw::pktpwd: read_pktpwd(r, args); break;
    case kw::pkttype: read_pkttype(r, args); break;
    case kw::node_attr: read_node_attr(r, k.name, args, k.bit); break;
    case kw::route_to: read_route_to(r, args); break;
    case kw::areafix: read_areafix(r, args); break;
    case kw::echolist: read_echolist(r, args); break;
  }
}

// Every keyword name is shorter than this, so a first word cut at 25 characters never matches one.
constexpr std::size_t keyword_max = 25;

// Anything but blanks after the first tab of a line is cut off with it.
void note_after_tab(const char* line, bool secret) {
  const char* tab = std::strchr(line, '\t');
  if (!tab || *skip_blanks(tab) == '\0') return;
  if (secret)
    note_finding(finding_kind::ignored, "text after a tab is ignored");
  else
    note_finding(finding_kind::ignored, "text after a tab is ignored: %s", quoted(skip_blanks(tab), 60).c_str());
}

void read_line(cfg_reading& r, std::string& piece, line_reader& lines) {
  char* line = piece.data();  // a NUL inside the line ends it, as in any C string
  // secret comes from the state that note_piece set for this line in line_reader::next.
  const bool secret = cfg_findings && piece_may_hold_password();
  if (cfg_findings) note_after_tab(line, secret);
  vuko_trim(line);
  while (is_blank(*line)) ++line;
  // A line is a comment only when ';' is its first non-blank character.
  if (*line == ';') return note_finding(finding_kind::comment, "comment");
  if (*line == '\0') return note_finding(finding_kind::blank, "blank");

  char name[keyword_max + 1];
  std::size_t n = 0;
  // The name ends at the first space or at 25 characters.
  while (line[n] != '\0' && line[n] != ' ' && n < keyword_max) {
    name[n] = ascii_upper(line[n]);
    ++n;
  }
  name[n] = '\0';
  const char* args = next_word(line);
  for (const keyword& k : keywords) {
    // Comparing first characters skips strcmp for most table entries.
    if (k.name[0] != name[0] || std::strcmp(k.name, name) != 0) continue;
    // On a continuation piece, the keyword found is noted as what the rest of the long line is
    // read as.
    if (lines.continued()) note_tail(k.name, line);
    return apply_keyword(r, k, args, lines);
  }
  // On a line that may hold a password, the unknown keyword is named only as "word N", or as an
  // unknown tail.
  if (secret && lines.continued())
    note_tail(nullptr, line);
  else if (secret)
    note_finding(finding_kind::unknown, "unknown keyword, %s: not quoted, as the line names a password's keyword",
                 shown_word(line).c_str());
  else
    note_finding(finding_kind::unknown, "unknown keyword %.60s", name);
}

}  // namespace

// Only pktsize, arcsize and log_mask are reset to defaults; every other field of cfg keeps the
// value it had when passed in. Findings go to findings only between the two start_findings calls,
// and the trailing call with nullptr makes later notes return at once.
void read_cfg_stream(std::FILE* in, tosser_config& cfg, reading_trace* trace, std::vector<cfg_finding>* findings) {
  // A packet size and an archive size of 256000, and the default log mask, hold unless a line in
  // the file sets them.
  cfg.pktsize = 256000;
  cfg.arcsize = 256000;
  cfg.log_mask = LOG_DEFAULT;
  start_findings(findings);
  cfg_reading reading(cfg, trace);
  line_reader lines(in, trace);
  std::string piece;
  while (lines.next(piece)) read_line(reading, piece, lines);
  start_findings(nullptr);
}
