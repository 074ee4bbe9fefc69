// The additional echo lists editor: a new list, a pasted list's own flags,
// an echo list's menu and its flag list. Ins, Del, F5 and F6 are tested with
// the other tables in table_menu_test.cpp.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/editor_menu_fixture.h"

namespace {

using namespace plat::key;

using EchoListsMenu = editor_menu_test;

void set_lists(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    echolist list{};
    std::snprintf(list.path, sizeof list.path, "%s", path.c_str());
    tosser_cfg.echolists.push_back(list);
  }
}

std::vector<std::string> list_paths() {
  std::vector<std::string> out;
  for (const echolist& list : tosser_cfg.echolists) out.push_back(list.path);
  return out;
}

// A list forwards requests only with a password, so a new one does not.
TEST_F(EchoListsMenu, ANewListHasNoHubPasswordOrFlagsAndDoesNotForward) {
  set_lists({"C:\\A.LST"});
  keys({ins});
  enter_text("c:\\fido\\backbone.na");
  h.key(enter).then([&] {
    EXPECT_EQ(item(0), option("Echo List Path/Name", "C:\\FIDO\\BACKBONE.NA"));
    EXPECT_EQ(item(1), option("Hub Address", "None"));
    EXPECT_EQ(item(2), option("Forward Password", "None"));
    EXPECT_EQ(item(3), option("Forward Requests", "No"));
    EXPECT_EQ(item(4), option("Echo List Flags", ""));
  });
  keys({esc, esc});
  echo_list_table_menu();
  EXPECT_EQ(list_paths(), (std::vector<std::string>{"C:\\FIDO\\BACKBONE.NA", "C:\\A.LST"}));
  EXPECT_EQ(tosser_cfg.echolists[0].misc, NOFWD);
}

// The copy made by F6 has a flag list of its own.
TEST_F(EchoListsMenu, AFlagAddedToAPastedCopyLeavesTheOriginalsFlagsAlone) {
  set_lists({"A", "B"});
  tosser_cfg.echolists[0].flags = {{"X"}};
  option_cursor = 4;
  keys({f5, down, f6, enter, enter, home, ins});  // a flag added to the copy
  enter_text("y");
  keys({esc, esc, esc});
  echo_list_table_menu();
  EXPECT_EQ(flag_texts(tosser_cfg.echolists[0].flags), (std::vector<std::string>{"X"}));
  EXPECT_EQ(flag_texts(tosser_cfg.echolists[1].flags), (std::vector<std::string>{"Y", "X"}));
}

TEST_F(EchoListsMenu, PathsShowCutInTheMenuAndLongOnesSurviveTheirBox) {
  const std::string path30 = "C:\\FIDONET\\LISTS\\BACKBONE.LST";
  const std::string path100 = "\\\\SERVER\\SHARE\\" + std::string(80, 'P') + "\\ECHO.LST";
  set_lists({path30});
  h.then([&] { EXPECT_EQ(item(0), path30); });
  h.key(enter).then([&] { EXPECT_EQ(item(0), option("Echo List Path/Name", path30.substr(0, 19))); });
  keys({esc, esc});
  echo_list_table_menu();

  struct path_case {
    const char* name;
    std::string start;
    std::function<void(plat::headless&)> box;
    std::string expected;
  };
  const std::vector<path_case> cases = {
      {"typed", path30, [](plat::headless& h) { h.type("d:\\new.lst").key(enter); }, "D:\\NEW.LST"},
      {"empty entry keeps", path30, [](plat::headless& h) { h.key(del).key(enter); }, path30},
      {"blanks keep", path30, [](plat::headless& h) { h.type("  ").key(enter); }, path30},
      {"long kept by Enter", path100, [](plat::headless& h) { h.key(enter); }, path100},
      {"long kept by Esc", path100, [](plat::headless& h) { h.type("x").key(esc); }, path100},
  };
  for (const path_case& c : cases) {
    option_cursor = 0;
    std::strcpy(tosser_cfg.echolists[0].path, c.start.c_str());
    keys({enter, enter});
    c.box(h);
    keys({esc, esc});
    echo_list_table_menu();
    EXPECT_EQ(std::string(tosser_cfg.echolists[0].path), c.expected) << c.name;
  }
}

TEST_F(EchoListsMenu, TheHubIsSetClearedByAnEmptyTextAndKeptByCancel) {
  struct hub_case {
    const char* name;
    fido_addr start;
    std::function<void(plat::headless&)> box;
    fido_addr expected;
  };
  const hub_case cases[] = {
      {"typed", {}, [](plat::headless& h) { h.type("2:250/1").key(enter); }, {2, 250, 1, 0}},
      {"emptied", {2, 250, 1, 0}, [](plat::headless& h) { h.key(del).key(enter); }, {}},
      {"cancelled", {2, 250, 1, 0}, [](plat::headless& h) { h.key(del).key(esc); }, {2, 250, 1, 0}},
      {"Enter on the spelled-out text keeps the address", {1, 2, ADDR_ALL, 9}, [](plat::headless& h) { h.key(enter); },
       {1, 2, ADDR_ALL, 9}},
  };
  set_lists({"A"});
  for (const hub_case& c : cases) {
    option_cursor = 1;
    tosser_cfg.echolists[0].hub = c.start;
    keys({enter, enter});
    c.box(h);
    keys({esc, esc});
    echo_list_table_menu();
    EXPECT_EQ(tosser_cfg.echolists[0].hub, c.expected) << c.name;
  }
  option_cursor = 1;
  h.key(enter).then([&] { EXPECT_EQ(item(1), option("Hub Address", "1:2/ALL.9")); });  // as the file keeps it
  keys({esc, esc});
  echo_list_table_menu();
}

// Forward Requests follows the password: off clears it, on asks for one
// (Esc leaves it off). The hub stays in both states.
TEST_F(EchoListsMenu, StoppingForwardingClearsThePasswordAndStartingAsksForOne) {
  const std::string long_password(71, 'K');
  set_lists({"A"});
  echolist& list = tosser_cfg.echolists[0];
  list.hub = {1, 2, 3, 0};
  std::strcpy(list.password, long_password.c_str());
  option_cursor = 2;
  keys({enter, enter, enter});  // Enter in the password box: the long password stays
  h.then([&] { EXPECT_EQ(item(2), option("Forward Password", "********")); });
  keys({down, enter});  // Forward Requests: No
  h.then([&] {
    EXPECT_EQ(item(3), option("Forward Requests", "No"));
    EXPECT_EQ(item(2), option("Forward Password", "None"));
    EXPECT_EQ(item(1), option("Hub Address", "1:2/3"));
  });
  keys({enter, esc});  // on: the password box, cancelled
  h.then([&] { EXPECT_EQ(item(3), option("Forward Requests", "No")); });
  h.key(enter);
  enter_text("secret");
  h.then([&] {
    EXPECT_EQ(item(3), option("Forward Requests", "Yes"));
    EXPECT_EQ(item(2), option("Forward Password", "********"));
  });
  keys({esc, esc});
  echo_list_table_menu();
  EXPECT_STREQ(list.password, "SECRET");
  EXPECT_EQ(list.misc & NOFWD, 0);
  EXPECT_EQ(list.hub, (fido_addr{1, 2, 3, 0}));
}

// Ins, Del, F5 and F6 in the flag list are tested with the nodes' flags in
// flag_list_test.cpp. The flag list of another list opens where the last
// one was left: position 3.
TEST_F(EchoListsMenu, TheFlagListsBarIsKeptAcrossLists) {
  set_lists({"L"});
  option_cursor = 4;
  tosser_cfg.echolists[0].flags = {{"A"}, {"B"}, {"C"}};
  keys({enter, enter, end, esc, esc, esc});  // left on the blank slot after C: position 3
  echo_list_table_menu();
  set_lists({"M"});
  tosser_cfg.echolists[1].flags = {{"P"}, {"Q"}, {"R"}, {"S"}};
  option_cursor = 4;
  keys({down, enter, enter, enter});
  enter_text("z");
  keys({esc, esc, esc});
  echo_list_table_menu();
  EXPECT_EQ(flag_texts(tosser_cfg.echolists[1].flags), (std::vector<std::string>{"P", "Q", "R", "Z"}));
}

}  // namespace
