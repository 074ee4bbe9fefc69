// The --check notes of a text in memory, and those that are new against the
// text before.
#include "config/read/text_notes.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "config/config_internal.h"

namespace {

// Blank and comment notes are left out both of the comparison and of the list.
bool listed(const cfg_finding& f) { return f.kind != finding_kind::blank && f.kind != finding_kind::comment; }

}  // namespace

std::vector<cfg_finding> findings_of_text(const std::string& text, tosser_config& cfg) {
  std::vector<cfg_finding> findings;
  // A memory stream cannot be empty; an empty line reads as nothing.
  static char empty_line[] = "\n";
  std::FILE* in = text.empty() ? fmemopen(empty_line, 1, "r") : fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  // When no stream opens, no notes are given and cfg is left as it was.
  if (!in) return findings;
  read_cfg_stream(in, cfg, nullptr, &findings);
  std::fclose(in);
  return findings;
}

std::string check_note_line(const cfg_finding& f) {
  std::string line = "line " + std::to_string(f.line) + ": " + printable(f.text);
  if (f.kind == finding_kind::unknown) line += ": kept as written, not understood";
  return line;
}

std::vector<std::string> new_check_notes(const std::vector<cfg_finding>& before,
                                         const std::vector<cfg_finding>& after) {
  // Counts each kind and text of before; the line is left out so that a note moved by an added
  // line still matches.
  std::map<std::pair<finding_kind, std::string>, std::size_t> known;
  for (const cfg_finding& f : before)
    if (listed(f)) ++known[{f.kind, f.text}];
  std::vector<const cfg_finding*> fresh;
  for (const cfg_finding& f : after) {
    if (!listed(f)) continue;
    // Each match uses up one of before's count, and operator[] starts an unseen note at 0: a note
    // given twice before and three times after leaves only the third fresh.
    std::size_t& left = known[{f.kind, f.text}];
    if (left > 0)
      --left;
    else
      fresh.push_back(&f);
  }
  // stable_sort keeps reading order among notes of the same line.
  std::stable_sort(fresh.begin(), fresh.end(), [](const cfg_finding* a, const cfg_finding* b) { return a->line < b->line; });
  std::vector<std::string> lines;
  for (const cfg_finding* f : fresh) {
    std::string line = check_note_line(*f);
    if (lines.empty() || lines.back() != line) lines.push_back(std::move(line));
  }
  return lines;
}
