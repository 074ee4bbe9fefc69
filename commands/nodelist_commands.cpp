// nodelist QUERY: the nodelist's entries by address mask or by name,
// location or sysop; the nodelist object of node --json; the notes of node
// add on a link the nodelist does not have, or has Down or Hold.
#include <cstdio>

#include "commands/address_mask.h"
#include "commands/command_internal.h"
#include "commands/nodelist_commands.h"
#include "config/read/reader_findings.h"
#include "nodelist/nodelist.h"

namespace {

// The nodelists, read now; a failure to read one is named once.
const nodelist_set& nodelists() {
  // named is static, so read failures are printed on the first call only, however many later calls
  // in the process reach the nodelist.
  static bool named = false;
  const nodelist_set& set = loaded_nodelists();
  if (!named) {
    for (const std::string& failure : set.failures)
      std::fprintf(stderr, "kelpset: nodelist %s\n", printable(failure).c_str());
    named = true;
  }
  return set;
}

// An address QUERY: it begins with a digit or * and reads as a mask.
std::optional<address_mask> mask_of(const std::string& query) {
  // An empty query, or one not starting with a digit or *, is searched as text.
  if (query.empty() || (query[0] != '*' && (query[0] < '0' || query[0] > '9'))) return std::nullopt;
  try {
    return parse_mask(query);
  } catch (const command_failure&) {
    return std::nullopt;
  }
}

bool entry_matches(const nodelist_file& file, const nodelist_entry& entry, const std::optional<address_mask>& mask,
                   const std::string& query) {
  return mask ? mask_matches(*mask, entry.addr) : entry_holds_text(file, entry, query);
}

std::string printable_line(const nodelist_entry& entry, const nodelist_fields& f) {
  std::string flags;
  for (const std::string& flag : f.flags) flags += (flags.empty() ? "" : ",") + flag;
  const char* status = status_keyword(entry.status);
  // Fields are tab-separated, each passed through printable; a status with an empty keyword prints
  // as -, and the flags are joined with commas.
  const std::string fields[] = {written_addr(entry.addr), status[0] ? status : "-", f.name, f.location, f.sysop, flags};
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "" : "\t") + printable(field);
  return line;
}

}  // namespace

nlohmann::ordered_json nodelist_entry_json(const nodelist_file& file, const nodelist_entry& entry) {
  const nodelist_fields f = entry_fields(file, entry);
  nlohmann::ordered_json flags = nlohmann::ordered_json::array();
  for (const std::string& flag : f.flags) flags.push_back(flag);
  // host is JSON null when internet_host finds nothing in the flags.
  const std::string host = internet_host(f.flags);
  return {{"address", written_addr(entry.addr)},
          {"status", status_keyword(entry.status)},
          {"name", f.name},
          {"location", f.location},
          {"sysop", f.sysop},
          {"phone", f.phone},
          {"speed", f.speed},
          {"flags", flags},
          {"host", host.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(host)}};
}

bool has_all_part(const fido_addr& a) {
  return a.zone == ADDR_ALL || a.net == ADDR_ALL || a.node == ADDR_ALL || a.point == ADDR_ALL;
}

nlohmann::ordered_json node_nodelist_json(const fido_addr& addr) {
  // An address with an ALL part names no single entry, so the result is null without loading the
  // nodelists.
  if (has_all_part(addr)) return nullptr;
  const nodelist_set& set = nodelists();
  // The search uses the answer of looked_up_address, which can differ from addr, as
  // note_nodelist_status shows when it names a boss.
  const auto hit = find_in_nodelists(set, looked_up_address(set, addr));
  if (!hit) return nullptr;
  return nodelist_entry_json(*hit->file, *hit->entry);
}

void note_nodelist_status(const fido_addr& addr) {
  if (!nodelist_known() || has_all_part(addr)) return;
  const nodelist_set& set = nodelists();
  // Silent when no nodelist could be read, or when link_trouble reports nothing.
  if (set.files.empty()) return;
  const std::string trouble = link_trouble(set, addr);
  if (trouble.empty()) return;
  const fido_addr looked_up = looked_up_address(set, addr);
  std::string as = written_addr(addr);
  // When the looked-up address differs, both are named, as in 2:5020/1.5 (its boss 2:5020/1).
  if (!(looked_up == addr)) as += std::string(" (its boss ") + written_addr(looked_up) + ")";
  std::fprintf(stderr, "kelpset: note: %s is %s\n", as.c_str(), trouble.c_str());
}

void nodelist_command(command_args args, command_output& out) {
  const std::string query = args.take("QUERY");
  // Extra words are dealt with before any nodelist is read.
  args.finish();
  if (!nodelist_known()) throw command_failure{COMMAND_FILE_FAILED, "no nodelist given (--nodelist PATH, or KELPSET_NODELIST)"};
  const nodelist_set& set = nodelists();
  if (set.files.empty()) throw command_failure{COMMAND_FILE_FAILED, "no readable nodelist"};
  const std::optional<address_mask> mask = mask_of(query);
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  // found counts matches over all files, in file and entry order; JSON output waits for the whole
  // array, while text lines are written as they match.
  std::size_t found = 0;
  for (const nodelist_file& file : set.files)
    for (const nodelist_entry& entry : file.entries) {
      if (!entry_matches(file, entry, mask, query)) continue;
      ++found;
      if (out.options.json)
        list.push_back(nodelist_entry_json(file, entry));
      else
        out.line(printable_line(entry, entry_fields(file, entry)));
    }
  // No match is a refusal even though nothing has been printed, so an empty answer never looks
  // like success.
  if (found == 0) refuse("nothing in the nodelist matches " + printable(query));
  if (out.options.json) out.json(list);
}

int run_nodelist_line(const command_line& line) {
  command_output out{line.options, {}};
  try {
    // Index 1 skips the command word itself, so QUERY is the word after nodelist.
    nodelist_command(command_args(line.words, 1), out);
  } catch (const command_failure& failure) {
    // stdout is flushed before the message, and the buffered out.text is written only on success,
    // so a failure prints no partial result.
    std::fflush(stdout);
    std::fprintf(stderr, "kelpset: %s\n", printable(failure.message).c_str());
    if (failure.status == COMMAND_USAGE) std::fprintf(stderr, "%s\n", commands_usage);
    return failure.status;
  } catch (const std::exception& failure) {
    std::fflush(stdout);
    // Any other exception is reported as a file failure.
    std::fprintf(stderr, "kelpset: unexpected failure (%s)\n", printable(failure.what()).c_str());
    return COMMAND_FILE_FAILED;
  }
  std::fputs(out.text.c_str(), stdout);
  std::fflush(stdout);
  return COMMAND_DONE;
}
