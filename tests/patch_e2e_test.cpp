// The patching save as a sysop meets it: kelpset in a terminal edits a
// hand-written file and saves; the file differs only in the changed lines,
// stays the same file for every name it has and for its owner, and Show
// Changes shows what Yes will write before it is written.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/kelpset_e2e.h"
#include "tests/support/scratch_files.h"

namespace e2e {
namespace {

std::string sample() { return read_file(std::string(KELPSET_SOURCE_DIR) + "/examples/KELPMAIL.CFG"); }

// Maximum Packet Size set to 64000 bytes on the main menu.
void set_packet_size(terminal_session& s) {
  s.down().enter();
  ASSERT_TRUE(s.wait_for_text("Maximum Packet Size: 128000")) << s.screen_text();
  s.text("64000").enter();
  ASSERT_TRUE(s.wait_for_text(main_item("Maximum Packet Size", "62K"))) << s.screen_text();
}

// kelpset started so, the packet size set to 64000 and saved with Yes.
void save_packet_size(const session_options& options) {
  terminal_session s(options);
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  set_packet_size(s);
  ASSERT_TRUE(save_and_leave(s)) << s.screen_text();
}

std::string with_packet_size_64000(std::string text) {
  const std::size_t at = text.find("PKTSIZE 128000");
  return text.replace(at, std::string("PKTSIZE 128000").size(), "PKTSIZE 64000");
}

TEST(E2ePatch, TheSampleWithOneEditedNumberDiffersInThatLineOnly) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, sample());
  save_packet_size(kelpset_options({cfg}));
  EXPECT_EQ(read_file(cfg), with_packet_size_64000(sample()));
  EXPECT_EQ(read_file(dir / "KELPMAIL.BAK"), sample());
}

// Lines a full rewrite would lose or change survive an unrelated edit: an
// AREAFIX line that the writer's spelling of its address would take past
// 255 characters, and a program without a name that USEPACKER NONE finds.
TEST(E2ePatch, LinesTheWriterCouldNotKeepSurviveAnUnrelatedEdit) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  std::string areafix = "AREAFIX 2/3 PW";
  for (int i = 0; i < 48; ++i) areafix += " F" + std::to_string(100 + i);
  ASSERT_EQ(areafix.size(), 254u);
  const std::string text = "PKTSIZE 128000\r\n" + areafix + "\r\nPACKER\r\nEND\r\nUSEPACKER NONE 1:1/1\r\n";
  write_file(cfg, text);
  save_packet_size(kelpset_options({cfg}));
  EXPECT_EQ(read_file(cfg), with_packet_size_64000(text));
}

// A second name of the file (a hard link) sees the save: the file is
// written in place, and NAME.BAK holds the previous text.
TEST(E2ePatch, ASecondHardLinkSeesTheChange) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  const std::string other = dir / "TOSSER.CFG";
  write_file(cfg, sample());
  std::filesystem::create_hard_link(cfg, other);
  struct stat before {};
  ASSERT_EQ(stat(cfg.c_str(), &before), 0);
  save_packet_size(kelpset_options({cfg}));
  struct stat after {};
  ASSERT_EQ(stat(cfg.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(read_file(other), with_packet_size_64000(sample()));
  EXPECT_EQ(read_file(dir / "KELPMAIL.BAK"), sample());
}

// A member of the file's group saves a file owned by root, group-shared
// with mode 660: the file keeps its owner, group and mode; the backup gets
// its group and mode, and the member as owner (only root gives a file away).
TEST(E2ePatch, AGroupMembersSaveKeepsTheOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run kelpset as another user";
  const gid_t group = 100;
  const uid_t user = 65534;
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, sample());
  ASSERT_EQ(chown(dir.path().c_str(), 0, group), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0770), 0);
  ASSERT_EQ(chown(cfg.c_str(), 0, group), 0);
  ASSERT_EQ(chmod(cfg.c_str(), 0660), 0);
  session_options o = kelpset_options({cfg});
  o.argv.insert(o.argv.begin(), {"/usr/bin/setpriv", "--reuid=" + std::to_string(user), "--regid=" + std::to_string(user),
                                 "--groups=" + std::to_string(group), "--"});
  save_packet_size(o);
  struct stat after {};
  ASSERT_EQ(stat(cfg.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(after.st_gid, group);
  EXPECT_EQ(after.st_mode & 07777, 0660u);
  EXPECT_EQ(read_file(cfg), with_packet_size_64000(sample()));
  struct stat backup {};
  ASSERT_EQ(stat((dir / "KELPMAIL.BAK").c_str(), &backup), 0);
  EXPECT_EQ(backup.st_uid, user);
  EXPECT_EQ(backup.st_gid, group);
  EXPECT_EQ(backup.st_mode & 07777, 0660u);
}

// Show Changes lists the changed line with two lines around it, masks a
// password, and Esc goes back to the question; No then leaves the file be.
TEST(E2ePatch, ShowChangesShowsTheDiffAndReturns) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, sample());
  terminal_session s(kelpset_options({cfg}));
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  set_packet_size(s);
  s.esc();
  ASSERT_TRUE(s.wait_for_text("Save Config File")) << s.screen_text();
  ASSERT_TRUE(s.screen_contains("│Show Changes")) << s.screen_text();
  s.down().down().enter();
  ASSERT_TRUE(s.wait_for_text("-PKTSIZE 128000")) << s.screen_text();
  EXPECT_TRUE(s.screen_contains("+PKTSIZE 64000")) << s.screen_text();
  EXPECT_TRUE(s.screen_contains("@@ -41,5 +41,5 @@")) << s.screen_text();
  EXPECT_TRUE(s.screen_contains(" ARCSIZE 512000")) << s.screen_text();
  s.f1();
  ASSERT_TRUE(s.wait_for_text("Passwords show as asterisks")) << s.screen_text();
  s.esc();
  ASSERT_TRUE(wait_gone(s, "Online Help")) << s.screen_text();
  s.esc();
  ASSERT_TRUE(wait_gone(s, "+PKTSIZE 64000")) << s.screen_text();
  ASSERT_TRUE(s.wait_for_text("Save Config File")) << s.screen_text();
  s.up().enter();  // No: the bar is back on Show Changes
  const session_end end = s.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(read_file(cfg), sample());
}

TEST(E2ePatch, ShowChangesWithNothingChangedSaysSo) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, sample());
  terminal_session s(kelpset_options({cfg}));
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  s.esc();
  ASSERT_TRUE(s.wait_for_text("Save Config File")) << s.screen_text();
  s.down().down().enter();
  ASSERT_TRUE(s.wait_for_text("No changes")) << s.screen_text();
  s.enter();
  ASSERT_TRUE(wait_gone(s, "No changes")) << s.screen_text();
  ASSERT_TRUE(s.wait_for_text("Save Config File")) << s.screen_text();
  s.up().enter();  // No: the bar is back on Show Changes
  const session_end end = s.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
}

}  // namespace
}  // namespace e2e
