// Ins, Del, F5 and F6 in the Areafix flag lists of nodes and of echo lists:
// one table of cases, run against both owners.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "support/editor_menu_fixture.h"

namespace {

using namespace plat::key;

// An owner of a flag list as the cases see it: one record holding the flags,
// the keys from its table's list into the flag list, and its table's list.
struct flag_owner {
  const char* name;
  void (*add)(const std::vector<areafix_flag>& flags);
  std::vector<std::uint16_t> open;
  void (*run)();
  const std::vector<areafix_flag>& (*flags)();
};

void PrintTo(const flag_owner& owner, std::ostream* os) { *os << owner.name; }

const flag_owner node_flags{
    "Nodes",
    [](const std::vector<areafix_flag>& flags) {
      nodecfg node{};
      node.addr = parse_addr("1:1/1");
      std::strcpy(node.password, "PW");  // flags are kept only with a password
      node.flags = flags;
      tosser_cfg.nodecfgs.push_back(node);
    },
    {enter, down, down, down, down, down, enter},  // Node Options, Areafix Flags
    node_table_menu,
    []() -> const std::vector<areafix_flag>& { return tosser_cfg.nodecfgs[0].flags; },
};

const flag_owner echo_list_flags{
    "EchoLists",
    [](const std::vector<areafix_flag>& flags) {
      echolist list{};
      std::strcpy(list.path, "C:\\A.LST");
      list.flags = flags;
      tosser_cfg.echolists.push_back(list);
    },
    {enter, down, down, down, down, enter},  // the list's menu, Echo List Flags
    echo_list_table_menu,
    []() -> const std::vector<areafix_flag>& { return tosser_cfg.echolists[0].flags; },
};

struct flag_case {
  const char* name;
  std::vector<std::uint16_t> keys;  // in the flag list, from flags A, B and C
  const char* typed;                // then typed into Ins's box, or null
  std::vector<std::string> expected;
};

class FlagList : public editor_menu_test, public testing::WithParamInterface<flag_owner> {};

TEST_P(FlagList, InsDelF5AndF6ActBeforeOrOnTheBar) {
  const flag_case cases[] = {
      {"Ins on the first flag goes first", {home, ins}, "new", {"NEW", "A", "B", "C"}},
      {"Ins on the third flag goes third", {home, down, down, ins}, "new", {"A", "B", "NEW", "C"}},
      {"Ins on the blank slot appends", {end, ins}, "new", {"A", "B", "C", "NEW"}},
      {"Ins with an empty text adds nothing", {home, ins}, "", {"A", "B", "C"}},
      {"Del on a flag", {home, down, del}, nullptr, {"A", "C"}},
      {"Del on the blank slot is ignored", {end, del}, nullptr, {"A", "B", "C"}},
      {"F5 and F6 copy nothing", {home, f5, down, f6}, nullptr, {"A", "B", "C"}},
  };
  for (const flag_case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_tosser_cfg();
    option_cursor = 0;
    GetParam().add({{"A"}, {"B"}, {"C"}});
    keys(GetParam().open);
    keys(c.keys);
    if (c.typed) enter_text(c.typed);
    keys({esc, esc, esc});
    GetParam().run();
    EXPECT_EQ(flag_texts(GetParam().flags()), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Owners, FlagList, testing::Values(node_flags, echo_list_flags),
                         [](const testing::TestParamInfo<flag_owner>& info) { return info.param.name; });

}  // namespace
