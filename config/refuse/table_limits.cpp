// How many records the tosser's tables hold, and the lines that say where a
// file goes past them.
#include "config/refuse/table_limits.h"

#include <cstdio>

#include "config/config.h"

namespace {

// Gives the plural noun that both messages print, for example "archive programs".
const char* records_named(tosser_table which) {
  switch (which) {
    case tosser_table::nodes: return "nodes";
    case tosser_table::archive_programs: return "archive programs";
    case tosser_table::echo_lists: return "echo lists";
    case tosser_table::flags: return "flags";
  }
  return "";
}

// Adds one line per record whose flag list is longer than TOSSER_MOST_FLAGS; owner and name say
// which record it is, for example "node " followed by the formatted address.
template <class T>
void note_flag_lists(std::vector<std::string>& lines, const std::vector<T>& records, const char* owner,
                     std::string (*name)(const T&)) {
  for (const T& record : records) {
    // A list of exactly TOSSER_MOST_FLAGS flags is still read, so only longer lists are noted.
    if (record.flags.size() <= TOSSER_MOST_FLAGS) continue;
    lines.push_back(std::string(owner) + " " + name(record) + ": " +
                    past_limit_text(tosser_table::flags, record.flags.size()));
  }
}

std::string node_name(const nodecfg& node) { return format_addr(node.addr); }
std::string echo_list_name(const echolist& list) { return list.path; }

}  // namespace

// Returns 0 for a value outside the four enumerators, so any nonzero count of such a table is past
// its limit.
std::size_t tosser_most(tosser_table which) {
  switch (which) {
    case tosser_table::nodes: return TOSSER_MOST_NODES;
    case tosser_table::archive_programs: return TOSSER_MOST_ARCHIVE_PROGRAMS;
    case tosser_table::echo_lists: return TOSSER_MOST_ECHO_LISTS;
    case tosser_table::flags: return TOSSER_MOST_FLAGS;
  }
  return 0;
}

std::string past_limit_text(tosser_table which, std::size_t count) {
  // snprintf cuts the text short rather than writing past the buffer if the message ever outgrows
  // it.
  char text[160];
  std::snprintf(text, sizeof text, "%zu %s: the tosser reads at most %zu and will not read this file", count,
                records_named(which), tosser_most(which));
  return text;
}

std::string past_limit_notice(tosser_table which) {
  char text[80];
  std::snprintf(text, sizeof text, "Past %zu %s the tosser will not read this file.", tosser_most(which),
                records_named(which));
  return text;
}

// Reads the global tosser_cfg. Table sizes come first, then node flag lists, then echo list flag
// lists, each in record order. For example, 1041 nodes gives "1041 nodes: the tosser reads at most
// 1040 and will not read this file".
std::vector<std::string> tables_past_limits() {
  std::vector<std::string> lines;
  auto note_table = [&](tosser_table which, std::size_t count) {
    if (count > tosser_most(which)) lines.push_back(past_limit_text(which, count));
  };
  note_table(tosser_table::nodes, tosser_cfg.nodecfgs.size());
  note_table(tosser_table::archive_programs, tosser_cfg.arcdefs.size());
  note_table(tosser_table::echo_lists, tosser_cfg.echolists.size());
  note_flag_lists(lines, tosser_cfg.nodecfgs, "node", node_name);
  note_flag_lists(lines, tosser_cfg.echolists, "echo list", echo_list_name);
  return lines;
}

bool print_tables_past_limits() {
  const std::vector<std::string> lines = tables_past_limits();
  // The closing period is added here because past_limit_text ends without one.
  for (const std::string& line : lines) std::printf("%s.\n", line.c_str());
  std::fflush(stdout);
  return !lines.empty();
}
