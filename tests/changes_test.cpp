// What Show Changes shows: the unified diff a save would make, and the
// window that lists it with passwords masked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/write/changes.h"
#include "config/config.h"
#include "config/read/password_mask.h"
#include "tests/support/config_compare.h"
#include "tests/support/editor_menu_fixture.h"

namespace {

struct diff_case {
  const char* name;
  std::string before, after;
  std::vector<std::string> lines;
};

void PrintTo(const diff_case& c, std::ostream* os) { *os << c.name; }

class UnifiedDiff : public testing::TestWithParam<diff_case> {};

TEST_P(UnifiedDiff, GivesHeadsContextAndMarks) { EXPECT_EQ(unified_diff(GetParam().before, GetParam().after), GetParam().lines); }

const diff_case diff_cases[] = {
    {"Nothing", "A\r\nB\r\n", "A\r\nB\r\n", {}},
    {"OneLineTwoAround", "1\n2\n3\n4\n5\n6\n7\n", "1\n2\n3\nX\n5\n6\n7\n",
     {"@@ -2,5 +2,5 @@", " 2", " 3", "-4", "+X", " 5", " 6"}},
    {"CloseChangesShareAHead", "1\n2\n3\n4\n5\n6\n", "X\n2\n3\n4\n5\nY\n",
     {"@@ -1,6 +1,6 @@", "-1", "+X", " 2", " 3", " 4", " 5", "-6", "+Y"}},
    {"FarChangesHaveTheirOwn", "1\n2\n3\n4\n5\n6\n7\n8\n", "X\n2\n3\n4\n5\n6\n7\nY\n",
     {"@@ -1,3 +1,3 @@", "-1", "+X", " 2", " 3", "@@ -6,3 +6,3 @@", " 6", " 7", "-8", "+Y"}},
    {"AddedToAnEmptyFile", "", "NOTIFY 1\r\n", {"@@ -0,0 +1,1 @@", "+NOTIFY 1"}},
    {"LineEndsAreNotShown", "A\r\nB\r\n", "A\r\nC\r\n", {"@@ -1,2 +1,2 @@", " A", "-B", "+C"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnifiedDiff, testing::ValuesIn(diff_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where a line of the file may hold a password, and what Show Changes and
// --check hide of it: after the keyword, by place (after PKTPWD's and
// AREAFIX's address, after ECHOLIST's hub), and from a word in such a place
// that is not what belongs there; before it, every word that is neither a
// keyword nor an address.
struct mask_case {
  const char* name;
  std::string line, shown;
};

void PrintTo(const mask_case& c, std::ostream* os) { *os << c.name; }

class PasswordsMasked : public testing::TestWithParam<mask_case> {};

TEST_P(PasswordsMasked, NothingThatCouldBeAPasswordIsShown) {
  EXPECT_EQ(with_passwords_masked(GetParam().line, "*"), GetParam().shown);
}

const mask_case mask_cases[] = {
    {"PacketPasswordWithBlanks", "PKTPWD 1:1/1 PW WITH BLANK", "PKTPWD 1:1/1 *"},
    {"LowerCaseAndSpacing", "  pktpwd  1:1/1  PW", "  pktpwd  1:1/1  *"},
    {"AreafixPasswordAndFlags", "AREAFIX 1:1/1 SECRET A B", "AREAFIX 1:1/1 *"},
    {"AreafixPasswordTakenForAFlag", "AREAFIX 1:1/1 PW SECRET04", "AREAFIX 1:1/1 *"},
    {"EcholistForward", "ECHOLIST FORWARD 1:1/2 SECRET C:\\L.NA X", "ECHOLIST FORWARD 1:1/2 *"},
    {"EcholistHub", "ECHOLIST HUB 1:1/2 C:\\L.NA X", "ECHOLIST HUB 1:1/2 *"},
    {"EcholistPathOnly", "ECHOLIST C:\\L.NA X", "ECHOLIST *"},
    {"KeywordGoesOnInItsWord", "PKTPWD:1:1/1:SECRET", "PKTPWD*"},
    {"LongerKeyword", "AREAFIXES SECRET", "AREAFIX*"},
    {"KeywordInsideAWord", "XAREAFIXX SECRET10", "*"},
    {"KeywordAtAWordsEnd", "PKTTYPE SECRET13PKTPWD 1:1/4", "PKTTYPE *"},
    {"NoPasswordKeyword", "NOTIFY 1", "NOTIFY 1"},
    {"KeywordAlone", "PKTPWD", "PKTPWD"},
    {"CommentedOut", ";PKTPWD 1:2/9 CMTPW9", ";PKTPWD 1:2/9 *"},
    {"CommentWithBlank", "; AREAFIX 1:2/9 CMTPW8 A", "; AREAFIX 1:2/9 *"},
    {"AfterATab", "LOG 0\tPKTPWD 1:2/10 PW", "LOG *\tPKTPWD 1:2/10 *"},
    {"AfterABareCR", "NOTIFY 1\rHOLD 1:1/1\rPKTPWD 1:2/1 CRPW1\rCRASH 1:1/1", "NOTIFY *\rHOLD 1:1/1\rPKTPWD 1:2/1 *"},
    {"PacketPasswordSwapped", "PKTPWD SWAPPW4 1:2/4", "PKTPWD *"},
    {"AreafixSwapped", "AREAFIX SWAPPW5 1:2/5 A", "AREAFIX *"},
    {"AreafixLowerCaseSwapped", "areafix SwapPw6 1:2/6", "areafix *"},
    {"EcholistForwardSwapped", "ECHOLIST FORWARD SWAPPW7 1:2/7 C:\\L", "ECHOLIST FORWARD *"},
    {"EcholistForwardAfterPath", "ECHOLIST C:\\L FORWARD 1:2/8 SWAPPW8", "ECHOLIST *"},
    {"WordBeforeTheKeyword", "LOG SECRET08 ECHOLIST", "LOG * ECHOLIST"},
    {"AnotherKeywordsWords", "NOTIFY 5 AREAFIX SECRET07", "NOTIFY * AREAFIX *"},
    {"PasswordShapedLikeAnAddressAfterAWord", "PKTPWD 1:2/3 PW 1:2/4", "PKTPWD 1:2/3 *"},
    {"ALoneNumberMayBeAPassword", "PKTPWD 1:2/3 12345678", "PKTPWD 1:2/3 *"},
    {"AfterANul", std::string("PKTPWD 1:2/3\0NULPW", 18), std::string("PKTPWD 1:2/3\0*", 14)},
    // Passwords shaped like addresses are hidden by their place.
    {"PacketPasswordLikeADate", "PKTPWD 1:2/3 24/12/99", "PKTPWD 1:2/3 *"},
    {"PacketPasswordLikeAPoint", "PKTPWD 1:2/3 1:2/3.4", "PKTPWD 1:2/3 *"},
    {"PacketPasswordOfSigns", "PKTPWD 1:2/3 +1/-2", "PKTPWD 1:2/3 *"},
    {"AreafixPasswordLikeADate", "AREAFIX 1:2/3 24/12/99 A B", "AREAFIX 1:2/3 *"},
    {"AreafixPasswordLikeAPoint", "areafix 1:2/3 1:2/3.4", "areafix 1:2/3 *"},
    {"EcholistPasswordLikeADate", "ECHOLIST FORWARD 1:2/3 24/12/99 C:\\L X", "ECHOLIST FORWARD 1:2/3 *"},
    {"EcholistPasswordOfSigns", "ECHOLIST FORWARD 1:2/3 +1/-2", "ECHOLIST FORWARD 1:2/3 *"},
    {"CommentedPasswordLikeAPoint", "; PKTPWD 1:2/9 1:2/3.4", "; PKTPWD 1:2/9 *"},
    {"HubWithoutForwardWord", "ECHOLIST 1:2/3 24/12/99", "ECHOLIST *"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PasswordsMasked, testing::ValuesIn(mask_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Show Changes shows a NUL as ^@ and other control characters as blanks.
TEST(ShownDiffLine, ControlCharactersAndNul) {
  EXPECT_EQ(shown_diff_line(std::string("+A\0B\tC\rD", 8), "*"), "+A^@B C D");
  EXPECT_EQ(shown_diff_line("@@ -1,1 +1,1 @@", "*"), "@@ -1,1 +1,1 @@");
  EXPECT_EQ(shown_diff_line("-;PKTPWD 1:2/9 CMTPW9", "*"), "-;PKTPWD 1:2/9 *");
}

class ShowChanges : public editor_menu_test {};

// Passwords of the lines shown are masked as in the menus, and a line
// longer than the window goes on in the next item under the same mark.
TEST_F(ShowChanges, MasksPasswordsAndWrapsLongLines) {
  const std::string file =
      "PKTPWD 1:1/1 SECRET1\n"
      "AREAFIX 1:1/1 AFIXPW A\n"
      "NOTIFY 1\n"
      "ECHOLIST FORWARD 1:1/2 FWDPW C:\\L.NA\n"
      "; " + std::string(80, 'x') + "\n";
  cfgtest::read_cfg_text(file);
  cfg_as_read.known = true;
  cfg_as_read.bytes = file;
  tosser_cfg.notify = 2;
  const std::string mask = PASSWORD_MASK;
  h.then([&] {
    EXPECT_EQ(item(0), "@@ -1,5 +1,5 @@");
    EXPECT_EQ(item(1), " PKTPWD 1:1/1 " + mask);
    EXPECT_EQ(item(2), " AREAFIX 1:1/1 " + mask);
    EXPECT_EQ(item(3), "-NOTIFY 1");
    EXPECT_EQ(item(4), "+NOTIFY 2");
    EXPECT_EQ(item(5), " ECHOLIST FORWARD 1:1/2 " + mask);
    EXPECT_EQ(item(6), " ; " + std::string(63, 'x'));
    EXPECT_EQ(item(7), "  " + std::string(17, 'x'));
    EXPECT_EQ(item_count(), 8);
    for (int row = 1; row <= h.rows(); ++row)
      for (const char* secret : {"SECRET1", "AFIXPW", "FWDPW"}) EXPECT_EQ(h.row_text(row).find(secret), std::string::npos) << row;
  });
  h.key(plat::key::esc);
  show_changes();
  cfg_as_read = {};
}

// A diff of 800 lines and a head, three pages of the list: PgDn to the
// end and PgUp back show every line once, each screen going on from the
// last (first) line the screen before showed, over the pages' ends too.
TEST_F(ShowChanges, PgDnAndPgUpShowEveryLineOnceOverThePageBoundaries) {
  std::string file;
  for (int i = 0; i < 400; ++i) file += "PKTTYPE 2.2 1:1/" + std::to_string(i) + "\r\n";
  cfgtest::read_cfg_text(file);
  cfg_as_read.known = true;
  cfg_as_read.bytes = file;
  ASSERT_EQ(tosser_cfg.nodecfgs.size(), 400u);
  for (nodecfg& node : tosser_cfg.nodecfgs) node.pkttype = PKT_TYPE_2;
  const std::vector<std::string> diff = unified_diff(cfg_as_read.bytes, text_to_save().text);
  ASSERT_EQ(diff.size(), 801u);
  auto index_of = [&](const std::string& row) {
    const auto at = std::find(diff.begin(), diff.end(), row);
    return at == diff.end() ? -1 : static_cast<int>(at - diff.begin());
  };
  for (int start_row : {0, 9, 16}) {
    SCOPED_TRACE("bar on row " + std::to_string(start_row));
    std::vector<list_on_screen> down_screens, up_screens;
    for (int i = 0; i < start_row; ++i) h.key(plat::key::down);
    h.then([&] { down_screens.push_back(list_shown(h)); });
    for (int i = 0; i < 50; ++i) h.key(plat::key::pgdn).then([&] { down_screens.push_back(list_shown(h)); });
    for (int i = 0; i < 50; ++i) h.key(plat::key::pgup).then([&] { up_screens.push_back(list_shown(h)); });
    h.key(plat::key::esc);
    show_changes();
    expect_every_row_once(down_screens, up_screens, index_of, static_cast<int>(diff.size()));
  }
  cfg_as_read = {};
}

// Esc from Show Changes comes back to the save question with the bar on
// Show Changes, so that Up, Up lands on Yes; No still leaves unsaved.
TEST_F(ShowChanges, EscBringsTheSaveQuestionBackOnShowChanges) {
  const std::string file = "NOTIFY 1\r\n";
  cfgtest::read_cfg_text(file);
  cfg_as_read.known = true;
  cfg_as_read.bytes = file;
  tosser_cfg.notify = 2;
  auto bar_on = [&] {
    const list_on_screen shown = list_shown(h);
    return shown.bar >= 0 ? shown.rows[shown.bar] : std::string();
  };
  h.then([&] { EXPECT_EQ(bar_on(), "Yes"); });
  h.key(plat::key::up).key(plat::key::enter);  // Show Changes
  h.then([&] { EXPECT_EQ(bar_on(), "@@ -1,1 +1,1 @@"); });
  h.key(plat::key::esc);
  h.then([&] { EXPECT_EQ(bar_on(), "Show Changes"); });
  h.key(plat::key::up).key(plat::key::up);
  h.then([&] { EXPECT_EQ(bar_on(), "Yes"); });
  h.key(plat::key::esc);  // back to the menu
  save_prompt();
  cfg_as_read = {};
}

}  // namespace
