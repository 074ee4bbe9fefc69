// The Paths, Log Options and Toggle Options menus on the headless screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "editor/editor.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/library_state.h"
#include "vuko/vuko.h"

namespace {

using namespace plat::key;

// Each test starts from fresh option buffers and library state, the default log mask and a titled
// screen; h is a member, so it is built before SetUp and vuko_init finds a 25-row screen.
class SettingsMenus : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(allocate_option_buffers());
    reset_library_state();
    tosser_cfg.log_mask = LOG_DEFAULT;
    vuko_init();
    vuko_title("Kelpmail Configuration v" KELPSET_VERSION);
  }
  // The row on which a text stands, 0 when it is nowhere on the screen.
  int row_of(const std::string& text) const {
    for (int row = 1; row <= h.rows(); ++row)
      if (h.row_text(row).find(text) != std::string::npos) return row;
    return 0;
  }
  // Queues n down-arrow keys for the menu to read later.
  void downs(int n) {
    for (int i = 0; i < n; ++i) h.key(down);
  }
  plat::headless h{25};
};

// ---- Log Options ------------------------------------------------------------

TEST_F(SettingsMenus, LogOptionsShowEveryItemWithYesOrNo) {
  tosser_cfg.log_mask = LOG_DEFAULT;
  // The check is queued ahead of the Esc, so it runs against the screen the menu first draws.
  h.then([&] {
    EXPECT_EQ(h.text(8, 6, 39), std::string("ALL") + std::string(36, ' '));
    EXPECT_EQ(h.text(8, 9, 38), "Ignored NetMail Messages           No ");
    EXPECT_EQ(h.text(8, 11, 38), "Areafix NetMail Messages           Yes");
    EXPECT_EQ(h.text(8, 22, 38), "Over-All Totals                    Yes");
    EXPECT_EQ(h.text(5, 3, 43).substr(0, 1), "\xC9");  // window at its left/top offsets
  });
  h.key(esc);
  log_options_menu();
}

TEST_F(SettingsMenus, LogOptionsSetAndSwitchTheMask) {
  struct log_case {
    const char* name;
    std::uint32_t start;
    std::vector<std::uint16_t> keys;
    std::uint32_t expected;
  };
  // Each case assumes the bar opens on ALL: two downs reach DEFAULT; Enter on NONE clears the mask
  // and fourteen more downs reach Area Totals, which sets 0x40 alone; and two Enters on one item
  // switch it back.
  const log_case cases[] = {
      {"DEFAULT", LOG_ALL, {down, down, enter}, LOG_DEFAULT},
      {"NONE then Area Totals", LOG_DEFAULT, {down, enter, down, down, down, down, down, down, down, down, down, down,
                                              down, down, down, down, enter}, 0x00000040},
      {"Ignored switched twice", LOG_NONE, {down, down, down, enter, enter}, LOG_NONE},
  };
  // Each case queues its keys and a closing Esc, then runs the menu anew, starting from that
  // case's mask.
  for (const log_case& c : cases) {
    tosser_cfg.log_mask = c.start;
    for (std::uint16_t k : c.keys) h.key(k);
    h.key(esc);
    log_options_menu();
    EXPECT_EQ(tosser_cfg.log_mask, c.expected) << c.name;
  }
}

// Enter on ALL sets every bit; the loop then moves to items 3 through 16 and switches each one
// off, so the bits left, 0xF0FFFC00, are the ones no item controls.
TEST_F(SettingsMenus, AllThenEveryItemSwitchedKeepsTheBitsWithoutAnItem) {
  h.key(enter);  // ALL
  downs(2);
  for (int item = 3; item <= 16; ++item) h.key(down).key(enter);
  h.key(esc);
  log_options_menu();
  EXPECT_EQ(tosser_cfg.log_mask, 0xF0FFFC00u);
}

// Choosing DEFAULT over ALL must show those four items as No while Area Totals stays Yes.
TEST_F(SettingsMenus, DefaultShowsTheTopByteItemsAsNo) {
  tosser_cfg.log_mask = LOG_ALL;
  downs(2);
  h.key(enter).then([&] {
    for (const char* off : {"Ignored NetMail Messages", "NetMail for Unknown Users", "Circular EchoMail Messages",
                            "Duplicate EchoMail Messages"})
      EXPECT_NE(h.row_text(row_of(off)).find(" No "), std::string::npos) << off;
    EXPECT_NE(h.row_text(row_of("Area Totals")).find("Yes"), std::string::npos);
  });
  h.key(esc);
  log_options_menu();
}

// ---- Toggle Options ---------------------------------------------------------

TEST_F(SettingsMenus, ToggleOptionsShowTheRecordAndSwitchOneOptionEach) {
  // ELIST_ONLY set shows the AREAS.BBS item as No; switching it shows Yes and clears the bit, so
  // the item reads as the inverse of ELIST_ONLY.
  tosser_cfg.misc = ELIST_ONLY | CHECKMEM;
  tosser_cfg.swap = 0;
  h.then([&] {
    EXPECT_NE(h.row_text(row_of("Allow Nodes to Add Areas in the AREAS.BBS List")).find("No "), std::string::npos);
    EXPECT_NE(h.row_text(row_of("Swap for Executables")).find("No "), std::string::npos);
    EXPECT_EQ(h.text(8, 6, 53), "Secure Operation                                  No ");
  });
  downs(6);
  h.key(enter).then([&] {
    EXPECT_NE(h.row_text(row_of("Allow Nodes to Add Areas in the AREAS.BBS List")).find("Yes"), std::string::npos);
  });
  h.key(plat::key::home).key(enter);  // Secure Operation
  h.key(down).key(enter);             // Swap for Executables
  h.key(down).key(down).key(enter);   // Store PATH Lines
  h.key(down).key(enter);             // Store SEEN-BY Lines
  // Switched twice, this option ends as it started, so it adds no bit to the result.
  h.key(down).key(enter).key(enter);  // Store Unknown Kludge Lines, twice
  // Moving the bar without Enter changes nothing before Esc leaves.
  h.key(down).key(esc);
  toggle_options_menu();
  // CHECKMEM, whose item is never switched, stays set next to the three bits switched on.
  EXPECT_EQ(tosser_cfg.misc, CHECKMEM | SECURE_ECHOMAIL | STORE_PATH | STORE_SEENBY);
  EXPECT_EQ(tosser_cfg.swap, 1);
}

// ---- Paths ------------------------------------------------------------------

TEST_F(SettingsMenus, EmptyPathsShowWhereTheTosserLooks) {
  h.then([&] {
    EXPECT_NE(h.row_text(row_of("Inbound Directory")).find("<Specified in VCON>"), std::string::npos);
    EXPECT_NE(h.row_text(row_of("Secure Inbound (optional)")).find("None Specified"), std::string::npos);
    EXPECT_NE(h.row_text(row_of("Area File")).find("VCON->DATA\\AREAS.BBS"), std::string::npos);
    EXPECT_NE(h.row_text(row_of("Log File")).find("VCON->DATA\\KELPMAIL.LOG"), std::string::npos);
    const std::string outbound = h.row_text(row_of("Outbound Directory"));
    // An empty Outbound Directory shows 20 blanks after its label, not a placeholder.
    EXPECT_EQ(outbound.substr(outbound.find("Outbound Directory") + 18, 20), std::string(20, ' '));
  });
  h.key(esc);
  paths_menu();
  // Showing a placeholder never writes it into the record.
  EXPECT_STREQ(tosser_cfg.inbound, "");
}

TEST_F(SettingsMenus, PathsAreTypedUpperCasedAndClearedBackToTheirPlaceholder) {
  // Preset so that clearing the field has something to remove.
  std::strcpy(tosser_cfg.secure_inbound, "C:\\SECURE\\");
  h.key(enter).type("c:\\fido\\in").key(enter);           // Inbound
  // Ctrl-X empties the box, and accepting it empty shows None Specified.
  h.key(down).key(enter).key(ctrl_x).key(enter);          // Secure Inbound cleared
  h.key(down).key(enter).type("d:\\mail out").key(enter);  // a blank: the file would keep "D:\MAIL"
  h.then([&] { EXPECT_NE(h.row_text(12).find("This value is one word in the file"), std::string::npos); });
  h.key(enter);                                           // the message; the box is back holding the text
  // The four backspaces remove " out" from "d:\mail out", and "_out" makes "d:\mail_out", stored
  // upper-cased as D:\MAIL_OUT.
  h.key(backspace).key(backspace).key(backspace).key(backspace).type("_out").key(enter);
  h.then([&] { EXPECT_NE(h.row_text(row_of("Secure Inbound")).find("None Specified"), std::string::npos); });
  h.key(esc);
  paths_menu();
  EXPECT_STREQ(tosser_cfg.inbound, "C:\\FIDO\\IN");
  EXPECT_STREQ(tosser_cfg.secure_inbound, "");
  EXPECT_STREQ(tosser_cfg.outbound, "D:\\MAIL_OUT");
}

TEST_F(SettingsMenus, APathLongerThanItsBoxSurvivesCancelAndEnter) {
  // 13 + 60 + 10 = 83 characters, longer than the box, so both cancelling and accepting unchanged
  // must keep the path whole.
  const std::string long_path = "/srv/fidonet/" + std::string(60, 'a') + "/areas.bbs";
  std::strcpy(tosser_cfg.areafile, long_path.c_str());
  // Three downs go past Inbound, Secure Inbound and Outbound to Area File.
  downs(3);
  h.key(enter).type("x").key(esc);  // typed, then cancelled
  h.key(enter).key(enter);          // opened and accepted untouched
  h.key(esc);
  paths_menu();
  EXPECT_EQ(std::string(tosser_cfg.areafile), long_path);
}

TEST_F(SettingsMenus, AfterAnItemsBoxTheListsHelpIsThatItems) {
  downs(2);
  h.key(enter).type("c:\\out").key(enter);
  h.key(f1).then([&] { EXPECT_EQ(h.text(5, 5, 20), " Outbound Directory "); });
  // The second Esc leaves the menu itself.
  h.key(esc);  // closes the help window
  h.key(esc);
  paths_menu();
  EXPECT_STREQ(tosser_cfg.outbound, "C:\\OUT");
}

}  // namespace
