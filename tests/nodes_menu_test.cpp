// The Nodes editor: a pasted node's own flags, Node Options with every
// item, the Areafix flag list, and lists longer than one page. Ins, Del, F5
// and F6 are tested with the other tables in table_menu_test.cpp.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/editor_menu_fixture.h"

namespace {

using namespace plat::key;

using NodesMenu = editor_menu_test;

nodecfg node_at(const char* address) {
  nodecfg node{};
  node.addr = parse_addr(address);
  return node;
}

void set_nodes(const std::vector<std::string>& addresses) {
  for (const std::string& a : addresses) tosser_cfg.nodecfgs.push_back(node_at(a.c_str()));
}

std::vector<std::string> node_addresses() {
  std::vector<std::string> out;
  for (const nodecfg& node : tosser_cfg.nodecfgs) out.push_back(format_addr(node.addr));
  return out;
}

// Whether any row of the screen shows text.
bool on_screen(const plat::headless& h, const std::string& text) {
  for (int row = 1; row <= h.rows(); ++row)
    if (h.row_text(row).find(text) != std::string::npos) return true;
  return false;
}

void add_program(const char* name) {
  arcdef program{};
  std::snprintf(program.name, sizeof program.name, "%s", name);
  tosser_cfg.arcdefs.push_back(program);
}

// ---- the node list ----------------------------------------------------------

// The copy made by F6 has a flag list of its own.
TEST_F(NodesMenu, AFlagAddedToAPastedCopyLeavesTheOriginalsFlagsAlone) {
  set_nodes({"1:1/1", "1:1/2", "1:1/3"});
  std::strcpy(tosser_cfg.nodecfgs[0].password, "PW");  // flags are kept only with a password
  tosser_cfg.nodecfgs[0].flags = {{"A"}, {"B"}};
  keys({f5, down, down, f6});
  h.key(enter);        // Node Options of the copy
  downs(5);
  h.key(enter);        // Areafix Flags, bar on the blank slot
  h.key(ins);
  enter_text("c");
  keys({esc, esc, esc});
  node_table_menu();
  EXPECT_EQ(flag_texts(tosser_cfg.nodecfgs[2].flags), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(flag_texts(tosser_cfg.nodecfgs[0].flags), (std::vector<std::string>{"A", "B"}));
}

// Addresses whose parts below an ALL matter show as the file keeps them,
// so no two nodes look alike: in the list, in Node Options and in the
// address box.
TEST_F(NodesMenu, AddressesWithPartsBelowAnAllShowAsKept) {
  set_nodes({"1:5/ALL", "1:5/ALL.3", "2:ALL", "2:ALL/7"});
  h.then([&] {
    EXPECT_EQ(item(0), "1:5/ALL");
    EXPECT_EQ(item(1), "1:5/ALL.3");
    EXPECT_EQ(item(2), "2:ALL");
    EXPECT_EQ(item(3), "2:ALL/7");
  });
  keys({down, enter});  // Node Options of 1:5/ALL.3
  h.then([&] { EXPECT_EQ(item(0), option("Address", "1:5/ALL.3")); });
  h.key(enter);
  h.then([&] { EXPECT_TRUE(on_screen(h, "Node Address (ALL wildcard allowed): 1:5/ALL.3")); });
  keys({enter, esc, esc});  // the box accepted untouched keeps the address
  node_table_menu();
  EXPECT_EQ(tosser_cfg.nodecfgs[1].addr, (fido_addr{1, 5, ADDR_ALL, 3}));
}

// ---- Node Options -------------------------------------------------------------

TEST_F(NodesMenu, ANewNodeShowsTheFirstProgramPacketType2PlusAndNoStatus) {
  for (bool with_program : {true, false}) {
    reset_tosser_cfg();
    if (with_program) add_program("ZIP");
    h.key(ins);
    enter_text("1:2/3");
    h.key(enter).then([&] {
      EXPECT_EQ(item(0), option("Address", "1:2/3"));
      EXPECT_EQ(item(1), option("Archive Type", with_program ? "ZIP" : "None"));
      EXPECT_EQ(item(2), option("Packet Type", "2+"));
      EXPECT_EQ(item(3), option("Packet Password", ""));
      EXPECT_EQ(item(5), option("Areafix Flags", ""));
      EXPECT_EQ(item(6), option("Status", "None"));
      EXPECT_EQ(item(7), option("Direct", "No"));
    });
    keys({esc, esc});
    node_table_menu();
  }
}

TEST_F(NodesMenu, AnArchiveTypeBeyondTheProgramsShowsNoneAndThePickerOpensOnNone) {
  add_program("ZIP");
  add_program("ARJ");
  set_nodes({"1:1/1"});
  tosser_cfg.nodecfgs[0].arctype = 2;
  h.key(enter).then([&] { EXPECT_EQ(item(1), option("Archive Type", "None")); });
  keys({down, enter});
  h.then([&] { EXPECT_EQ(item_count(), 3); });
  keys({enter, esc, esc});  // Enter on the bar where it opened
  node_table_menu();
  EXPECT_EQ(tosser_cfg.nodecfgs[0].arctype, ARCTYPE_NONE);

  keys({enter, enter, home, down, enter});  // Node Options opens on Archive Type, the item last used
  h.then([&] { EXPECT_EQ(item(1), option("Archive Type", "ARJ")); });
  keys({esc, esc});
  node_table_menu();
  EXPECT_EQ(tosser_cfg.nodecfgs[0].arctype, 1);
}

TEST_F(NodesMenu, PacketTypePickerStartsOnTheNodesType) {
  struct packet_case {
    std::uint16_t start;
    std::vector<std::uint16_t> picker_keys;
    std::uint16_t expected;
    const char* shown;
  };
  const packet_case cases[] = {
      {PKT_TYPE_2, {enter}, PKT_TYPE_2, "2"},
      {PKT_TYPE_2, {up, enter}, PKT_TYPE_2_2, "2.2"},
      {PKT_TYPE_2_2, {esc}, PKT_TYPE_2_2, "2.2"},
      {PKT_TYPE_2_2, {home, enter}, PKT_TYPE_2PLUS, "2+"},
  };
  set_nodes({"1:1/1"});
  for (const packet_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    option_cursor = 0;
    tosser_cfg.nodecfgs[0].pkttype = c.start;
    keys({enter, down, down, enter});
    keys(c.picker_keys);
    h.then([&] { EXPECT_EQ(item(2), option("Packet Type", c.shown)); });
    keys({esc, esc});
    node_table_menu();
    EXPECT_EQ(tosser_cfg.nodecfgs[0].pkttype, c.expected);
  }
}

TEST_F(NodesMenu, StatusStepsAndSwitchesFlipOneBitEach) {
  struct switch_case {
    const char* name;
    int item;
    std::uint16_t start;
    int presses;
    std::uint16_t expected;
  };
  const switch_case cases[] = {
      {"None to Crash", 6, 0, 1, ATTR_CRASH},
      {"Crash to Hold", 6, 0, 2, ATTR_HOLD},
      {"three presses come back", 6, ATTR_HOLD, 3, ATTR_HOLD},
      {"Hold and Crash read together go to Hold", 6, ATTR_HOLD | ATTR_CRASH, 1, ATTR_HOLD},
      {"Direct is kept by Status", 6, ATTR_DIRECT, 1, ATTR_DIRECT | ATTR_CRASH},
      {"Direct", 7, ATTR_HOLD, 1, ATTR_HOLD | ATTR_DIRECT},
      {"Passive twice", 8, 0, 2, 0},
      {"Send Notify List", 9, 0, 1, ATTR_SEND_NOTIFY},
  };
  set_nodes({"1:1/1"});
  for (const switch_case& c : cases) {
    option_cursor = 0;
    tosser_cfg.nodecfgs[0].attr = c.start;
    h.key(enter);
    downs(c.item);
    for (int i = 0; i < c.presses; ++i) h.key(enter);
    keys({esc, esc});
    node_table_menu();
    EXPECT_EQ(tosser_cfg.nodecfgs[0].attr, c.expected) << c.name;
  }
}

TEST_F(NodesMenu, RouteToIsOfferedOnlyForFloMailers) {
  set_nodes({"1:1/1"});
  h.key(enter).then([&] { EXPECT_EQ(item_count(), 10); });
  keys({end, enter, esc, esc});  // End is Send Notify List
  node_table_menu();
  EXPECT_EQ(tosser_cfg.nodecfgs[0].attr, ATTR_SEND_NOTIFY);
  EXPECT_EQ(tosser_cfg.nodecfgs[0].route.zone, 0);

  tosser_cfg.misc |= FLO_MAILER;
  h.key(enter).then([&] { EXPECT_EQ(item(10), option("Route To", "Disabled")); });
  keys({esc, esc});
  node_table_menu();
}

TEST_F(NodesMenu, RouteToTakesAnAddressAndNeverTurnsOnByItself) {
  struct route_case {
    const char* name;
    const char* start;  // null: no route
    std::function<void(plat::headless&)> box;
    const char* expected;  // null: no route
  };
  const route_case cases[] = {
      {"typed address", nullptr, [](plat::headless& h) { h.type("2:3/4").key(enter); }, "2:3/4"},
      {"Enter on 0:0/0 keeps it off", nullptr, [](plat::headless& h) { h.key(enter); }, nullptr},
      {"cancelled keeps it off", nullptr, [](plat::headless& h) { h.type("2:3/4").key(esc); }, nullptr},
      {"empty text keeps the route", "1:2/3", [](plat::headless& h) { h.key(del).key(enter); }, "1:2/3"},
  };
  tosser_cfg.misc |= FLO_MAILER;
  set_nodes({"1:1/1"});
  for (const route_case& c : cases) {
    option_cursor = 0;
    tosser_cfg.nodecfgs[0].route = c.start ? parse_addr(c.start) : fido_addr{};
    h.key(enter);
    downs(10);
    h.key(enter);
    c.box(h);
    keys({esc, esc});
    node_table_menu();
    const fido_addr& route = tosser_cfg.nodecfgs[0].route;
    if (c.expected == nullptr)
      EXPECT_EQ(route.zone, 0) << c.name;
    else
      EXPECT_EQ(std::string(format_addr(route)), c.expected) << c.name;
  }
}

TEST_F(NodesMenu, TheAddressIsEditedAndAnUnchangedBoxKeepsItExactly) {
  struct address_case {
    const char* name;
    fido_addr start;
    std::function<void(plat::headless&)> box;
    fido_addr expected;
  };
  const address_case cases[] = {
      {"typed", {1, 1, 1, 0}, [](plat::headless& h) { h.type("2:3/4.5").key(enter); }, {2, 3, 4, 5}},
      {"typed all is upper-cased", {1, 1, 1, 0}, [](plat::headless& h) { h.type("all").key(enter); },
       {ADDR_ALL, ADDR_ALL, ADDR_ALL, ADDR_ALL}},
      {"cancelled", {1, 1, 1, 0}, [](plat::headless& h) { h.type("2:3/4").key(esc); }, {1, 1, 1, 0}},
      {"Enter on a text that cannot carry the point", {1, 2, ADDR_ALL, 9}, [](plat::headless& h) { h.key(enter); },
       {1, 2, ADDR_ALL, 9}},
  };
  set_nodes({"1:1/1"});
  for (const address_case& c : cases) {
    option_cursor = 0;
    tosser_cfg.nodecfgs[0].addr = c.start;
    h.key(enter).key(enter);
    c.box(h);
    keys({esc, esc});
    node_table_menu();
    EXPECT_EQ(tosser_cfg.nodecfgs[0].addr, c.expected) << c.name;
  }
}

TEST_F(NodesMenu, PasswordsAreUpperCasedAndALongAreafixPasswordSurvivesItsBox) {
  struct password_case {
    const char* name;
    int item;
    const char* start;
    std::function<void(plat::headless&)> box;
    const char* expected;
  };
  const char* long_password = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters, box of 8
  const password_case cases[] = {
      {"packet password typed", 3, "", [](plat::headless& h) { h.type("pw").key(enter); }, "PW"},
      {"long one kept by Enter", 4, long_password, [](plat::headless& h) { h.key(enter); }, long_password},
      {"long one kept by Esc", 4, long_password, [](plat::headless& h) { h.type("x").key(esc); }, long_password},
      {"long one kept by End and Enter", 4, long_password, [](plat::headless& h) { h.key(end).key(enter); },
       long_password},
      {"long one replaced", 4, long_password, [](plat::headless& h) { h.type("new").key(enter); }, "NEW"},
      {"long one cleared", 4, long_password, [](plat::headless& h) { h.key(del).key(enter); }, ""},
  };
  set_nodes({"1:1/1"});
  for (const password_case& c : cases) {
    option_cursor = 0;
    nodecfg& node = tosser_cfg.nodecfgs[0];
    char* field = c.item == 3 ? node.pktpwd : node.password;
    std::strcpy(field, c.start);
    h.key(enter);
    downs(c.item);
    h.key(enter);
    c.box(h);
    keys({esc, esc});
    node_table_menu();
    EXPECT_STREQ(field, c.expected) << c.name;
  }
}

TEST_F(NodesMenu, AManyFlagsItemIsCutToTheItemWidth) {
  set_nodes({"1:1/1"});
  for (int i = 0; i < 2000; ++i) {
    areafix_flag f{};
    std::snprintf(f.text, sizeof f.text, "F%03d", i % 1000);
    tosser_cfg.nodecfgs[0].flags.push_back(f);
  }
  h.key(enter).then([&] {
    EXPECT_EQ(item(5).size(), static_cast<std::size_t>(OPTION_BUFFER_SIZE - 1));
    EXPECT_EQ(item(5).substr(0, 30), option("Areafix Flags", "F000 F001"));
  });
  keys({esc, esc});
  node_table_menu();
}

// ---- the Areafix flag list ------------------------------------------------------
// Ins, Del, F5 and F6 are tested with the echo lists' flags in flag_list_test.cpp.

// The list opens at position 5, past three flags: on the blank slot.
TEST_F(NodesMenu, AShortFlagListOpensOnTheBlankSlot) {
  set_nodes({"1:1/1"});
  std::strcpy(tosser_cfg.nodecfgs[0].password, "PW");
  tosser_cfg.nodecfgs[0].flags = {{"A"}, {"B"}, {"C"}};
  h.key(enter);
  downs(5);
  h.key(enter);
  h.key(ins);
  enter_text("new");
  keys({esc, esc, esc});
  node_table_menu();
  EXPECT_EQ(flag_texts(tosser_cfg.nodecfgs[0].flags), (std::vector<std::string>{"A", "B", "C", "NEW"}));
}

TEST_F(NodesMenu, TheFlagListOpensOnTheSixthFlagAndEditsOrDeletesFlags) {
  set_nodes({"1:1/1"});
  std::strcpy(tosser_cfg.nodecfgs[0].password, "PW");
  tosser_cfg.nodecfgs[0].flags = {{"F0"}, {"F1"}, {"F2"}, {"F3"}, {"F4"}, {"F5"}, {"F6"}};
  h.key(enter);
  downs(5);
  h.key(enter);         // flag list, bar on F5
  h.key(enter);         // edit F5
  enter_text("x");
  h.key(enter).key(esc);  // edit F5 again, cancelled: kept
  keys({down, del});    // F6 deleted
  keys({home, enter, del, enter});  // F0 emptied: refused, the file keeps no empty flag
  h.then([&] {
    bool shown = false;
    for (int row = 1; row <= 25; ++row) shown = shown || h.row_text(row).find("A flag cannot be empty.") != std::string::npos;
    EXPECT_TRUE(shown);
  });
  keys({enter, esc});   // the message, then the box that reopened
  keys({down, del});    // F1
  keys({esc, esc, esc});
  node_table_menu();
  EXPECT_EQ(flag_texts(tosser_cfg.nodecfgs[0].flags), (std::vector<std::string>{"F0", "F2", "F3", "F4", "X"}));
  EXPECT_EQ(tosser_cfg.nodecfgs[0].numflags(), 5u);
}

// ---- tables longer than the option buffers ----------------------------------------

void set_numbered_nodes(int count) {
  for (int i = 0; i < count; ++i) set_nodes({"1:1/" + std::to_string(i)});
}

TEST_F(NodesMenu, ALongListIsShownAPageAtATimeAndEveryNodeStaysReachable) {
  set_numbered_nodes(301);
  h.then([&] {
    EXPECT_EQ(item_count(), 298);
    EXPECT_EQ(item(0), "1:1/0");
    EXPECT_EQ(item(296), "1:1/296");
    EXPECT_EQ(item(297), "Next Page >>");
  });
  h.key(end);  // the blank slot after the last node, on the last page
  h.then([&] {
    EXPECT_EQ(item_count(), 5);
    EXPECT_EQ(item(0), "<< Previous Page");
    EXPECT_EQ(item(1), "1:1/297");
    EXPECT_EQ(item(4), "1:1/300");
  });
  keys({up, del});  // the last node
  keys({home});     // the first page
  h.then([&] { EXPECT_EQ(item(0), "1:1/0"); });
  keys({end, up, up, up, up, enter});  // Enter on "<< Previous Page" turns back
  h.then([&] { EXPECT_EQ(item(0), "1:1/0"); });
  keys({end, up, up, up, up, ins});  // Ins on "<< Previous Page" inserts before the page's first node
  enter_text("9:9/9");
  h.key(esc);
  node_table_menu();
  ASSERT_EQ(tosser_cfg.nodecfgs.size(), 301u);
  EXPECT_EQ(node_addresses()[296], "1:1/296");
  EXPECT_EQ(node_addresses()[297], "9:9/9");
  EXPECT_EQ(node_addresses()[298], "1:1/297");
  EXPECT_EQ(node_addresses().back(), "1:1/299");
}

// Each walk starts at Home and ends on a Del, so the node removed shows
// where the bar went.
TEST_F(NodesMenu, HomeEndPagingAndArrowsGoOverTheWholeTable) {
  set_numbered_nodes(1000);
  std::vector<std::string> expected = node_addresses();
  auto walk = [&](const std::vector<std::uint16_t>& codes, std::size_t lands_on) {
    h.key(home);
    keys(codes);
    h.key(del);
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(lands_on));
  };
  walk({end, up}, 999);  // End: the blank slot after the last node
  walk({}, 0);
  const std::vector<std::uint16_t> twenty_pgdn(20, pgdn);  // 17 rows a key, across the page at 297
  walk(twenty_pgdn, 340);
  std::vector<std::uint16_t> and_back = twenty_pgdn;
  and_back.insert(and_back.end(), {pgup, pgup});
  walk(and_back, 306);
  const std::vector<std::uint16_t> past_the_page(298, down);  // onto "Next Page >>", then on
  walk(past_the_page, 297);
  std::vector<std::uint16_t> and_up = past_the_page;
  and_up.insert(and_up.end(), {up, up});  // over "<< Previous Page" to the first page's last node
  walk(and_up, 296);
  walk({up, up}, expected.size() - 1);  // Up on the first node wraps to the blank slot
  h.key(esc);
  node_table_menu();
  EXPECT_EQ(node_addresses(), expected);
}

// A keystroke that nothing on the page shown holds is looked for on the
// pages after it; the page entries are never found.
TEST_F(NodesMenu, TheTypedSearchGoesOnThroughTheFollowingPages) {
  set_numbered_nodes(600);
  tosser_cfg.nodecfgs[450].addr = parse_addr("1:ALL");
  keys({down, down});
  h.type("a");  // "Next Page >>" holds an a, but is no node
  h.key(del);
  h.key(esc);
  node_table_menu();
  ASSERT_EQ(tosser_cfg.nodecfgs.size(), 599u);
  EXPECT_EQ(node_addresses()[450], "1:1/451");
}

// ---- Find ---------------------------------------------------------------------------

bool screen_shows(plat::headless& h, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (h.row_text(row).find(text) != std::string::npos) return true;
  return false;
}

// Each find ends on a Del, so the node removed shows where the bar went.
TEST_F(NodesMenu, FindGoesToTheNextNodeHoldingTheTextOnAnyPage) {
  set_numbered_nodes(1000);
  tosser_cfg.nodecfgs[700].addr = parse_addr("2:100/250");
  std::vector<std::string> expected = node_addresses();
  auto removed = [&](std::size_t k) { expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(k)); };
  h.type("/");
  h.then([&] { EXPECT_TRUE(screen_shows(h, "Find:")); });
  enter_text("100/250.0");  // the address in full
  h.key(del);
  removed(700);
  h.key(f7);
  enter_text("/99");  // on from the bar, which the Del left on page 2
  h.key(del);
  removed(989);  // 1:1/990
  h.type("/").key(enter);  // the last text again: the next node that holds it
  h.key(del);
  removed(989);  // 1:1/991
  h.type("/");
  enter_text("1:1/5");  // none after the bar: round to the top
  h.key(del);
  removed(5);
  h.type("/");
  enter_text("ZZZ");
  h.then([&] { EXPECT_TRUE(screen_shows(h, "Not found: ZZZ")); });
  h.key(enter);  // the message
  h.key(esc);
  node_table_menu();
  EXPECT_EQ(node_addresses(), expected);
}

}  // namespace
