// The Nodes editor: a pasted node's own flags, Node Options with every
// item, the Areafix flag list, and lists longer than one page. Ins, Del, F5
// and F6 are tested with the other tables in table_menu_test.cpp.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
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

std::vector<std::uint16_t> repeated(std::uint16_t code, int times) { return std::vector<std::uint16_t>(times, code); }

std::vector<std::uint16_t> joined(std::initializer_list<std::vector<std::uint16_t>> parts) {
  std::vector<std::uint16_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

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
  h.key(end);  // the blank slot after the last node, on a last page as full as the first
  h.then([&] {
    EXPECT_EQ(item_count(), 298);
    EXPECT_EQ(item(0), "<< Previous Page");
    EXPECT_EQ(item(1), "1:1/4");
    EXPECT_EQ(item(297), "1:1/300");
  });
  keys({up, del});  // the last node
  keys({home});     // the first page
  h.then([&] { EXPECT_EQ(item(0), "1:1/0"); });
  const auto onto_previous_page = joined({{end}, repeated(up, 298)});  // from the blank slot up to the entry
  keys(onto_previous_page);
  h.key(enter);  // Enter on "<< Previous Page" turns back
  h.then([&] { EXPECT_EQ(item(0), "1:1/0"); });
  keys(onto_previous_page);
  h.key(ins);  // Ins on "<< Previous Page" inserts before the page's first node
  enter_text("9:9/9");
  h.key(esc);
  node_table_menu();
  ASSERT_EQ(tosser_cfg.nodecfgs.size(), 301u);
  EXPECT_EQ(node_addresses()[2], "1:1/2");
  EXPECT_EQ(node_addresses()[3], "9:9/9");
  EXPECT_EQ(node_addresses()[4], "1:1/3");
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

// ---- the bar and the window over the pages' ends ----------------------------------

// The record a row shows: its number in a table of "1:1/<n>" nodes, or -1
// for a page entry or the blank slot.
int record_number(const std::string& row) {
  return row.rfind("1:1/", 0) == 0 ? std::stoi(row.substr(4)) : -1;
}

std::vector<int> records_shown(const list_on_screen& shown) {
  std::vector<int> out;
  for (const std::string& row : shown.rows)
    if (int n = record_number(row); n >= 0) out.push_back(n);
  return out;
}

// Del, Ins, F5 and F6 on the first and last node of a page, reached going
// down and going up: the bar is where the same key leaves it in a short
// table (the next node after Del, the new node after Ins, the same node
// after F5 and F6), on the row it was on, and the rows about it are the
// table's in order.
TEST_F(NodesMenu, TheBarStaysWithTheRecordAfterAnEditAtAPageBoundary) {
  const auto down_298 = repeated(down, 298);  // onto "Next Page >>", then the second page's first node
  const struct {
    const char* name;
    std::vector<std::uint16_t> walk;  // from Home
    int on;                           // the node the walk ends on
  } places[] = {
      {"the first page's last node, going down", repeated(down, 296), 296},
      {"the first page's last node, going up", joined({down_298, {up, up}}), 296},
      {"the second page's first node, going down", down_298, 297},
      {"the second page's first node, going up", joined({down_298, repeated(down, 23), repeated(up, 23)}), 297},
      {"a node on the page PgDn turned to", repeated(pgdn, 20), 340},
      {"the second page's last node, going down", joined({down_298, repeated(down, 296)}), 593},
      {"the node after the second page's last, going down", joined({down_298, repeated(down, 298)}), 594},
      {"the first node", {}, 0},
  };
  enum class key_used { del, ins, copy, paste };
  const struct {
    const char* name;
    key_used key;
  } actions[] = {{"Del", key_used::del}, {"Ins", key_used::ins}, {"F5", key_used::copy}, {"F6", key_used::paste}};
  for (const auto& place : places) {
    for (const auto& action : actions) {
      SCOPED_TRACE(std::string(action.name) + " on " + place.name);
      tosser_cfg.nodecfgs.clear();
      set_numbered_nodes(700);
      int bar_row = -1;
      h.key(home);
      keys(place.walk);
      h.then([&] {
        const list_on_screen shown = list_shown(h);
        ASSERT_GE(shown.bar, 0);
        EXPECT_EQ(shown.rows[shown.bar], "1:1/" + std::to_string(place.on));
        bar_row = shown.bar;
      });
      std::string expected = "1:1/" + std::to_string(place.on);
      switch (action.key) {
        case key_used::del:
          h.key(del);
          expected = "1:1/" + std::to_string(place.on + 1);
          break;
        case key_used::ins:
          h.key(ins);
          enter_text("9:9/9");
          expected = "9:9/9";
          break;
        case key_used::copy: h.key(f5); break;
        case key_used::paste: keys({f5, f6}); break;
      }
      h.then([&] {
        const list_on_screen shown = list_shown(h);
        ASSERT_GE(shown.bar, 0);
        EXPECT_EQ(shown.rows[shown.bar], expected);
        EXPECT_EQ(shown.bar, bar_row);
        const std::vector<int> records = records_shown(shown);
        for (std::size_t i = 1; i < records.size() && action.key != key_used::ins; ++i) {
          const bool deleted_between = action.key == key_used::del && records[i - 1] + 1 == place.on;
          EXPECT_EQ(records[i], records[i - 1] + (deleted_between ? 2 : 1)) << i;
        }
      });
      h.key(esc);
      node_table_menu();
      EXPECT_EQ(tosser_cfg.nodecfgs.size(), action.key == key_used::del ? 699u : action.key == key_used::ins ? 701u : 700u);
    }
  }
}

// Del on the last node leaves the bar on the blank slot after the new last
// node, in a long table as in a short one.
TEST_F(NodesMenu, DelOnTheLastNodeLeavesTheBarOnTheBlankSlotInLongAndShortTables) {
  for (int count : {5, 700}) {
    SCOPED_TRACE(count);
    tosser_cfg.nodecfgs.clear();
    set_numbered_nodes(count);
    keys({end, up, del});
    h.then([&] {
      const list_on_screen shown = list_shown(h);
      ASSERT_GE(shown.bar, 1);
      EXPECT_EQ(shown.rows[shown.bar], "");
      EXPECT_EQ(shown.rows[shown.bar - 1], "1:1/" + std::to_string(count - 2));
    });
    h.key(esc);
    node_table_menu();
  }
}

// PgDn over the whole table and PgUp back, from the top row, a middle row
// and the bottom row: each screen begins with the node after the last one
// the screen before showed (ends with the one before the first), and the
// bar moves by the rows shown, until the table's end.
TEST_F(NodesMenu, PgDnAndPgUpShowEveryNodeOnceOverThePageBoundaries) {
  constexpr int count = 700;
  set_numbered_nodes(count);
  for (int start_row : {0, 8, 16}) {
    SCOPED_TRACE("bar on row " + std::to_string(start_row));
    std::vector<list_on_screen> down_screens, up_screens;
    h.key(home);
    downs(start_row);
    h.then([&] { down_screens.push_back(list_shown(h)); });
    for (int i = 0; i < 45; ++i) h.key(pgdn).then([&] { down_screens.push_back(list_shown(h)); });
    for (int i = 0; i < 45; ++i) h.key(pgup).then([&] { up_screens.push_back(list_shown(h)); });
    h.key(esc);
    node_table_menu();

    expect_every_row_once(down_screens, up_screens, record_number, count);
  }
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
  h.type("/").key(enter);  // the last text again: the next node after the bar (on 1:1/991) that holds it
  h.key(del);
  removed(990);  // 1:1/992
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
