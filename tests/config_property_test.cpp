// What the menus hold is what the file keeps: from an empty file, the
// sample or a file of odd addresses, random editor actions made through the
// functions the menus call (the table engine's Ins, Del, F5 and F6 with each
// table's hooks, and the record menus' edits with their refusals; a refused
// action changes nothing), then a save and a new read must give the same
// settings, field by field. Seeds are fixed; a failing case is cut down to
// the fewest actions that still fail and left as a small file.
//
// KELPSET_PROPERTY_CASES sets the number of cases (default 2000);
// KELPSET_PROPERTY_SEED runs that one case alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "config/refusals.h"
#include "config/config.h"
#include "config/config_internal.h"
#include "editor/record_edits.h"
#include "editor/table_ops.h"
#include "tests/support/config_compare.h"
#include "tests/support/scratch_files.h"

namespace {

using rng_t = std::mt19937;

// ---- random values ------------------------------------------------------------

int pick(rng_t& rng, int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
bool chance(rng_t& rng, int percent) { return pick(rng, 100) < percent; }
std::uint32_t any32(rng_t& rng) { return static_cast<std::uint32_t>(rng()); }

// A length from 1 to max, often at the limit.
int length_up_to(rng_t& rng, int max) { return chance(rng, 20) ? max : 1 + pick(rng, max); }

// Characters a word can hold: anything above a blank, lower case and codes
// above 127 (typed in other code pages) included.
char word_char(rng_t& rng) {
  static const std::string common = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\\:._-!#$%&()";
  static const std::string rare = "abcxyz;~@^{}\x7F\x80\xE9\xFE";
  const std::string& set = chance(rng, 90) ? common : rare;
  return set[static_cast<std::size_t>(pick(rng, static_cast<int>(set.size())))];
}

std::string word(rng_t& rng, int max) {
  std::string w;
  for (int n = length_up_to(rng, max); n > 0; --n) w += word_char(rng);
  return w;
}

// Words with inner blanks (a packet password, a command line).
std::string phrase(rng_t& rng, int max) {
  std::string p = word(rng, max);
  for (std::size_t i = 1; i + 1 < p.size(); ++i)
    if (chance(rng, 15)) p[i] = ' ';
  return p;
}

std::string word_or_empty(rng_t& rng, int max) { return chance(rng, 25) ? std::string() : word(rng, max); }

template <std::size_t N>
void set_text(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

std::uint16_t address_part(rng_t& rng) {
  switch (pick(rng, 5)) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 65534;
    default: return static_cast<std::uint16_t>(pick(rng, 5000));
  }
}

// An address as a user types it, in every form the box takes.
std::string address_text(rng_t& rng) {
  const auto part = [&] { return std::to_string(address_part(rng)); };
  const std::string zone = std::to_string(1 + pick(rng, 7));
  switch (pick(rng, 8)) {
    case 0: return "ALL";
    case 1: return zone + ":ALL";
    case 2: return zone + ":" + part() + "/ALL";
    case 3: return zone + ":" + part() + "/" + part() + ".ALL";
    case 4: return zone + ":" + part() + "/" + part() + "." + part();
    case 5: return "65534:65534/65534.65534";
    default: return zone + ":" + part() + "/" + part();
  }
}

// ---- editor actions -------------------------------------------------------------
// Each makes one menu action through the function the menu calls, with
// generated values where the user would type; the function refuses what
// the file could not keep, and a refusal leaves everything as it was.

template <typename T>
std::size_t any_index(rng_t& rng, const std::vector<T>& table) {
  return static_cast<std::size_t>(pick(rng, static_cast<int>(table.size())));
}
template <typename T>
std::size_t insert_position(rng_t& rng, const std::vector<T>& table) {
  return static_cast<std::size_t>(pick(rng, static_cast<int>(table.size()) + 1));
}

// Ins, Del, F5 and F6 in a table's list, the bar anywhere (the blank slot too).
template <typename T>
void list_action(rng_t& rng, const table_description<T>& table, const std::string& typed) {
  const std::size_t at = insert_position(rng, table.records);
  switch (pick(rng, 5)) {
    case 0: case 1: insert_new_record(table, at, typed.c_str()); break;
    case 2: remove_record(table, at); break;
    case 3: if (table.clipboard) copy_to_clipboard(table.records, at, *table.clipboard); break;
    default: paste_record(table, at); break;
  }
}

const flag_list_texts flag_texts_for_test{"Flags", "Flag", nullptr, nullptr};

std::string flag_text(rng_t& rng) { return chance(rng, 5) ? (chance(rng, 50) ? "" : "A B") : word(rng, 4); }

// The flag list of a node or an echo list: Ins, Del and Enter on a flag,
// or many flags typed one after another.
void edit_flags(rng_t& rng, std::vector<areafix_flag>& flags, const flags_check& refuse) {
  const table_description<areafix_flag> table = flag_table(flags, flag_texts_for_test, refuse);
  switch (pick(rng, 4)) {
    case 0: insert_new_record(table, insert_position(rng, flags), flag_text(rng).c_str()); break;
    case 1: remove_record(table, insert_position(rng, flags)); break;
    case 2:
      if (!flags.empty()) set_flag(flags, any_index(rng, flags), flag_text(rng).c_str(), refuse);
      break;
    default:  // a long list, up to what one line holds and past it
      for (int n = 10 + pick(rng, 60); n > 0; --n) insert_new_record(table, flags.size(), word(rng, 4).c_str());
      break;
  }
}

void log_options(rng_t& rng) {
  static const std::uint32_t items[] = {LOG_IGNORED, LOG_UNKNOWN,  LOG_AREAFIX,  LOG_IMPORTED,    LOG_PACKING,
                                        LOG_ROUTING, LOG_PACKETS,  LOG_SECURITY, LOG_GRUNGED,     LOG_PRIVATE,
                                        LOG_CIRCULAR, LOG_DUPES,   LOG_AREA_TOTALS, LOG_TOTALS};
  std::uint32_t& mask = tosser_cfg.log_mask;
  switch (pick(rng, 4)) {
    case 0: mask = LOG_ALL; break;
    case 1: mask = LOG_NONE; break;
    case 2: mask = LOG_DEFAULT; break;
    default: mask ^= items[pick(rng, 14)]; break;
  }
}

void toggle_options(rng_t& rng) {
  static const std::uint32_t bits[] = {SECURE_ECHOMAIL, FUZZY_ZONE, STORE_PATH, STORE_SEENBY, STORE_KLUDGE,
                                       ELIST_ONLY,      FLO_MAILER, CHECKMEM};  // CHECKMEM as a file sets it
  if (chance(rng, 15))
    tosser_cfg.swap = tosser_cfg.swap ? 0 : 1;
  else
    tosser_cfg.misc ^= bits[pick(rng, 8)];
}

void main_menu_values(rng_t& rng) {
  const std::uint32_t sizes[] = {0, 1024, 256000, 999999999, 0xFFFFFFFF};
  switch (pick(rng, 3)) {
    case 0: tosser_cfg.notify = chance(rng, 50) ? 0 : static_cast<std::uint16_t>(any32(rng)); break;
    case 1: tosser_cfg.pktsize = chance(rng, 50) ? sizes[pick(rng, 5)] : any32(rng); break;
    default: tosser_cfg.arcsize = chance(rng, 50) ? sizes[pick(rng, 5)] : any32(rng); break;
  }
}

// The Paths menu's boxes refuse a blank (one_word_refusal) and store the rest.
void paths(rng_t& rng) {
  tosser_config& c = tosser_cfg;
  struct {
    char* field;
    std::size_t size;
  } fields[] = {{c.inbound, sizeof c.inbound},   {c.secure_inbound, sizeof c.secure_inbound},
                {c.outbound, sizeof c.outbound}, {c.areafile, sizeof c.areafile},
                {c.logfile, sizeof c.logfile}};
  auto& f = fields[pick(rng, 5)];
  const std::string value = chance(rng, 10) ? phrase(rng, 50) : word_or_empty(rng, 80);
  if (one_word_refusal(value.c_str()).empty()) std::snprintf(f.field, f.size, "%s", value.c_str());
}

// Names that clash with each other or with NONE come up often.
std::string packer_name(rng_t& rng) {
  static const char* names[] = {"ZIP", "ZIPX", "Z", "ARJ", "ARJ2", "LHA", "RAR", "N", "NO", "NONE", "NONEX", "", "MY ZIP"};
  return chance(rng, 60) ? std::string(names[pick(rng, 13)]) : word(rng, 25);
}

void archive_programs(rng_t& rng) {
  auto& programs = tosser_cfg.arcdefs;
  if (programs.empty() || chance(rng, 40)) return list_action(rng, archive_program_table(), packer_name(rng));
  const std::size_t k = any_index(rng, programs);
  arcdef& program = programs[k];
  const std::string command = chance(rng, 10) ? std::string(" ").append(phrase(rng, 60)) : (chance(rng, 20) ? "" : phrase(rng, 80));
  switch (pick(rng, 5)) {
    case 0: set_packer_name(program, k, packer_name(rng).c_str()); break;
    case 1: set_hex_id(program, (chance(rng, 10) ? phrase(rng, 25) : word_or_empty(rng, 25)).c_str()); break;
    case 2: program.offset = static_cast<std::uint16_t>(chance(rng, 50) ? pick(rng, 8) : pick(rng, 65536)); break;
    case 3: set_pack_command(program, command.c_str()); break;
    default: set_unpack_command(program, command.c_str()); break;
  }
}

// What a user types in an address box: mostly complete addresses, some
// half typed or out of range, some already in the table.
std::string typed_address_text(rng_t& rng) {
  static const char* faulty[] = {"foo", "99999:1/1", "1:2", "1:2/", "ALL:2/3", "1:2/ALL.5", "0:1/1", "1:2/3 4"};
  if (chance(rng, 10)) return faulty[pick(rng, 8)];
  if (chance(rng, 10) && !tosser_cfg.nodecfgs.empty())
    return format_addr(tosser_cfg.nodecfgs[any_index(rng, tosser_cfg.nodecfgs)].addr);
  return address_text(rng);
}

void set_node_field(rng_t& rng, nodecfg& node, std::size_t k) {
  switch (pick(rng, 9)) {
    case 0: set_node_address(node, k, typed_address_text(rng).c_str()); break;
    case 1: set_route(node, typed_address_text(rng).c_str()); break;
    case 2: {  // the Archive Type picker: a program, or None
      const int programs = static_cast<int>(tosser_cfg.arcdefs.size());
      const int choice = pick(rng, programs + 1);
      node.arctype = static_cast<std::uint16_t>(choice < programs ? choice : ARCTYPE_NONE);
      break;
    }
    case 3: node.pkttype = static_cast<std::uint16_t>(pick(rng, 3)); break;
    case 4: node.attr ^= static_cast<std::uint16_t>(1u << pick(rng, 5)); break;
    case 5: set_areafix_password(node, (chance(rng, 10) ? phrase(rng, 25) : word_or_empty(rng, 25)).c_str()); break;
    case 6: set_packet_password(node, (chance(rng, 20) ? std::string() : phrase(rng, 8)).c_str()); break;
    default:
      edit_flags(rng, node.flags, [&node](const std::vector<areafix_flag>& f) { return areafix_flags_change_refusal(node, f); });
      break;
  }
}

void nodes(rng_t& rng) {
  auto& table = tosser_cfg.nodecfgs;
  if (table.empty() || chance(rng, 30)) return list_action(rng, node_table(), typed_address_text(rng));
  const std::size_t k = any_index(rng, table);
  set_node_field(rng, table[k], k);
}

// Many nodes at once: the lines that list addresses grow past one line.
void many_nodes(rng_t& rng) {
  const table_description<nodecfg> table = node_table();
  for (int n = 20 + pick(rng, 60); n > 0; --n) {
    const fido_addr addr = {static_cast<std::uint16_t>(60000 + pick(rng, 5)), 65000,
                            static_cast<std::uint16_t>(pick(rng, 65000)), static_cast<std::uint16_t>(pick(rng, 3) * 30000)};
    const std::size_t at = table.records.size();
    if (!insert_new_record(table, at, format_addr(addr)).empty() || table.records.size() == at) continue;
    nodecfg& node = table.records[at];
    node.attr = static_cast<std::uint16_t>(pick(rng, 32));
    node.arctype = static_cast<std::uint16_t>(pick(rng, 2) ? 0 : ARCTYPE_NONE);
    set_route(node, ("2:3/" + std::to_string(pick(rng, 3) + 1)).c_str());
  }
}

void set_echolist_field(rng_t& rng, echolist& list) {
  switch (pick(rng, 5)) {
    case 0:
      set_echo_list_path(list, (chance(rng, 5) ? std::string("HUB") : chance(rng, 10) ? phrase(rng, 50) : word_or_empty(rng, 128)).c_str());
      break;
    case 1: set_hub(list, (chance(rng, 25) ? std::string() : typed_address_text(rng)).c_str()); break;
    case 2: set_forward_password(list, (chance(rng, 10) ? phrase(rng, 25) : word_or_empty(rng, 71)).c_str()); break;
    case 3:  // Forward Requests: off clears the password, on asks for one
      if (list.password[0])
        stop_forwarding(list);
      else
        set_forward_password(list, word(rng, 25).c_str());
      break;
    default:
      edit_flags(rng, list.flags, [&list](const std::vector<areafix_flag>& f) { return echo_list_flags_change_refusal(list, f); });
      break;
  }
}

void echo_lists(rng_t& rng) {
  auto& table = tosser_cfg.echolists;
  if (table.empty() || chance(rng, 30)) {
    const std::string path = chance(rng, 5) ? std::string("forward") : chance(rng, 5) ? phrase(rng, 50) : word(rng, 50);
    return list_action(rng, echo_list_table(), path);
  }
  set_echolist_field(rng, table[any_index(rng, table)]);
}

struct operation {
  const char* name;
  void (*apply)(rng_t&);
  int weight;
};

const operation operations[] = {
    {"log options", log_options, 6},   {"toggle options", toggle_options, 4}, {"main menu", main_menu_values, 3},
    {"paths", paths, 4},               {"archive programs", archive_programs, 12}, {"nodes", nodes, 30},
    {"many nodes", many_nodes, 1},     {"echo lists", echo_lists, 15},
};

const operation& any_operation(rng_t& rng) {
  int total = 0;
  for (const operation& op : operations) total += op.weight;
  int at = pick(rng, total);
  for (const operation& op : operations) {
    if (at < op.weight) return op;
    at -= op.weight;
  }
  return operations[0];
}

// ---- one case ----------------------------------------------------------------------

// The actions of a case: each with its own seed, so that leaving some out
// while a failure is cut down does not change the others.
struct case_plan {
  int start;  // 0 an empty file, 1 the sample, 2 the odd file
  std::vector<std::uint32_t> steps;
};

case_plan plan_for(std::uint32_t seed) {
  rng_t rng(seed);
  case_plan plan{pick(rng, 3), {}};
  for (int n = 1 + pick(rng, 60); n > 0; --n) plan.steps.push_back(static_cast<std::uint32_t>(rng()));
  return plan;
}

// Addresses with parts below an ALL and lists in every forwarding state, as
// only a file can give them.
constexpr const char* odd_file =
    "HOLD ALL:2/3 1:ALL/7 1:2/ALL.5 3:ALL/ALL 2:3/4.ALL\n"
    "AREAFIX 1:2/ALL.5 PW A B\n"
    "ECHOLIST HUB 1:2/1 C:\\HUB.NA X\n"
    "ECHOLIST FORWARD 1:2/1 SECRET C:\\FWD.NA Y\n"
    "ECHOLIST C:\\PLAIN.NA\n"
    "PACKER ZIP 0 504B\n  PACK pkzip -a\n  UNPACK pkunzip\nEND\n"
    "USEPACKER ZIP ALL:2/3\n";

const char* const start_names[] = {"an empty file", "the sample", "the odd file"};

void start_from(int start) {
  node_clipboard.reset();
  arcdef_clipboard.reset();
  echolist_clipboard.reset();
  const char* texts[] = {"", nullptr, odd_file};
  cfgtest::read_cfg_text(start == 1 ? e2e::read_file(KELPSET_SOURCE_DIR "/examples/KELPMAIL.CFG") : texts[start]);
}

void run_plan(const case_plan& plan) {
  start_from(plan.start);
  for (std::uint32_t step : plan.steps) {
    rng_t rng(step);
    any_operation(rng).apply(rng);
  }
}

// The editor's record after the plan, the file a save writes, and what a
// new read of it differs in.
struct outcome {
  std::string text;
  std::string differences;
};

outcome save_and_read_back(const case_plan& plan) {
  run_plan(plan);
  const tosser_config held = tosser_cfg;
  outcome out{cfg_text(), {}};
  cfgtest::read_cfg_text(out.text);
  out.differences = cfgtest::config_differences(held, tosser_cfg);
  return out;
}

// Leaves out actions one at a time while the case still fails.
case_plan cut_down(case_plan plan) {
  for (std::size_t i = plan.steps.size(); i-- > 0;) {
    case_plan shorter = plan;
    shorter.steps.erase(shorter.steps.begin() + static_cast<long>(i));
    if (!save_and_read_back(shorter).differences.empty()) plan = std::move(shorter);
  }
  return plan;
}

std::uint32_t env_number(const char* name, std::uint32_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
}

TEST(SaveAndReadBack, EveryRecordTheMenusCanMakeReadsBackAsHeld) {
  std::uint32_t first = 1, cases = env_number("KELPSET_PROPERTY_CASES", 2000);
  if (const std::uint32_t one = env_number("KELPSET_PROPERTY_SEED", 0)) first = one, cases = 1;
  for (std::uint32_t seed = first; seed < first + cases; ++seed) {
    const case_plan plan = plan_for(seed);
    if (save_and_read_back(plan).differences.empty()) continue;
    const case_plan small = cut_down(plan);
    const outcome failed = save_and_read_back(small);
    const std::string file = "property-failure-" + std::to_string(seed) + ".cfg";
    std::ofstream(file, std::ios::binary) << failed.text;
    ADD_FAILURE() << "seed " << seed << " (" << small.steps.size() << " of " << plan.steps.size()
                  << " actions, starting from " << start_names[small.start]
                  << "): the saved file, also in " << file << ":\n"
                  << failed.text << "differs when read back in:\n"
                  << failed.differences;
    break;  // one small case says enough
  }
  reset_tosser_cfg();
}

// The actions reach what they are meant to: records that the checks let
// through in every kind, long lines, and refusals of would-be clashes.
TEST(SaveAndReadBack, TheActionsReachEveryKindOfRecord) {
  std::size_t programs = 0, nodes = 0, lists = 0, forwarding = 0, long_lines = 0, top_bit_masks = 0, wild = 0;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    run_plan(plan_for(seed));
    programs += tosser_cfg.arcdefs.size();
    nodes += tosser_cfg.nodecfgs.size();
    for (const nodecfg& n : tosser_cfg.nodecfgs) wild += n.addr.zone == ADDR_ALL || n.addr.point == ADDR_ALL;
    for (const echolist& e : tosser_cfg.echolists) forwarding += !(e.misc & NOFWD);
    lists += tosser_cfg.echolists.size();
    top_bit_masks += (tosser_cfg.log_mask & 0x80000000u) && tosser_cfg.log_mask != LOG_ALL;
    const std::string text = cfg_text();
    std::size_t longest = 0;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      longest = std::max(longest, end - at);
    long_lines += longest > 230;
    for (std::size_t i = 0; i < tosser_cfg.arcdefs.size(); ++i)
      EXPECT_EQ(packer_refusal(tosser_cfg.arcdefs, tosser_cfg.arcdefs[i], i), "") << "seed " << seed;
  }
  EXPECT_GT(programs, 100u);
  EXPECT_GT(nodes, 500u);
  EXPECT_GT(lists, 100u);
  EXPECT_GT(forwarding, 20u);
  EXPECT_GT(top_bit_masks, 5u);
  EXPECT_GT(wild, 20u);
  EXPECT_GT(long_lines, 5u);
  reset_tosser_cfg();
}

// --check on a file kelpset wrote finds nothing a save would change: every
// address the writer spells out (1:5/ALL.3, 2:ALL/7) is read as written.
TEST(SaveAndReadBack, CheckFindsNothingToReportInAFileKelpsetWrote) {
  e2e::scratch_dir dir;
  const std::string path = dir / "KELPMAIL.CFG";
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    run_plan(plan_for(seed));
    e2e::write_file(path, cfg_text());
    testing::internal::CaptureStdout();
    const int status = check_cfg(path, path);
    const std::string report = testing::internal::GetCapturedStdout();
    if (status == 0) continue;
    ADD_FAILURE() << "seed " << seed << ": --check answers " << status << " on the file written:\n"
                  << e2e::read_file(path) << "with:\n"
                  << report;
    break;  // one case says enough
  }
  reset_tosser_cfg();
}

}  // namespace
