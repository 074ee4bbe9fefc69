// The tosser's table limits: what kelpset --check says of a file past them,
// and the notice that Ins and F6 show once when they take a table past one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/refuse/table_limits.h"
#include "editor/limit_notice.h"
#include "support/editor_menu_fixture.h"

namespace {

using namespace plat::key;

void add_nodes(std::size_t count) {
  for (std::size_t i = tosser_cfg.nodecfgs.size(); tosser_cfg.nodecfgs.size() < count; ++i) {
    nodecfg node{};
    node.addr = {1, static_cast<std::uint16_t>(1 + i / 1000), static_cast<std::uint16_t>(i % 1000), 0};
    tosser_cfg.nodecfgs.push_back(node);
  }
}

void add_programs(std::size_t count) {
  for (std::size_t i = tosser_cfg.arcdefs.size(); tosser_cfg.arcdefs.size() < count; ++i) {
    arcdef program{};
    std::snprintf(program.name, sizeof program.name, "P%zu", i);
    tosser_cfg.arcdefs.push_back(program);
  }
}

void add_echo_lists(std::size_t count) {
  for (std::size_t i = tosser_cfg.echolists.size(); tosser_cfg.echolists.size() < count; ++i) {
    echolist list{};
    std::snprintf(list.path, sizeof list.path, "L%zu", i);
    tosser_cfg.echolists.push_back(list);
  }
}

// Four letters each, no two alike, so that the file keeps every one.
std::vector<areafix_flag> flags(std::size_t count) {
  std::vector<areafix_flag> out(count);
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t j = 0, n = i; j < 4; ++j, n /= 26) out[i].text[j] = static_cast<char>('A' + n % 26);
  return out;
}

TEST(TableLimits, EachTablePastItsLimitIsNamedWithTheLimit) {
  struct limit_case {
    const char* name;
    std::function<void(std::size_t)> fill;
    std::size_t limit;
    std::string line;  // for one record past the limit
  };
  const std::vector<limit_case> cases = {
      {"nodes", add_nodes, 1040, "1041 nodes: the tosser reads at most 1040 and will not read this file"},
      {"archive programs", add_programs, 303,
       "304 archive programs: the tosser reads at most 303 and will not read this file"},
      {"echo lists", add_echo_lists, 302, "303 echo lists: the tosser reads at most 302 and will not read this file"},
      {"node flags", [](std::size_t n) { add_nodes(1); tosser_cfg.nodecfgs[0].flags = flags(n); }, 13107,
       "node 1:1/0: 13108 flags: the tosser reads at most 13107 and will not read this file"},
      {"echo list flags", [](std::size_t n) { add_echo_lists(1); tosser_cfg.echolists[0].flags = flags(n); }, 13107,
       "echo list L0: 13108 flags: the tosser reads at most 13107 and will not read this file"},
  };
  for (const limit_case& c : cases) {
    reset_tosser_cfg();
    c.fill(c.limit);
    EXPECT_TRUE(tables_past_limits().empty()) << c.name << " at the limit";
    reset_tosser_cfg();
    c.fill(c.limit + 1);
    EXPECT_EQ(tables_past_limits(), std::vector<std::string>{c.line}) << c.name;
  }
}

// A file the tosser reads whole except for its length: --check says so and
// fails, though a save would keep every setting.
TEST(TableLimits, CheckNamesAFileWithTooManyNodesAndFails) {
  const std::string path = testing::TempDir() + "limits-" + std::to_string(getpid()) + ".CFG";
  {
    std::ofstream out(path);
    for (int i = 0; i < 1041; ++i) out << "PKTTYPE 2.2 1:" << 1 + i / 1000 << "/" << i % 1000 << "\n";
  }
  testing::internal::CaptureStdout();
  const int status = check_cfg(path, path);
  const std::string said = testing::internal::GetCapturedStdout();
  std::remove(path.c_str());
  EXPECT_EQ(status, 1);
  EXPECT_NE(said.find("A save keeps every setting"), std::string::npos) << said;
  EXPECT_NE(said.find("1041 nodes: the tosser reads at most 1040 and will not read this file.\n"), std::string::npos)
      << said;
}

// ---- in the editor ------------------------------------------------------------------------

using TableLimitNotice = editor_menu_test;

bool screen_shows(plat::headless& h, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (h.row_text(row).find(text) != std::string::npos) return true;
  return false;
}

// Ins past the limit says so, once, and goes ahead.
TEST_F(TableLimitNotice, InsPastATablesLimitSaysSoOnceAndGoesAhead) {
  struct notice_case {
    const char* name;
    std::function<void()> fill;
    void (*menu)();
    const char* first;
    const char* second;
    std::function<std::size_t()> count;
    const char* notice;
  };
  const std::vector<notice_case> cases = {
      {"nodes", [] { add_nodes(1040); }, node_table_menu, "9:9/1", "9:9/2",
       [] { return tosser_cfg.nodecfgs.size(); }, "Past 1040 nodes the tosser will not read this file."},
      {"archive programs", [] { add_programs(303); }, archive_program_table_menu, "NEW1", "NEW2",
       [] { return tosser_cfg.arcdefs.size(); }, "Past 303 archive programs the tosser will not read this file."},
      {"echo lists", [] { add_echo_lists(302); }, echo_list_table_menu, "NEW1", "NEW2",
       [] { return tosser_cfg.echolists.size(); }, "Past 302 echo lists the tosser will not read this file."},
  };
  for (const notice_case& c : cases) {
    reset_tosser_cfg();
    forget_limit_notices();
    c.fill();
    h.key(ins);
    enter_text(c.first);
    h.then([&] { EXPECT_TRUE(screen_shows(h, c.notice)) << c.name; });
    h.key(enter);  // the notice
    h.key(ins);
    enter_text(c.second);
    h.then([&] { EXPECT_FALSE(screen_shows(h, c.notice)) << c.name << ": shown once"; });
    h.key(esc);
    c.menu();
    EXPECT_EQ(c.count(), tosser_most(c.name[0] == 'n' ? tosser_table::nodes
                                     : c.name[0] == 'a' ? tosser_table::archive_programs
                                                        : tosser_table::echo_lists) + 2)
        << c.name;
  }
}

// A flag list past its limit: its line would pass 255 characters long
// before, so the editor refuses it first; the notice still says it once.
TEST_F(TableLimitNotice, AFlagListPastItsLimitIsNoticedOnce) {
  h.then([&] { notice_past_limit(tosser_table::flags, 13107); });  // at the limit: nothing
  h.then([&] { notice_past_limit(tosser_table::flags, 13108); });
  h.then([&] { EXPECT_TRUE(screen_shows(h, "Past 13107 flags the tosser will not read this file.")); });
  h.key(enter);
  h.then([&] { notice_past_limit(tosser_table::flags, 13109); });  // once a run
  h.key(esc);
  EXPECT_EQ(vuko_list(0, 0, 0, 0, &option_cursor, nullptr, "List", option_buffers), -1);
}

}  // namespace
