// The real kelpset: settings the file once lost on a save come back, in the
// file and in the menus of the next run; what the file could not keep is
// refused with its reason; passwords never reach the terminal in clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/kelpset_e2e.h"
#include "tests/support/scratch_files.h"
#include "tests/support/terminal_session.h"

namespace e2e {
namespace {

// Main menu item 6: Log Options...
void open_log_options(terminal_session& s) {
  for (int i = 0; i < 6; ++i) s.down();
  s.enter();
  ASSERT_TRUE(s.wait_for_text(log_item("Over-All Totals", ""))) << s.screen_text();
}

// No menu shows CHECKMEM; a save made for another change keeps it.
TEST(E2eIntegrity, CheckmemSurvivesASaveOfAnotherChange) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, "CHECKMEM\nSTORE_PATH\n");
  terminal_session s(kelpset_options({cfg}));
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  s.enter();  // Mailer Type
  ASSERT_TRUE(s.wait_for_text(main_item("Mailer Type", "Binkley/FLO"))) << s.screen_text();
  ASSERT_TRUE(save_and_leave(s)) << s.screen_text();
  EXPECT_EQ(read_file(cfg), "CHECKMEM\nSTORE_PATH\nFLO_MAILER\n");
}

// ALL, then one item off: the item stays off in the file and in the next run.
TEST(E2eIntegrity, LogOptionsAllWithOneItemOffSurviveASave) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, "");
  {
    terminal_session s(kelpset_options({cfg}));
    ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
    open_log_options(s);
    s.enter();  // ALL
    ASSERT_TRUE(s.wait_for_text(log_item("Duplicate EchoMail Messages", "Yes"))) << s.screen_text();
    s.down().down().down().enter();  // Ignored NetMail Messages
    ASSERT_TRUE(s.wait_for_text(log_item("Ignored NetMail Messages", "No"))) << s.screen_text();
    s.esc();
    ASSERT_TRUE(wait_gone(s, "Over-All Totals")) << s.screen_text();
    ASSERT_TRUE(save_and_leave(s)) << s.screen_text();
  }
  EXPECT_EQ(read_file(cfg), "LOG 7BFFFFFF\r\n");

  terminal_session s(kelpset_options({cfg}));
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  open_log_options(s);
  EXPECT_TRUE(s.wait_for_text(log_item("Ignored NetMail Messages", "No"))) << s.screen_text();
  for (const char* item : {"NetMail for Unknown Users", "Areafix NetMail Messages", "Duplicate EchoMail Messages",
                           "Circular EchoMail Messages", "Over-All Totals"})
    EXPECT_TRUE(s.screen_contains(log_item(item, "Yes"))) << item << "\n" << s.screen_text();
}

// Main menu item `index` (Nodes... is 4, Archive Programs... 8, Additional
// Echo Lists... 9), opened; waits for `shown`.
void open_main_item(terminal_session& s, int index, const std::string& shown) {
  s.home();
  for (int i = 0; i < index; ++i) s.down();
  s.enter();
  ASSERT_TRUE(s.wait_for_text(shown)) << s.screen_text();
}

// A menu item as the record menus write it: label in 20 columns, a blank, the value.
std::string option(const std::string& label, const std::string& value) { return menu_item(label, value, 20, 1); }

// A refusal: its message, then (Enter on OK) the box back holding the text.
void expect_refused(terminal_session& s, const std::string& why, const std::string& typed) {
  ASSERT_TRUE(s.wait_for_text(why)) << s.screen_text();
  s.enter();
  ASSERT_TRUE(wait_gone(s, why)) << s.screen_text();
  EXPECT_TRUE(s.screen_contains(typed)) << s.screen_text();
}

// Leaves a box and the menus under it with Esc, back to the main menu, then saves.
bool esc_to_main_and_save(terminal_session& s, int escapes) {
  for (int i = 0; i < escapes; ++i) s.esc();
  return wait_main_menu(s) && save_and_leave(s);
}

const char* const two_nodes = "AREAFIX 1:2/3 PW A\nAREAFIX 1:2/4 OTHER\n";

// kelpset started on a file holding `text`.
struct started_on {
  explicit started_on(const std::string& text)
      : cfg(dir / "KELPMAIL.CFG"), before((write_file(cfg, text), read_file(cfg))), s(kelpset_options({cfg})) {}
  scratch_dir dir;
  std::string cfg;
  std::string before;  // the file as written
  terminal_session s;
};

// A blank in an Areafix password would end it on reading: refused, and the
// password is as it was.
TEST(E2eIntegrity, APasswordWithABlankIsRefusedAndTheBoxKeepsTheText) {
  started_on run(two_nodes);
  terminal_session& s = run.s;
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  open_main_item(s, 4, "1:2/4");
  s.enter();
  ASSERT_TRUE(s.wait_for_text(option("Areafix Password", "********"))) << s.screen_text();
  for (int i = 0; i < 4; ++i) s.down();
  s.enter();
  s.text("my pw").enter();
  expect_refused(s, "This value is one word in the file: it cannot hold a blank.", "MY PW");
  ASSERT_TRUE(esc_to_main_and_save(s, 3)) << s.screen_text();
  EXPECT_EQ(read_file(run.cfg), run.before) << "nothing changed, nothing written";
}

// A name that begins another program's would take its USEPACKER line.
TEST(E2eIntegrity, AnArchiveProgramNameThatClashesIsRefused) {
  started_on run("PACKER ZIP 0 504B\n  PACK pkzip\n  UNPACK pkunzip\nEND\n");
  terminal_session& s = run.s;
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  open_main_item(s, 8, "ZIP");
  s.insert();
  ASSERT_TRUE(s.wait_for_text("Packer Name")) << s.screen_text();
  s.text("zipx").enter();
  expect_refused(s, "Clashes with ZIP: no name may begin another.", "ZIPX");
  s.backspace().backspace().backspace().backspace().text("none").enter();
  expect_refused(s, "N, NO, NON and NONE are taken: NONE stands for no program.", "NONE");
  s.esc();  // the box: nothing is added
  ASSERT_TRUE(esc_to_main_and_save(s, 1)) << s.screen_text();
  EXPECT_EQ(read_file(run.cfg), run.before) << "nothing changed, nothing written";
}

// Ins with an address the list holds, then one half typed: both refused.
TEST(E2eIntegrity, ADuplicateOrIncompleteAddressIsRefused) {
  started_on run(two_nodes);
  terminal_session& s = run.s;
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  open_main_item(s, 4, "1:2/4");
  s.insert();
  ASSERT_TRUE(s.wait_for_text("Node Address (ALL wildcard allowed)")) << s.screen_text();
  s.text("1:2/4").enter();
  expect_refused(s, "Node 1:2/4 is in the list already.", "1:2/4");
  s.backspace().backspace().enter();
  expect_refused(s, "Not an address: type zone:net/node or zone:net/node.point.", "1:2");
  s.esc();
  ASSERT_TRUE(esc_to_main_and_save(s, 1)) << s.screen_text();
  EXPECT_EQ(read_file(run.cfg), run.before);
}

// F5 on one node, F6 on another: every setting but the address.
TEST(E2eIntegrity, PastingANodeKeepsTheTargetsAddress) {
  started_on run("CRASH 1:2/3\nPKTTYPE 2.2 1:2/3\nAREAFIX 1:2/3 PW A B\nDIRECT 1:2/4\n");
  terminal_session& s = run.s;
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  open_main_item(s, 4, "1:2/4");
  s.f(5).down().f(6).enter();
  ASSERT_TRUE(s.wait_for_text(option("Packet Type", "2.2"))) << s.screen_text();
  EXPECT_TRUE(s.screen_contains(option("Address", "1:2/4"))) << s.screen_text();
  EXPECT_TRUE(s.screen_contains(option("Areafix Flags", "A B"))) << s.screen_text();
  ASSERT_TRUE(esc_to_main_and_save(s, 2)) << s.screen_text();
  // DIRECT goes with the only node it listed; the node joins CRASH after
  // 1:2/3 and gets lines of its own after 1:2/3's.
  EXPECT_EQ(read_file(run.cfg),
            "CRASH 1:2/3 1:2/4\n"
            "PKTTYPE 2.2 1:2/3\nPKTTYPE 2.2 1:2/4\n"
            "AREAFIX 1:2/3 PW A B\nAREAFIX    1:2/4 PW A B\n");
}

// Packet, Areafix and forward passwords: asterisks in the menus, never the
// text on the wire; the file keeps them.
TEST(E2eIntegrity, PasswordsShowAsAsterisksAndNeverReachTheTerminal) {
  const std::string text =
      "PKTPWD 1:2/3 PKTSECRT\r\nAREAFIX    1:2/3 AFIXSECRET\r\n"
      "ECHOLIST   FORWARD 1:2/1 FWDSECRET C:\\BONE.NA\r\n";
  started_on run(text);
  terminal_session& s = run.s;
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  open_main_item(s, 4, "1:2/3");
  s.enter();
  ASSERT_TRUE(s.wait_for_text(option("Packet Password", "********"))) << s.screen_text();
  EXPECT_TRUE(s.screen_contains(option("Areafix Password", "********"))) << s.screen_text();
  s.esc().esc();
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  open_main_item(s, 9, "C:\\BONE.NA");
  s.enter();
  ASSERT_TRUE(s.wait_for_text(option("Forward Password", "********"))) << s.screen_text();
  EXPECT_TRUE(s.screen_contains(option("Forward Requests", "Yes"))) << s.screen_text();
  ASSERT_TRUE(esc_to_main_and_save(s, 2)) << s.screen_text();
  for (const char* secret : {"PKTSECRT", "AFIXSECRET", "FWDSECRET"})
    EXPECT_EQ(s.transcript().find(secret), std::string::npos) << secret << " reached the terminal";
  EXPECT_EQ(read_file(run.cfg), text) << "the file keeps the passwords";
}

// kelpset --check reports password lines without quoting the passwords.
TEST(E2eIntegrity, CheckQuotesNoPassword) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  const std::string pad(240, 'F');
  write_file(cfg,
             "PKTPWD 1:2/3 PKTSECRETLONG\n"                               // 1 cut
             "AREAFIX 1:2/3 AFIX" + std::string(30, 'S') + "\n"            // 2 cut
             "ECHOLIST FORWARD 1:2/1 FWD" + std::string(80, 'S') + " X\n"  // 3 cut
             "PKTPWD 1:2/4 AB\tTABSECRET\n"                               // 4 after a tab
             "AREAFIX 1:2/5 " + pad + "LONGSECRET\n");                     // 5 past 255 characters
  session_options o = kelpset_options({"--check", cfg});
  o.redirect_stdout = o.redirect_stderr = true;
  terminal_session s(o);
  const session_end end = s.wait_exit();
  ASSERT_TRUE(end.exited);
  for (const char* secret : {"SECRET", "AFIXSSS", "FWDSSS", "SSSS", "FFFF"})
    EXPECT_EQ(end.stdout_text.find(secret), std::string::npos) << secret << " in:\n" << end.stdout_text;
  EXPECT_NE(end.stdout_text.find("line 1: the packet password of 1:2/3 is cut to 8 characters"), std::string::npos)
      << end.stdout_text;
  EXPECT_NE(end.stdout_text.find("line 2: the Areafix password of 1:2/3 is cut to 25 characters"), std::string::npos);
  EXPECT_NE(end.stdout_text.find("line 3: the forward password is cut to 71 characters"), std::string::npos);
  EXPECT_NE(end.stdout_text.find("line 4: text after a tab is ignored\n"), std::string::npos);
  EXPECT_NE(end.stdout_text.find("line 5: the text past 255 characters is read as an unknown keyword"), std::string::npos)
      << end.stdout_text;
}

}  // namespace
}  // namespace e2e
