// Random editor actions for the property tests, each made through the
// function the menu calls (the table engine's Ins, Del, F5 and F6 with each
// table's hooks, and the record menus' edits with their refusals); a
// refused action changes nothing.
#include "tests/support/random_edits.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/refuse/refusals.h"
#include "config/edit/record_edits.h"

namespace cfgtest {

int pick(rng_t& rng, int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
bool chance(rng_t& rng, int percent) { return pick(rng, 100) < percent; }

namespace {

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

}  // namespace

std::string word(rng_t& rng, int max) {
  std::string w;
  for (int n = length_up_to(rng, max); n > 0; --n) w += word_char(rng);
  return w;
}

namespace {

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
void list_action(rng_t& rng, const record_table<T>& table, const std::string& typed) {
  const std::size_t at = insert_position(rng, table.records);
  switch (pick(rng, 5)) {
    case 0: case 1: insert_new_record(table, at, typed.c_str()); break;
    case 2: remove_record(table, at); break;
    case 3: copy_to_clipboard(table, at); break;
    default: paste_record(table, at); break;
  }
}

std::string flag_text(rng_t& rng) { return chance(rng, 5) ? (chance(rng, 50) ? "" : "A B") : word(rng, 4); }

// The flag list of a node or an echo list: Ins, Del and Enter on a flag,
// or many flags typed one after another.
void edit_flags(rng_t& rng, std::vector<areafix_flag>& flags, const flags_check& refuse) {
  const record_table<areafix_flag> table = flag_records(flags, refuse);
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
  if (programs.empty() || chance(rng, 40)) return list_action(rng, archive_program_records(), packer_name(rng));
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
  if (table.empty() || chance(rng, 30)) return list_action(rng, node_records(), typed_address_text(rng));
  const std::size_t k = any_index(rng, table);
  set_node_field(rng, table[k], k);
}

// Many nodes at once: the lines that list addresses grow past one line.
void many_nodes(rng_t& rng) {
  const record_table<nodecfg> table = node_records();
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
    return list_action(rng, echo_list_records(), path);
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

}  // namespace

void random_edit(rng_t& rng) { any_operation(rng).apply(rng); }

std::uint32_t env_number(const char* name, std::uint32_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
}

}  // namespace cfgtest
