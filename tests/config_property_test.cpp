// What the menus hold is what the file keeps: from an empty file or the
// sample, random editor actions (each checked as a menu checks it, and
// skipped when refused), then a save and a new read must give the same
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

fido_addr typed_address(rng_t& rng) {
  fido_addr a{};
  const std::string text = address_text(rng);
  EXPECT_EQ(address_text_refusal(text.c_str(), a), "") << text;
  return a;
}

// Addresses as a file can give them, with parts set below an ALL.
fido_addr any_address(rng_t& rng) {
  if (chance(rng, 85)) return typed_address(rng);
  const char* forms[] = {"ALL:2/3", "1:ALL/7", "1:2/ALL.5", "all:all/3.4", "3:ALL/ALL"};
  return parse_addr(forms[pick(rng, 5)]);
}

areafix_flag flag(rng_t& rng) {
  areafix_flag f{};
  set_text(f.text, word(rng, 4));
  return f;
}

// ---- editor actions -------------------------------------------------------------
// Each acts on tosser_cfg as a menu does: it picks values, checks the changed
// record with the checks the menus call, and stores it only when they let it
// through. Records are changed through a copy, so a refusal changes nothing.

template <typename T>
std::size_t any_index(rng_t& rng, const std::vector<T>& table) {
  return static_cast<std::size_t>(pick(rng, static_cast<int>(table.size())));
}
template <typename T>
std::size_t insert_position(rng_t& rng, const std::vector<T>& table) {
  return static_cast<std::size_t>(pick(rng, static_cast<int>(table.size()) + 1));
}

void edit_flags(rng_t& rng, std::vector<areafix_flag>& flags) {
  switch (pick(rng, 4)) {
    case 0: flags.insert(flags.begin() + static_cast<long>(insert_position(rng, flags)), flag(rng)); break;
    case 1:
      if (!flags.empty()) flags.erase(flags.begin() + static_cast<long>(any_index(rng, flags)));
      break;
    case 2:
      if (!flags.empty()) flags[any_index(rng, flags)] = flag(rng);
      break;
    default:  // a long list, up to what one line holds
      for (int n = 10 + pick(rng, 60); n > 0; --n) flags.push_back(flag(rng));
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

void paths(rng_t& rng) {
  tosser_config& c = tosser_cfg;
  tosser_config changed = c;
  struct {
    char* field;
    std::size_t size;
  } fields[] = {{changed.inbound, sizeof changed.inbound},     {changed.secure_inbound, sizeof changed.secure_inbound},
                {changed.outbound, sizeof changed.outbound},   {changed.areafile, sizeof changed.areafile},
                {changed.logfile, sizeof changed.logfile}};
  auto& f = fields[pick(rng, 5)];
  const std::string value = chance(rng, 10) ? phrase(rng, 50) : word_or_empty(rng, 80);
  std::snprintf(f.field, f.size, "%s", value.c_str());
  if (settings_refusal(changed).empty()) c = std::move(changed);
}

void archive_programs(rng_t& rng) {
  auto& programs = tosser_cfg.arcdefs;
  // Names that clash with each other or with NONE come up often.
  static const char* names[] = {"ZIP", "ZIPX", "Z", "ARJ", "ARJ2", "LHA", "RAR", "N", "NO", "NONE", "NONEX", "", "MY ZIP"};
  const auto any_name = [&] { return chance(rng, 60) ? std::string(names[pick(rng, 13)]) : word(rng, 25); };
  const int what = pick(rng, 6);
  if (what == 0 || programs.empty()) {
    arcdef program{};
    set_text(program.name, any_name());
    if (packer_refusal(programs, program, NOT_IN_TABLE).empty())
      programs.insert(programs.begin() + static_cast<long>(insert_position(rng, programs)), program);
    return;
  }
  const std::size_t k = any_index(rng, programs);
  if (what == 1) {
    programs.erase(programs.begin() + static_cast<long>(k));  // nodes keep their index
    return;
  }
  arcdef program = programs[k];
  switch (what) {
    case 2: set_text(program.name, any_name()); break;
    case 3: set_text(program.hexid, chance(rng, 10) ? phrase(rng, 25) : word_or_empty(rng, 25)); break;
    case 4: program.offset = static_cast<std::uint16_t>(chance(rng, 50) ? pick(rng, 8) : pick(rng, 65536)); break;
    default:
      set_text(chance(rng, 50) ? program.pack : program.unpack,
               chance(rng, 10) ? std::string(" ").append(phrase(rng, 60)) : (chance(rng, 20) ? "" : phrase(rng, 80)));
      break;
  }
  if (packer_refusal(programs, program, k).empty()) programs[k] = program;
}

void set_node_field(rng_t& rng, nodecfg& node) {
  switch (pick(rng, 9)) {
    case 0: node.addr = any_address(rng); break;
    case 1: node.route = chance(rng, 20) ? fido_addr{} : any_address(rng); break;
    case 2: {
      const int programs = static_cast<int>(tosser_cfg.arcdefs.size());
      const int choice = pick(rng, programs + 2);
      node.arctype = static_cast<std::uint16_t>(choice < programs ? choice : choice == programs ? ARCTYPE_NONE : 40);
      break;
    }
    case 3: node.pkttype = static_cast<std::uint16_t>(pick(rng, 3)); break;
    case 4: node.attr ^= static_cast<std::uint16_t>(1u << pick(rng, 5)); break;
    case 5: set_text(node.password, chance(rng, 10) ? phrase(rng, 25) : word_or_empty(rng, 25)); break;
    case 6: set_text(node.pktpwd, chance(rng, 20) ? std::string() : phrase(rng, 8)); break;
    default: edit_flags(rng, node.flags); break;
  }
}

void nodes(rng_t& rng) {
  auto& table = tosser_cfg.nodecfgs;
  const int what = pick(rng, 10);
  if (what == 0 || table.empty()) {
    nodecfg node{};
    node.addr = typed_address(rng);
    if (address_in_use_refusal(table, node.addr, NOT_IN_TABLE).empty())
      table.insert(table.begin() + static_cast<long>(insert_position(rng, table)), node);
    return;
  }
  const std::size_t k = any_index(rng, table);
  if (what == 1) {
    table.erase(table.begin() + static_cast<long>(k));
    return;
  }
  nodecfg node = table[k];
  if (what == 2) {
    node = table[any_index(rng, table)];  // every setting of another node, the address kept
    node.addr = table[k].addr;
  } else {
    set_node_field(rng, node);
  }
  if (node_refusal(table, node, k).empty()) table[k] = std::move(node);
}

// Many nodes at once: the lines that list addresses grow past one line.
void many_nodes(rng_t& rng) {
  for (int n = 20 + pick(rng, 60); n > 0; --n) {
    nodecfg node{};
    node.addr = {static_cast<std::uint16_t>(60000 + pick(rng, 5)), 65000, static_cast<std::uint16_t>(pick(rng, 65000)),
                 static_cast<std::uint16_t>(pick(rng, 3) * 30000)};
    node.attr = static_cast<std::uint16_t>(pick(rng, 32));
    node.arctype = static_cast<std::uint16_t>(pick(rng, 2) ? 0 : ARCTYPE_NONE);
    node.route = {2, 3, static_cast<std::uint16_t>(pick(rng, 3)), 0};
    if (address_in_use_refusal(tosser_cfg.nodecfgs, node.addr, NOT_IN_TABLE).empty())
      tosser_cfg.nodecfgs.push_back(node);
  }
}

void set_echolist_field(rng_t& rng, echolist& list) {
  switch (pick(rng, 5)) {
    case 0: set_text(list.path, chance(rng, 5) ? "HUB" : chance(rng, 10) ? phrase(rng, 50) : word_or_empty(rng, 128)); break;
    case 1: list.hub = chance(rng, 25) ? fido_addr{} : any_address(rng); break;
    case 2: set_text(list.password, chance(rng, 10) ? phrase(rng, 25) : word_or_empty(rng, 71)); break;
    case 3:  // Forward Requests: on asks for a password, off clears it
      if (list.misc & NOFWD)
        set_text(list.password, word(rng, 25));
      else
        list.password[0] = '\0';
      break;
    default: edit_flags(rng, list.flags); break;
  }
  set_forwarding_by_password(list);
}

void echo_lists(rng_t& rng) {
  auto& table = tosser_cfg.echolists;
  const int what = pick(rng, 8);
  if (what == 0 || table.empty()) {
    echolist list{};
    set_text(list.path, word(rng, 50));
    set_forwarding_by_password(list);
    if (echolist_refusal(list).empty())
      table.insert(table.begin() + static_cast<long>(insert_position(rng, table)), list);
    return;
  }
  const std::size_t k = any_index(rng, table);
  if (what == 1) {
    table.erase(table.begin() + static_cast<long>(k));
    return;
  }
  echolist list = what == 2 ? table[any_index(rng, table)] : table[k];  // F6 copies the whole list
  if (what != 2) set_echolist_field(rng, list);
  if (echolist_refusal(list).empty()) table[k] = std::move(list);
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
  bool from_sample;
  std::vector<std::uint32_t> steps;
};

case_plan plan_for(std::uint32_t seed) {
  rng_t rng(seed);
  case_plan plan{chance(rng, 50), {}};
  for (int n = 1 + pick(rng, 60); n > 0; --n) plan.steps.push_back(static_cast<std::uint32_t>(rng()));
  return plan;
}

void start_from(bool sample) {
  cfgtest::read_cfg_text(sample ? e2e::read_file(KELPSET_SOURCE_DIR "/examples/KELPMAIL.CFG") : std::string());
}

void run_plan(const case_plan& plan) {
  start_from(plan.from_sample);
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
                  << " actions, starting from " << (small.from_sample ? "the sample" : "an empty file")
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

}  // namespace
