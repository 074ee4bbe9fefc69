// Random command sequences through the command layer give the same bytes
// as the same edits made through the record edits the menus call, on files
// written by hand (comments, odd spacing and case, split group lines) and
// in the writer's form; and a command is refused exactly when its edit is.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "commands/command_internal.h"
#include "config/config.h"
#include "config/config_internal.h"
#include "config/read/quiet_read.h"
#include "config/edit/record_edits.h"
#include "config/refuse/record_guards.h"
#include "config/refuse/refusals.h"
#include "tests/support/library_state.h"
#include "tests/support/scratch_files.h"

namespace {

using rng_t = std::mt19937;

int pick(rng_t& rng, int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

const std::string odd_file =
    "; written by hand\r\n"
    "notify   3\r\n"
    "  FLO_MAILER\r\n"
    "PACKER zip 0 504B\r\n  PACK pkzip\r\n  UNPACK pkunzip\r\nEND\r\n"
    "PACKER ARJ 0 60EA\r\n  PACK arj a\r\n  UNPACK arj e\r\nEND\r\n"
    "HOLD 2:5020/1 2:5020/2\r\n"
    "hold 2:5020/3\r\n"
    "usepacker zip 2:5020/1 2:5020/2\r\n"
    "USEPACKER ARJ 2:5020/3\r\n"
    "; a comment between\r\n"
    "AREAFIX 2:5020/1 SECRET A B\r\n"
    "ECHOLIST   FORWARD 2:5020/1 PASS C:\\LISTS\\ONE.NA A\r\n"
    "ROUTE_TO 2:5020/1 2:5020/2\r\n";

// Programs whose names a USEPACKER line takes for another's, as a file may
// hold them: ZIPX reads as ZIP, and NONE as the program NONE.
const std::string clashing_file =
    "PACKER ZIP 0 504B\r\nEND\r\n"
    "PACKER ZIPX 0 1\r\nEND\r\n"
    "PACKER NONE 0 2\r\nEND\r\n"
    "HOLD 2:5020/1 2:5020/2\f2:5020/3\r\n"
    "USEPACKER ZIP 2:5020/2\r\n";

// Without programs, and with wildcard records that cover the same nodes.
// (A file that ends inside a PACKER block gets its END once a line goes
// after the block, and keeps it: one command at a time may leave an END
// that one batch, whose lines after the block all went again, never wrote.)
const std::string bare_files[] = {
    "HOLD 2:5020/1\r\nCRASH 2:5020/2\r\n",
    "PACKER PAK 0 2\r\nEND\r\nHOLD 2:ALL/7 2:5020/1\r\nCRASH 2:ALL\r\nUSEPACKER NONE 2:ALL/7\r\n",
};

std::string sample() { return e2e::read_file(std::string(KELPSET_SOURCE_DIR) + "/examples/KELPMAIL.CFG"); }

// A word of upper-case letters and digits, sometimes with a blank inside.
std::string word(rng_t& rng, int most, bool blank = false) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string w;
  for (int n = 1 + pick(rng, most); n > 0; --n) w += letters[pick(rng, 36)];
  if (blank && w.size() > 2 && pick(rng, 5) == 0) w[1] = ' ';
  return w;
}

// One step: the command's words, and the same change through the record
// edits, which answers whether it was refused.
struct step {
  std::vector<std::string> words;
  std::function<bool()> edit;
};

std::optional<std::size_t> node_at(const std::string& text) {
  fido_addr addr{};
  if (!address_text_refusal(text.c_str(), addr).empty()) return std::nullopt;
  for (std::size_t k = 0; k < tosser_cfg.nodecfgs.size(); ++k)
    if (tosser_cfg.nodecfgs[k].addr == addr) return k;
  return std::nullopt;
}

std::optional<std::size_t> program_at(const std::string& name) {
  for (std::size_t k = 0; k < tosser_cfg.arcdefs.size(); ++k)
    if (same_text(name.c_str(), tosser_cfg.arcdefs[k].name)) return k;
  return std::nullopt;
}

std::optional<std::size_t> echolist_at(const std::string& path) {
  for (std::size_t k = 0; k < tosser_cfg.echolists.size(); ++k)
    if (same_text(path.c_str(), tosser_cfg.echolists[k].path)) return k;
  return std::nullopt;
}

std::string some_address(rng_t& rng) {
  if (!tosser_cfg.nodecfgs.empty() && pick(rng, 3) > 0)
    return written_addr(tosser_cfg.nodecfgs[static_cast<std::size_t>(pick(rng, static_cast<int>(tosser_cfg.nodecfgs.size())))].addr);
  if (pick(rng, 10) == 0) return "1:2";  // half typed
  return "2:5020/" + std::to_string(1 + pick(rng, 12));
}

std::string some_program(rng_t& rng) {
  static const char* names[] = {"ZIP", "ARJ", "LHA", "RAR", "ZIPX", "Z", "NONE"};
  return names[pick(rng, 7)];
}

std::string some_path(rng_t& rng) {
  static const char* paths[] = {"C:\\LISTS\\ONE.NA", "C:\\LISTS\\TWO.NA", "C:\\VLVR\\LISTS\\BACKBONE.NA", "X.NA"};
  return paths[pick(rng, 4)];
}

// Runs `change` on node `address`, or answers refused when there is none.
std::function<bool()> on_node(const std::string& address, std::function<std::string(nodecfg&, std::size_t)> change) {
  return [=] {
    const std::optional<std::size_t> k = node_at(address);
    return !k || !change(tosser_cfg.nodecfgs[*k], *k).empty();
  };
}

flags_check node_flags_check(const nodecfg& node) {
  return [&node](const std::vector<areafix_flag>& flags) { return areafix_flags_change_refusal(node, flags); };
}

step node_step(rng_t& rng) {
  const std::string address = some_address(rng);
  switch (pick(rng, 11)) {
    case 9: {
      // put: the node of that address, made when it is missing.
      const bool on = pick(rng, 2);
      return {{"node", "put", address, "CRASH", on ? "on" : "off"}, [=] {
                std::optional<std::size_t> k = node_at(address);
                if (!k) {
                  if (!insert_new_record(node_records(), tosser_cfg.nodecfgs.size(), address.c_str()).empty()) return true;
                  k = tosser_cfg.nodecfgs.size() - 1;
                }
                set_node_attribute(tosser_cfg.nodecfgs[*k], ATTR_CRASH, on);
                return false;
              }};
    }
    case 10:
      return {{"node", "unset", address, "PKTPWD", "ROUTE_TO"}, on_node(address, [](nodecfg& n, std::size_t) {
                clear_route(n);
                return set_packet_password(n, "");
              })};
    case 0:
      return {{"node", "add", address}, [=] {
                return !insert_new_record(node_records(), tosser_cfg.nodecfgs.size(), address.c_str()).empty();
              }};
    case 1: {
      const std::string pw = word(rng, 8, true);
      return {{"node", "set", address, "PKTPWD", pw}, on_node(address, [=](nodecfg& n, std::size_t) {
                return set_packet_password(n, pw.c_str());
              })};
    }
    case 2: {
      const std::string pw = word(rng, 12, true);
      return {{"node", "set", address, "AREAFIX", pw}, on_node(address, [=](nodecfg& n, std::size_t) {
                return set_areafix_password(n, pw.c_str());
              })};
    }
    case 3: {
      const std::string flag = word(rng, 4);
      return {{"node", "set", address, "ADDFLAG", flag}, on_node(address, [=](nodecfg& n, std::size_t) {
                for (const areafix_flag& f : n.flags)
                  if (flag == f.text) return std::string();
                return insert_new_record(flag_records(n.flags, node_flags_check(n)), n.flags.size(), flag.c_str());
              })};
    }
    case 4: {
      const bool on = pick(rng, 2);
      return {{"node", "set", address, "HOLD", on ? "on" : "off"}, on_node(address, [=](nodecfg& n, std::size_t) {
                set_node_attribute(n, ATTR_HOLD, on);
                return std::string();
              })};
    }
    case 5: {
      const std::string name = some_program(rng);
      return {{"node", "set", address, "USEPACKER", name}, on_node(address, [=](nodecfg& n, std::size_t) {
                if (name == "NONE") return set_node_program(n, ARCTYPE_NONE);
                const std::optional<std::size_t> p = program_at(name);
                if (!p) return std::string("no program");
                return set_node_program(n, *p);
              })};
    }
    case 6: {
      const std::string route = pick(rng, 4) == 0 ? "NONE" : some_address(rng);
      return {{"node", "set", address, "ROUTE_TO", route}, on_node(address, [=](nodecfg& n, std::size_t) {
                if (route == "NONE") return clear_route(n), std::string();
                return set_route(n, route.c_str());
              })};
    }
    case 7: {
      const std::string to = some_address(rng);
      return {{"node", "set", address, "ADDRESS", to},
              on_node(address, [=](nodecfg& n, std::size_t k) { return set_node_address(n, k, to.c_str()); })};
    }
    default:
      return {{"node", "del", address}, on_node(address, [](nodecfg&, std::size_t k) {
                remove_record(node_records(), k);
                return std::string();
              })};
  }
}

step program_step(rng_t& rng) {
  const std::string name = some_program(rng);
  switch (pick(rng, 4)) {
    case 3: {
      const std::string command = word(rng, 20, true);
      return {{"program", "put", name, "UNPACK", command}, [=] {
                std::optional<std::size_t> k = program_at(name);
                if (!k) {
                  if (!insert_new_record(archive_program_records(), tosser_cfg.arcdefs.size(), name.c_str()).empty())
                    return true;
                  k = tosser_cfg.arcdefs.size() - 1;
                }
                return !set_unpack_command(tosser_cfg.arcdefs[*k], command.c_str()).empty();
              }};
    }
    case 0:
      return {{"program", "add", name}, [=] {
                if (program_at(name)) return true;
                return !insert_new_record(archive_program_records(), tosser_cfg.arcdefs.size(), name.c_str()).empty();
              }};
    case 1: {
      const std::string command = word(rng, 20, true);
      return {{"program", "set", name, "PACK", command}, [=] {
                const std::optional<std::size_t> k = program_at(name);
                return !k || !set_pack_command(tosser_cfg.arcdefs[*k], command.c_str()).empty();
              }};
    }
    default:
      return {{"program", "del", name}, [=] {
                const std::optional<std::size_t> k = program_at(name);
                if (k) remove_record(archive_program_records(), *k);
                return !k;
              }};
  }
}

step echolist_step(rng_t& rng) {
  const std::string path = some_path(rng);
  const auto on_list = [path](std::function<std::string(echolist&)> change) -> std::function<bool()> {
    return [=] {
      const std::optional<std::size_t> k = echolist_at(path);
      return !k || !change(tosser_cfg.echolists[*k]).empty();
    };
  };
  switch (pick(rng, 4)) {
    case 0:
      return {{"echolist", "add", path}, [=] {
                if (echolist_at(path)) return true;
                return !insert_new_record(echo_list_records(), tosser_cfg.echolists.size(), path.c_str()).empty();
              }};
    case 1: {
      const std::string hub = pick(rng, 4) == 0 ? "NONE" : some_address(rng);
      return {{"echolist", "set", path, "HUB", hub},
              on_list([=](echolist& l) { return set_hub(l, hub == "NONE" ? "" : hub.c_str()); })};
    }
    case 2: {
      // A command takes no empty value: forwarding goes off with its password.
      if (pick(rng, 4) == 0)
        return {{"echolist", "set", path, "FORWARD", "off"}, on_list([](echolist& l) {
                  stop_forwarding(l);
                  return std::string();
                })};
      const std::string pw = word(rng, 10, true);
      return {{"echolist", "set", path, "PASSWORD", pw},
              on_list([=](echolist& l) { return set_forward_password(l, pw.c_str()); })};
    }
    default:
      return {{"echolist", "del", path}, [=] {
                const std::optional<std::size_t> k = echolist_at(path);
                if (k) remove_record(echo_list_records(), *k);
                return !k;
              }};
  }
}

step setting_step(rng_t& rng) {
  switch (pick(rng, 4)) {
    case 0: {
      const int n = pick(rng, 3) == 0 ? 0 : pick(rng, 65536);
      return {{"set", "NOTIFY", std::to_string(n)}, [=] {
                tosser_cfg.notify = static_cast<std::uint16_t>(n);
                return false;
              }};
    }
    case 1: {
      const bool on = pick(rng, 2);
      return {{"set", "STORE_PATH", on ? "on" : "off"}, [=] {
                tosser_cfg.misc = on ? tosser_cfg.misc | STORE_PATH : tosser_cfg.misc & ~STORE_PATH;
                return false;
              }};
    }
    case 2: {
      const std::string path = word(rng, 30, true);
      return {{"set", "INBOUND", path}, [=] { return !set_path(settings_field::inbound, path).empty(); }};
    }
    default:
      return {{"unset", "PKTSIZE"}, [] {
                tosser_cfg.pktsize = 256000;
                return false;
              }};
  }
}

step random_step(rng_t& rng) {
  switch (pick(rng, 10)) {
    case 0: case 1: case 2: case 3: return node_step(rng);
    case 4: case 5: return program_step(rng);
    case 6: case 7: return echolist_step(rng);
    default: return setting_step(rng);
  }
}

std::string describe(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += "[" + w + "] ";
  return text;
}

// How many steps went through and how many were refused, so a test can
// tell that both kinds came up.
int steps_made = 0, steps_refused = 0;

// Reads `text` as the file, then makes `steps` random steps both ways.
void run_both_ways(const std::string& text, unsigned seed, int steps) {
  reset_library_state();
  e2e::scratch_dir dir;
  e2e::write_file(dir / "KELPMAIL.CFG", text);
  tosser_cfg.cfg_file = dir / "KELPMAIL.CFG";
  ASSERT_TRUE(read_cfg_quietly());
  tosser_config by_command = tosser_cfg, by_edit = tosser_cfg;
  rng_t rng(seed);
  command_options options;
  for (int i = 0; i < steps; ++i) {
    tosser_cfg = by_command;
    const step s = random_step(rng);
    bool command_refused = false;
    try {
      command_output out{options, {}};
      apply_command(s.words, out);
      by_command = tosser_cfg;
    } catch (const command_failure& failure) {
      // A mask that is no address is grammar; every other failure a refusal.
      const bool bad_mask = failure.message.rfind("bad address mask", 0) == 0;
      ASSERT_EQ(failure.status, bad_mask ? COMMAND_USAGE : COMMAND_REFUSED) << describe(s.words) << failure.message;
      command_refused = true;
    }
    tosser_cfg = by_edit;
    const bool edit_refused = s.edit();
    by_edit = tosser_cfg;
    ASSERT_EQ(command_refused, edit_refused) << "seed " << seed << " step " << i << ": " << describe(s.words);
    ++(command_refused ? steps_refused : steps_made);
  }
  tosser_cfg = by_command;
  const std::string commands_text = text_to_save().text;
  EXPECT_NE(commands_text, text) << "seed " << seed;
  tosser_cfg = by_edit;
  ASSERT_EQ(commands_text, text_to_save().text) << "seed " << seed;
}

TEST(CommandsProperty, CommandsGiveTheBytesOfTheSameRecordEdits) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    ASSERT_NO_FATAL_FAILURE(run_both_ways(sample(), seed, 40));
    ASSERT_NO_FATAL_FAILURE(run_both_ways(odd_file, seed, 40));
    ASSERT_NO_FATAL_FAILURE(run_both_ways(clashing_file, seed, 40));
  }
  EXPECT_GT(steps_made, 1000);
  EXPECT_GT(steps_refused, 300);
}

TEST(CommandsProperty, OnAFileInTheWritersForm) {
  reset_library_state();
  e2e::scratch_dir dir;
  e2e::write_file(dir / "KELPMAIL.CFG", sample());
  tosser_cfg.cfg_file = dir / "KELPMAIL.CFG";
  ASSERT_TRUE(read_cfg_quietly());
  const std::string writers_form = cfg_text();
  for (unsigned seed = 100; seed < 140; ++seed) ASSERT_NO_FATAL_FAILURE(run_both_ways(writers_form, seed, 40));
}

// One step of those that add and delete programs and nodes.
std::vector<std::string> table_step(rng_t& rng) {
  static const char* programs[] = {"ZIP", "PAK", "ARJ"};
  const std::string address = pick(rng, 3) == 0 ? "2:ALL/7" : "2:5020/" + std::to_string(1 + pick(rng, 4));
  switch (pick(rng, 5)) {
    case 0: return {"program", "del", programs[pick(rng, 3)]};
    case 1: return {"program", "add", programs[pick(rng, 3)]};
    case 2: return {"node", "add", address, "PASSIVE", "on", "AREAFIX", "X1"};
    case 3: return {"node", "set", address, "HOLD", pick(rng, 2) ? "on" : "off"};
    default: return {"node", "del", address};
  }
}

// The file after each step saved and read again; refused steps change nothing.
std::string saved_after(const std::string& text, const std::vector<std::vector<std::string>>& steps, bool one_save) {
  e2e::scratch_dir dir;
  e2e::write_file(dir / "KELPMAIL.CFG", text);
  auto read = [&] {
    reset_library_state();
    tosser_cfg.cfg_file = dir / "KELPMAIL.CFG";
    return read_cfg_quietly();
  };
  if (!read()) return {};
  command_options options;
  for (const auto& words : steps) {
    const tosser_config before = tosser_cfg;
    try {
      command_output out{options, {}};
      apply_command(words, out);
    } catch (const command_failure&) {
      tosser_cfg = before;
      continue;
    }
    if (one_save) continue;
    e2e::write_file(dir / "KELPMAIL.CFG", text_to_save().text);
    if (!read()) return {};
  }
  return text_to_save().text;
}

// Programs and nodes deleted, then added and changed, give the same file
// one command at a time and in one batch.
TEST(CommandsProperty, OneAtATimeAndInOneBatchGiveTheSameFile) {
  for (const std::string& file : bare_files) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
      rng_t rng(seed);
      std::vector<std::vector<std::string>> steps;
      for (int n = 2 + pick(rng, 3); n > 0; --n) steps.push_back(table_step(rng));
      // Deletions first: where a new line goes depends on the lines there,
      // so a line added beside one a later command deletes stays where that
      // one was, which one batch cannot know.
      std::stable_partition(steps.begin(), steps.end(), [](const std::vector<std::string>& w) { return w[1] == "del"; });
      std::string shown;
      for (const auto& words : steps) shown += describe(words) + "\n";
      ASSERT_EQ(saved_after(file, steps, false), saved_after(file, steps, true)) << "seed " << seed << "\n" << shown << file;
    }
  }
}

}  // namespace
