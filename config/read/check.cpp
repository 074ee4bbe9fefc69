// kelpset --check: the file read with the reader's notes switched on, and
// the report of the lines the reader reads otherwise than written. A save
// keeps every line it does not change, so comments, blank lines and lines
// it does not understand are no fault: an unknown keyword is named (it may
// be a typo) but counts as kept.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_internal.h"
#include "config/read/quiet_read.h"
#include "config/read/reader_findings.h"
#include "config/refuse/table_limits.h"

namespace {

// A note and how often one line gave it: the pieces of a very long line
// often give the same one, which is named once.
struct counted_finding {
  const cfg_finding* finding;
  std::size_t times;
};

// The findings in line order, each note of a line once.
std::vector<counted_finding> counted(const std::vector<cfg_finding>& findings) {
  std::vector<const cfg_finding*> sorted;
  for (const cfg_finding& f : findings)
    if (f.kind != finding_kind::blank && f.kind != finding_kind::comment) sorted.push_back(&f);
  std::stable_sort(sorted.begin(), sorted.end(), [](const cfg_finding* a, const cfg_finding* b) { return a->line < b->line; });
  std::vector<counted_finding> out;
  std::map<std::pair<finding_kind, std::string>, std::size_t> on_line;  // the notes of the line, by their place in out
  for (const cfg_finding* f : sorted) {
    if (!out.empty() && out.back().finding->line != f->line) on_line.clear();
    const auto [it, fresh] = on_line.try_emplace({f->kind, f->text}, out.size());
    if (fresh)
      out.push_back({f, 1});
    else
      ++out[it->second].times;
  }
  return out;
}

std::string times(std::size_t n) { return n == 1 ? "" : " (" + std::to_string(n) + " times on this line)"; }

// The findings in line order, then the summary; the exit status.
int print_findings(const std::vector<cfg_finding>& findings) {
  std::size_t changing = 0;
  std::size_t last_changing_line = 0;
  for (const auto& [finding, n] : counted(findings)) {
    const cfg_finding& f = *finding;
    if (f.kind == finding_kind::unknown) {
      std::printf("line %zu: %s: kept as written, not understood%s\n", f.line, printable(f.text).c_str(), times(n).c_str());
      continue;
    }
    std::printf("line %zu: %s%s\n", f.line, printable(f.text).c_str(), times(n).c_str());
    if (f.line != last_changing_line) {
      ++changing;
      last_changing_line = f.line;
    }
  }
  if (changing == 0)
    std::printf("A save keeps every setting and every line as written.\n");
  else
    std::printf("What %zu %s is read otherwise than written; a save keeps every line it does not change.\n", changing,
                changing == 1 ? "line says" : "lines say");
  std::fflush(stdout);
  return changing == 0 ? 0 : 1;
}

}  // namespace

int check_cfg(const std::string& shown, const std::string& file) {
  // Quietly: the standard output carries the report only.
  quiet_read_outcome failure;
  std::FILE* in = open_cfg_quietly(file, failure);
  if (!in) {
    std::fflush(stdout);
    std::fprintf(stderr, "Unable to open %s for read: %s\n", shown_path(shown).c_str(), failure.reason.c_str());
    return 2;
  }
  reset_tosser_cfg();
  tosser_cfg.cfg_path = shown;
  tosser_cfg.cfg_file = file;
  std::vector<cfg_finding> findings;
  read_cfg_stream(in, tosser_cfg, nullptr, &findings);
  std::fclose(in);
  const int status = print_findings(findings);
  return print_tables_past_limits() ? 1 : status;
}
