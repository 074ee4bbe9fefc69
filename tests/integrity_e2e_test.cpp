// The real kelpset: settings the file once lost on a save come back, in the
// file and in the menus of the next run.
#include <gtest/gtest.h>

#include <string>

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
  EXPECT_EQ(read_file(cfg), "STORE_PATH\r\nFLO_MAILER\r\nCHECKMEM\r\n");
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

}  // namespace
}  // namespace e2e
