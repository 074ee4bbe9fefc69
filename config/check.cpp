// kelpset --check: the file read with the reader's notes switched on, and
// the report of what a save would not keep as written.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "config/config.h"
#include "config/config_internal.h"
#include "config/reader_findings.h"
#include "config/table_limits.h"

namespace {

// The findings in line order, then the summary; the exit status.
int print_findings(const std::vector<cfg_finding>& findings) {
  std::vector<cfg_finding> sorted = findings;
  // A stable sort keeps several findings of one line in the order the reader made them.
  std::stable_sort(sorted.begin(), sorted.end(), [](const cfg_finding& a, const cfg_finding& b) { return a.line < b.line; });
  std::size_t comments = 0, blanks = 0, changing = 0;
  std::size_t last_changing_line = 0;
  for (const cfg_finding& f : sorted) {
    // Blank lines are counted for the summary but never listed.
    if (f.kind == finding_kind::blank) {
      ++blanks;
      continue;
    }
    std::printf("line %zu: %s\n", f.line, f.text.c_str());
    if (f.kind == finding_kind::comment) {
      ++comments;
    } else if (f.line != last_changing_line) {
      ++changing;
      last_changing_line = f.line;
    }
  }
  if (changing == 0)
    std::printf("A save keeps every setting; it drops %zu comment lines and %zu blank lines.\n", comments, blanks);
  else
    std::printf("A save would change or drop what %zu %s; it also drops %zu comment lines and %zu blank lines.\n",
                changing, changing == 1 ? "line says" : "lines say", comments, blanks);
  std::fflush(stdout);
  // Comment lines alone still give 0; any other finding gives 1.
  return changing == 0 ? 0 : 1;
}

}  // namespace

int check_cfg(const char* path) {
  int fd = -1;
  std::FILE* in = open_stream(&fd, path, ACCESS_READ);
  if (!in) {
    // Flushing first keeps what was already printed ahead of the error when both streams go to one
    // place.
    std::fflush(stdout);
    std::fprintf(stderr, "Unable to open %s for read.\n", path);
    return 2;
  }
  // Cleared first, so no setting of an earlier read mixes into this one.
  reset_tosser_cfg();
  tosser_cfg.cfg_path = path;
  std::vector<cfg_finding> findings;
  start_findings(&findings);
  read_cfg_stream(in);
  start_findings(nullptr);
  std::fclose(in);
  const int status = print_findings(findings);
  // A table past the tosser's limits gives 1 even when every line reads as written.
  return print_tables_past_limits() ? 1 : status;
}
