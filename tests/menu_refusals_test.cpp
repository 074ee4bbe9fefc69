// The menus never hold what the file could not keep: a refused text is
// explained and its box reopens holding it, a refused list action leaves the
// list as it was; F6 on a node keeps its address; the node copied with F5
// follows the archive programs; passwords show as asterisks.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/editor_menu_fixture.h"

namespace {

using namespace plat::key;

using MenuRefusals = editor_menu_test;

bool on_screen(const plat::headless& h, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (h.row_text(row).find(text) != std::string::npos) return true;
  return false;
}

nodecfg node_at(const char* address, const char* password = "") {
  nodecfg node{};
  node.addr = parse_addr(address);
  std::snprintf(node.password, sizeof node.password, "%s", password);
  return node;
}

void add_program(const char* name) {
  arcdef program{};
  std::snprintf(program.name, sizeof program.name, "%s", name);
  tosser_cfg.arcdefs.push_back(program);
}

// F000, F001, ...: four characters each, none beginning another.
std::vector<areafix_flag> distinct_flags(int n) {
  std::vector<areafix_flag> flags(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) std::snprintf(flags[static_cast<std::size_t>(i)].text, 5, "F%03d", i % 1000);
  return flags;
}

echolist list_at(const char* path) {
  echolist list{};
  std::snprintf(list.path, sizeof list.path, "%s", path);
  list.misc = NOFWD;
  return list;
}

class Refusals : public MenuRefusals {
 protected:
  // The message box shows `why`; Enter closes it and the box is back holding `typed`.
  void expect_refusal(const std::string& why, const std::string& typed) {
    h.then([this, why] { EXPECT_TRUE(on_screen(h, why)) << "the message box says: " << why; });
    h.key(enter);
    h.then([this, why, typed] {
      EXPECT_FALSE(on_screen(h, why));
      EXPECT_TRUE(on_screen(h, typed)) << "the box holds " << typed;
    });
  }
};

// ---- addresses ------------------------------------------------------------------

// Out of range, half typed, letters, or another node's: refused with the
// reason, the box back holding the text; Esc keeps the address.
TEST_F(Refusals, AnAddressThatIsNotCompleteInRangeOrFreeIsRefused) {
  const struct {
    const char* typed;
    const char* why;
  } cases[] = {
      {"99999:1/1", "An address part cannot be above 65534: 65535 is ALL."},
      {"FOO", "Not an address: type zone:net/node or zone:net/node.point."},
      {"1:2/", "Not an address: type zone:net/node or zone:net/node.point."},
      {"1:2/4", "Node 1:2/4 is in the list already."},
  };
  for (const auto& c : cases) {
    reset_tosser_cfg();
    tosser_cfg.nodecfgs = {node_at("1:2/3"), node_at("1:2/4")};
    option_cursor = 0;
    keys({enter, enter});  // Node Options of 1:2/3, Address; the first key typed replaces the text
    enter_text(c.typed);
    expect_refusal(c.why, c.typed);
    keys({esc, esc, esc});
    node_table_menu();
    EXPECT_EQ(tosser_cfg.nodecfgs[0].addr, (fido_addr{1, 2, 3, 0})) << c.typed;
  }
}

TEST_F(Refusals, InsRefusesAnAddressInTheListOrHalfTypedAndAddsNothing) {
  tosser_cfg.nodecfgs = {node_at("1:2/3")};
  h.key(ins);
  enter_text("1:2/3");
  expect_refusal("Node 1:2/3 is in the list already.", "1:2/3");
  keys({end, backspace, backspace, enter});
  expect_refusal("Not an address: type zone:net/node or zone:net/node.point.", "1:2");
  h.key(end).type("/9").key(enter);  // now a free, complete address
  h.key(esc);
  node_table_menu();
  ASSERT_EQ(tosser_cfg.nodecfgs.size(), 2u);
  EXPECT_EQ(tosser_cfg.nodecfgs[0].addr, (fido_addr{1, 2, 9, 0}));
}

// ---- F6 on the node list -----------------------------------------------------------

TEST_F(Refusals, PastingANodeCopiesEverySettingButTheAddress) {
  tosser_cfg.nodecfgs = {node_at("1:2/3", "PW"), node_at("1:2/4")};
  nodecfg& source = tosser_cfg.nodecfgs[0];
  source.flags = {{"A"}, {"B"}};
  source.attr = ATTR_HOLD;
  source.pkttype = PKT_TYPE_2_2;
  std::strcpy(source.pktpwd, "PKT");
  keys({f5, down, f6, esc});
  node_table_menu();
  const nodecfg& pasted = tosser_cfg.nodecfgs[1];
  EXPECT_EQ(pasted.addr, (fido_addr{1, 2, 4, 0}));
  EXPECT_STREQ(pasted.password, "PW");
  EXPECT_STREQ(pasted.pktpwd, "PKT");
  EXPECT_EQ(pasted.attr, ATTR_HOLD);
  EXPECT_EQ(pasted.pkttype, PKT_TYPE_2_2);
  EXPECT_EQ(flag_texts(pasted.flags), (std::vector<std::string>{"A", "B"}));
}

// Pasted under a longer address, the AREAFIX line would pass 255 characters.
TEST_F(Refusals, APasteThatWouldMakeTheAreafixLineTooLongIsRefused) {
  tosser_cfg.nodecfgs = {node_at("1:2/3", std::string(25, 'P').c_str()), node_at("65534:65534/65534.65534")};
  tosser_cfg.nodecfgs[0].flags = distinct_flags(42);  // 252 characters; 270 with the longer address
  keys({f5, down, f6});
  h.then([&] { EXPECT_TRUE(on_screen(h, "The node's AREAFIX line would pass 255 characters: too long.")); });
  keys({enter, esc});
  node_table_menu();
  EXPECT_TRUE(tosser_cfg.nodecfgs[1].flags.empty()) << "the list is as it was";
  EXPECT_STREQ(tosser_cfg.nodecfgs[1].password, "");
}

// ---- Areafix flags and password -----------------------------------------------------

TEST_F(Refusals, AreafixFlagsNeedThePasswordAndTheLineMustFit) {
  tosser_cfg.nodecfgs = {node_at("1:2/3")};
  option_cursor = 0;
  keys({enter});
  downs(5);
  keys({enter, ins});  // Areafix Flags of a node without a password
  enter_text("a");
  expect_refusal("Set the Areafix Password first: flags are kept only with it.", "A");
  keys({esc, esc});  // the box, the flag list
  keys({up, enter});
  enter_text("pw");  // Areafix Password
  keys({down, enter, ins});
  enter_text("a");   // now taken
  keys({esc, up, enter, del, enter});  // the password emptied (Del as the first key empties the box)
  expect_refusal("Delete the Areafix flags first: they are kept only with it.", "Areafix Password");
  keys({esc, esc, esc});
  node_table_menu();
  EXPECT_STREQ(tosser_cfg.nodecfgs[0].password, "PW");
  EXPECT_EQ(flag_texts(tosser_cfg.nodecfgs[0].flags), (std::vector<std::string>{"A"}));
}

TEST_F(Refusals, AFlagThatWouldPassTheLineLimitOrThatAnotherBeginsIsRefused) {
  tosser_cfg.nodecfgs = {node_at("65534:65534/65534.65534", std::string(25, 'P').c_str())};
  std::vector<areafix_flag>& flags = tosser_cfg.nodecfgs[0].flags;
  flags = distinct_flags(38);
  flags.push_back({"XYZ"});  // the line is 254 characters
  option_cursor = 0;
  keys({enter});
  downs(5);
  keys({enter, ins});  // the bar on the sixth flag
  enter_text("qqqq");  // 259 characters, 256 even without the keyword's padding
  expect_refusal("The node's AREAFIX line would pass 255 characters: too long.", "QQQQ");
  keys({esc, end, up, enter, end});  // XYZ to XYZW: 255 characters still fit
  enter_text("w");
  keys({home, ins});
  enter_text("f00");  // F000 and its like would be lost on reading
  expect_refusal("Flag F000 would be lost: flag F00 begins it.", "F00");
  keys({esc, esc, esc, esc});
  node_table_menu();
  ASSERT_EQ(flags.size(), 39u);
  EXPECT_STREQ(flags[0].text, "F000");
  EXPECT_STREQ(flags[38].text, "XYZW");
}

// ---- archive programs ------------------------------------------------------------------

TEST_F(Refusals, ArchiveProgramNamesThatAUsePackerLineCouldMistakeAreRefused) {
  add_program("ZIP");
  add_program("ARJ");
  h.key(ins);
  enter_text("no");
  expect_refusal("N, NO, NON and NONE are taken: NONE stands for no program.", "NO");
  keys({esc, down, enter, enter, del, enter});  // ARJ's menu, Packer Name emptied
  expect_refusal("An archive program needs a name.", "Packer Name");
  h.type("zipx").key(enter);
  expect_refusal("Clashes with ZIP: no name may begin another.", "ZIPX");
  keys({esc, esc, home, f5, down, f6});  // F6 would give two programs named ZIP
  h.then([&] { EXPECT_TRUE(on_screen(h, "Clashes with ZIP: no name may begin another.")); });
  keys({enter, esc});
  archive_program_table_menu();
  ASSERT_EQ(tosser_cfg.arcdefs.size(), 2u);
  EXPECT_STREQ(tosser_cfg.arcdefs[0].name, "ZIP");
  EXPECT_STREQ(tosser_cfg.arcdefs[1].name, "ARJ");
}

// The copied node names its program by position, like the table's nodes.
TEST_F(Refusals, TheCopiedNodeFollowsArchiveProgramInsertsAndDeletes) {
  const struct {
    const char* name;
    std::vector<std::uint16_t> list_keys;
    std::uint16_t arctype;  // of the copy, which used ARJ (1)
  } cases[] = {
      {"ZIP deleted", {del}, 0},
      {"ARJ deleted", {down, del}, ARCTYPE_NONE},
      {"a program put first", {ins}, 2},
      {"a program put last", {end, ins}, 1},
  };
  for (const auto& c : cases) {
    reset_tosser_cfg();
    add_program("ZIP");
    add_program("ARJ");
    node_clipboard = node_at("1:2/3");
    node_clipboard->arctype = 1;
    keys(c.list_keys);
    if (c.list_keys.back() == ins) enter_text("lha");
    h.key(esc);
    archive_program_table_menu();
    EXPECT_EQ(node_clipboard->arctype, c.arctype) << c.name;
  }
}

// ---- echo lists ----------------------------------------------------------------------------

TEST_F(Refusals, AnEchoListForwardsExactlyWhenItHasAPassword) {
  tosser_cfg.echolists = {list_at("C:\\A.NA")};
  echolist& list = tosser_cfg.echolists[0];
  option_cursor = 3;
  keys({enter, enter});  // Forward Requests on without a hub
  h.then([&] { EXPECT_TRUE(on_screen(h, "Requests are forwarded to a hub: set the Hub Address first.")); });
  keys({enter, up, up, enter});
  enter_text("1:2/1");  // Hub Address
  keys({down, enter});
  enter_text("secret");  // Forward Password: forwarding on
  h.then([&] { EXPECT_EQ(item(3), option("Forward Requests", "Yes")); });
  keys({up, enter, del, enter});  // the hub removed while forwarding
  expect_refusal("Switch Forward Requests off first: they go to the hub.", "Hub Address");
  keys({esc, down, enter, del, enter});  // the password emptied: forwarding off
  h.then([&] {
    EXPECT_EQ(item(3), option("Forward Requests", "No"));
    EXPECT_EQ(item(1), option("Hub Address", "1:2/1"));
  });
  keys({esc, esc});
  echo_list_table_menu();
  EXPECT_STREQ(list.password, "");
  EXPECT_EQ(list.misc & NOFWD, NOFWD);
  EXPECT_EQ(list.hub, (fido_addr{1, 2, 1, 0}));
}

TEST_F(Refusals, AnEchoListPathWithABlankOrNamedLikeAKeywordIsRefused) {
  h.key(ins);
  enter_text("c:\\my lists\\a.na");
  expect_refusal("This value is one word in the file: it cannot hold a blank.", "C:\\MY LISTS\\A.NA");
  h.type("hub").key(enter);
  expect_refusal("FORWARD and HUB cannot be paths: the file reads them as keywords.", "HUB");
  keys({esc, esc});
  echo_list_table_menu();
  EXPECT_TRUE(tosser_cfg.echolists.empty());
}

// A control byte is refused in a box as in a command: DEL (0x7F), which a
// terminal sends as Backspace, stands for any that reaches a box.
TEST_F(Refusals, AControlByteInABoxIsRefusedAsTheFileWouldNotKeepIt) {
  tosser_cfg.nodecfgs = {node_at("1:2/3")};
  option_cursor = 0;
  keys({enter, down, down, down, enter});  // Node Options of 1:2/3, Packet Password
  enter_text("P\x7f");
  expect_refusal("PKTPWD password cannot hold a control character (byte 0x7F).", "Packet Password");
  keys({esc, esc, esc});
  node_table_menu();
  EXPECT_STREQ(tosser_cfg.nodecfgs[0].pktpwd, "");
}

// ---- what the menus show -----------------------------------------------------------------

TEST_F(MenuRefusals, PasswordsShowAsAsterisksOfOneLengthAndInClearOnlyInTheirBox) {
  tosser_cfg.nodecfgs = {node_at("1:2/3", std::string(25, 'L').c_str()), node_at("1:2/4")};
  std::strcpy(tosser_cfg.nodecfgs[0].pktpwd, "P");
  h.key(enter).then([&] {
    EXPECT_EQ(item(3), option("Packet Password", "********"));
    EXPECT_EQ(item(4), option("Areafix Password", "********"));
  });
  keys({down, down, down, enter});
  h.then([&] { EXPECT_TRUE(on_screen(h, "Packet Password (optional): P")); });
  keys({esc, esc, down, enter});
  h.then([&] {
    EXPECT_EQ(item(3), option("Packet Password", ""));
    EXPECT_EQ(item(4), option("Areafix Password", ""));
  });
  keys({esc, esc});
  node_table_menu();

  tosser_cfg.echolists = {list_at("C:\\A.NA")};
  h.key(enter).then([&] { EXPECT_EQ(item(2), option("Forward Password", "None")); });
  keys({esc, esc});
  echo_list_table_menu();
}

// Typing over the shown part of a stored password longer than its box
// stores what the box holds; Enter untouched keeps it whole.
TEST_F(MenuRefusals, TypingOverALongStoredPasswordStoresTheBoxesText) {
  const std::string long_password(25, 'L');
  tosser_cfg.nodecfgs = {node_at("1:2/3", long_password.c_str())};
  option_cursor = 4;
  keys({enter, enter, enter});  // untouched
  h.then([&] { EXPECT_EQ(std::string(tosser_cfg.nodecfgs[0].password), long_password); });
  h.key(enter);
  enter_text("abcdefgh");
  keys({esc, esc});
  node_table_menu();
  EXPECT_STREQ(tosser_cfg.nodecfgs[0].password, "ABCDEFGH");
}

}  // namespace
