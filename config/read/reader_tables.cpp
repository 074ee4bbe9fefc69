// Archive programs (PACKER blocks) and additional echo lists (ECHOLIST lines)
// while the file is read, and the Areafix flags both kinds of record hold.
#include <cstddef>
#include <cstring>
#include <new>

#include "config/config.h"
#include "config/config_internal.h"
#include "config/read/reader_findings.h"
#include "config/read/reader_trace.h"
#include "config/read/reader_words.h"
#include "vuko/vuko.h"

void add_flag(reading_trace* trace, std::vector<areafix_flag>& flags, const char* word, const char* message,
              unsigned owner) {
  for (const areafix_flag& f : flags) {
    if (same_text_n(f.text, word, std::strlen(f.text))) {  // AB held: ab and ABC add nothing
      if (piece_may_hold_password())
        note_finding(finding_kind::merged, "flag %s adds nothing: a flag before it is held", shown_word(word).c_str());
      else
        note_finding(finding_kind::merged, "flag %s adds nothing: flag %s is held", shown_word(word).c_str(), f.text);
      trace_flag_not_as_written(trace);
      return;
    }
  }
  note_cut("flag", word, 4);
  if (word_length(word) > 4)
    trace_flag_not_as_written(trace);
  else
    trace_flag(trace, word);
  try {
    check_alloc();
    flags.emplace_back();
  } catch (const std::bad_alloc&) {
    allocation_failed(message, owner, static_cast<unsigned>(flags.size() + 1));
  }
  copy_word(flags.back().text, word, 4);
}

namespace {

// "PACK " or "UNPACK " at the start of a block line: the command after it,
// inner blanks kept.
bool read_command(const char* line, const char* word, char* field) {
  std::size_t n = std::strlen(word);
  if (!same_text_n(line, word, n)) return false;
  const char* command = skip_blanks(line + n);
  std::size_t len = std::strlen(command);
  if (field[0] != '\0') note_finding(finding_kind::lost, "%.*s replaces the command given above", static_cast<int>(n - 1), word);
  if (len > 80) {
    note_finding(finding_kind::cut, "%.*s command is cut to 80 characters", static_cast<int>(n - 1), word);
    len = 80;
  }
  std::memcpy(field, command, len);
  field[len] = '\0';
  vuko_trim(field);
  return true;
}

// The length of text without the blanks vuko_trim takes off its end.
std::size_t trimmed_length(const char* text) {
  std::string copy = text;
  vuko_trim(copy.data());
  return std::strlen(copy.c_str());
}

// Block lines other than PACK and UNPACK are passed over, comments included.
void note_block_line(const char* line) {
  const std::size_t n = trimmed_length(line);
  if (n == 0) return note_finding(finding_kind::blank, "blank");
  if (line[0] == ';') return note_finding(finding_kind::comment, "comment");
  note_finding(finding_kind::ignored, "line in a PACKER block is ignored: %s", quoted(line, n).c_str());
}

// END in the first column ends the block, whatever follows it.
void note_end_line(const char* piece) {
  const std::size_t n = trimmed_length(piece);
  if (n != 3) note_finding(finding_kind::ignored, "%s ends the PACKER block as END", quoted(piece, n).c_str());
}

}  // namespace

// A record's size as the tosser has it: without the editor's note of its place in the file.
constexpr std::size_t arcdef_size = offsetof(arcdef, origin);

void read_packer(cfg_reading& r, const char* args, line_reader& lines) {
  auto& arcs = r.cfg.arcdefs;
  try {
    check_alloc();
    arcs.emplace_back();
  } catch (const std::bad_alloc&) {
    unsigned count = static_cast<unsigned>(arcs.size() + 1);
    // The size as the tosser computes it, in 16 bits.
    allocation_failed("\nError allocating %u bytes of memory for arcdef #%u.\n",
                      static_cast<std::uint16_t>(count * arcdef_size), count);
  }
  arcdef& arc = arcs.back();
  arc.origin = static_cast<std::uint32_t>(arcs.size() - 1);
  trace_role(r.trace, piece_role::packer_head, "PACKER", arc.origin);
  copy_word(arc.name, args, 25);
  note_cut("archive program name", args, 25);
  const char* p = next_word(args);
  arc.offset = read_number16(p);
  note_number("PACKER offset", p, arc.offset);
  p = next_word(p);
  copy_word(arc.hexid, p, 25);
  note_cut("PACKER hex id", p, 25);
  note_extra_words("PACKER", next_word(p));

  // The block ends at END in the first column; an indented END does not end it.
  std::string piece;
  while (lines.next(piece)) {
    const char* line = piece.c_str();
    if (same_text_n(line, "END", 3)) {
      trace_role(r.trace, piece_role::packer_end, "PACKER", arc.origin);
      if (cfg_findings) note_end_line(line);
      break;
    }
    line = skip_blanks(line);
    if (read_command(line, "PACK ", arc.pack))
      trace_role(r.trace, piece_role::packer_pack, "PACKER", arc.origin);
    else if (read_command(line, "UNPACK ", arc.unpack))
      trace_role(r.trace, piece_role::packer_unpack, "PACKER", arc.origin);
    else {
      trace_role(r.trace, piece_role::packer_other, "PACKER", arc.origin);
      if (cfg_findings) note_block_line(line);
    }
  }
}

void read_echolist(cfg_reading& r, const char* args) {
  auto& lists = r.cfg.echolists;
  try {
    check_alloc();
    lists.emplace_back();
  } catch (const std::bad_alloc&) {
    allocation_failed("\nError allocating memory for echolist cfg #%u.\n", static_cast<unsigned>(lists.size() + 1));
  }
  echolist& list = lists.back();
  const unsigned number = static_cast<unsigned>(lists.size());
  list.origin = number - 1;
  trace_role(r.trace, piece_role::echolist, "ECHOLIST", list.origin);

  const char* p = args;
  const bool forward = same_text_n(p, "FORWARD ", 8);
  const bool hub_only = !forward && same_text_n(p, "HUB ", 4);
  if (forward || hub_only) {
    p = next_word(p);
    if (*p != '\0') {
      list.hub = read_addr(p);
      p = next_word(p);
    }
    if (forward && *p != '\0') {
      copy_word(list.password, p, 71);
      if (cfg_findings && word_length(p) > 71) note_finding(finding_kind::cut, "the forward password is cut to 71 characters");
      p = next_word(p);
    }
    if (forward && list.password[0] == '\0')
      note_finding(finding_kind::lost, "ECHOLIST FORWARD without a password: a change to the list saves it as HUB, which forwards no requests");
  }
  if (!forward) list.misc |= NOFWD;

  if (*p == '\0') return trace_flag_not_as_written(r.trace);  // no path to put flags after
  trace_head(r.trace, p, 0);
  copy_word(list.path, p, 128);
  note_cut("echo list path", p, 128);
  for (p = next_word(p); *p != '\0'; p = next_word(p))
    add_flag(r.trace, list.flags, p, "\nError allocating memory for listcfg #%u flag #%u.\n", number);
}
