// The real kelpset binary where a save can go wrong: a full disk, a file the
// user may not write, a second editor on the same file, a look-only session,
// hostile paths, and `kelpset --check`.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/kelpset_e2e.h"
#include "tests/support/scratch_files.h"
#include "tests/support/terminal_session.h"

namespace e2e {
namespace {

const std::string fixture =
    "; a comment that a save keeps\n"
    "NOTIFY 1\n"
    "PKTSIZE 128000\n"
    "CRASH 2:250/100\n";

// The fixture as a save writes it, with Mailer Type switched to Binkley/FLO:
// one new line where the writer puts it, in the file's line ends.
const std::string fixture_flo =
    "; a comment that a save keeps\n"
    "NOTIFY 1\n"
    "FLO_MAILER\n"
    "PKTSIZE 128000\n"
    "CRASH 2:250/100\n";

std::string sample_path() { return std::string(KELPSET_SOURCE_DIR) + "/examples/KELPMAIL.CFG"; }

bool bar_on_item(const terminal_session& s, int item) { return s.pc_attr(18, 9 + item) == 0x71; }

void switch_mailer_type(terminal_session& s) {
  s.enter();
  ASSERT_TRUE(s.wait_for_text(main_item("Mailer Type", "Binkley/FLO"))) << s.screen_text();
}

// Esc on the main menu, then Yes (the bar starts there).
void answer_yes(terminal_session& s) {
  s.esc();
  ASSERT_TRUE(s.wait_for_text("Save Config File")) << s.screen_text();
  s.enter();
}

// Esc, Yes, and the question a file changed since it was read raises.
void answer_yes_to_a_changed_file(terminal_session& s) {
  answer_yes(s);
  ASSERT_TRUE(s.wait_for_text("File changed since it was read")) << s.screen_text();
}

// Overwrite..., then Overwrite on the question that asks again.
void confirm_overwrite(terminal_session& s) {
  s.up().enter();
  ASSERT_TRUE(s.wait_for_text("Overwrite the other program's change?")) << s.screen_text();
  s.down().enter();
}

void expect_status(terminal_session& s, int status) {
  const session_end end = s.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, status);
}

// The error with its reason on the cleared screen; a key brings the main
// menu back with the edit and the bar where they were.
void expect_failure_then_menu(terminal_session& s, const std::string& error, const std::string& reason) {
  ASSERT_TRUE(s.wait_for_text(reason)) << s.screen_text();
  EXPECT_TRUE(s.screen_contains(error)) << s.screen_text();
  EXPECT_TRUE(s.screen_contains("your changes are kept")) << s.screen_text();
  EXPECT_FALSE(s.screen_contains("Additional Echo Lists...")) << s.screen_text();
  s.text(" ");
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  EXPECT_TRUE(s.screen_contains(main_item("Mailer Type", "Binkley/FLO"))) << s.screen_text();
  EXPECT_TRUE(s.wait_until([&] { return bar_on_item(s, 0); })) << s.screen_text();
  EXPECT_TRUE(s.screen_contains("Kelpmail Configuration v" KELPSET_VERSION)) << s.screen_text();
}

// The file size limit stands in for a full disk: every write past a few
// bytes fails. Raising the limit of the running program frees the "space".
TEST(E2eFailedSave, FullDiskShowsTheReasonKeepsTheEditsAndSavesOnceThereIsRoom) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, fixture);

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 16;  // the child inherits it; the test keeps its own
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  terminal_session s(kelpset_options({cfg}));
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();

  switch_mailer_type(s);
  answer_yes(s);
  expect_failure_then_menu(s, "Error writing " + upper(cfg), "File too large");
  EXPECT_EQ(read_file(cfg), fixture);
  EXPECT_FALSE(std::filesystem::exists(dir / "KELPMAIL.BAK"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "a temporary file was left";

  ASSERT_EQ(prlimit(s.pid(), RLIMIT_FSIZE, &saved, nullptr), 0);
  answer_yes(s);
  expect_status(s, 0);
  EXPECT_EQ(read_file(cfg), fixture_flo);
  EXPECT_EQ(read_file(dir / "KELPMAIL.BAK"), fixture);  // the previous text
}

// A file the user may not write, in a directory the user may not write.
// Root may write anything, so as root the program runs as nobody.
session_options without_write_rights(const scratch_dir& dir, const std::string& cfg) {
  chmod(cfg.c_str(), 0644);
  chmod(dir.path().c_str(), geteuid() == 0 ? 0755 : 0555);
  session_options o = kelpset_options({cfg});
  if (geteuid() == 0) o.argv = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", KELPSET_BINARY, cfg};
  return o;
}

TEST(E2eFailedSave, FileTheUserMayNotWriteKeepsTheEditsAndNoLeavesIt) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, fixture);
  terminal_session s(without_write_rights(dir, cfg));
  if (!wait_main_menu(s)) GTEST_SKIP() << "the unprivileged user cannot reach the scratch directory: " << s.screen_text();

  switch_mailer_type(s);
  answer_yes(s);
  expect_failure_then_menu(s, "Error opening " + upper(cfg), "Permission denied");
  EXPECT_EQ(read_file(cfg), fixture);

  // Still no rights: No leaves the file as it was, with status 0.
  leave_without_saving(s);
  EXPECT_EQ(read_file(cfg), fixture);
}

// Once the sysop has fixed the rights, the same session saves.
TEST(E2eFailedSave, TheRightsFixedTheSameSessionSaves) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, fixture);
  terminal_session s(without_write_rights(dir, cfg));
  if (!wait_main_menu(s)) GTEST_SKIP() << "the unprivileged user cannot reach the scratch directory";

  switch_mailer_type(s);
  answer_yes(s);
  expect_failure_then_menu(s, "Error opening " + upper(cfg), "Permission denied");
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  ASSERT_EQ(chmod(cfg.c_str(), 0666), 0);
  answer_yes(s);
  expect_status(s, 0);
  EXPECT_EQ(read_file(cfg), fixture_flo);
  EXPECT_EQ(read_file(dir / "KELPMAIL.BAK"), fixture);
}

// Two sessions on one file: the second save to come is asked about; Cancel
// goes back with the edits, Overwrite saves over the other's change, which
// the backup then holds.
TEST(E2eLostUpdate, TheSecondSaveIsAskedAboutBeforeItOverwrites) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, fixture);
  terminal_session first(kelpset_options({cfg}));
  terminal_session second(kelpset_options({cfg}));
  ASSERT_TRUE(wait_main_menu(first)) << first.screen_text();
  ASSERT_TRUE(wait_main_menu(second)) << second.screen_text();

  // The second session sets Maximum Packet Size to 64000 and saves first.
  second.down().enter();
  ASSERT_TRUE(second.wait_for_text("Maximum Packet Size: 128000")) << second.screen_text();
  second.text("64000").enter();
  ASSERT_TRUE(second.wait_for_text(main_item("Maximum Packet Size", "62K"))) << second.screen_text();
  answer_yes(second);
  expect_status(second, 0);
  const std::string seconds_text = read_file(cfg);
  ASSERT_NE(seconds_text.find("PKTSIZE 64000"), std::string::npos) << seconds_text;

  switch_mailer_type(first);
  ASSERT_NO_FATAL_FAILURE(answer_yes_to_a_changed_file(first));
  EXPECT_TRUE(first.screen_contains("Overwrite")) << first.screen_text();
  first.enter();  // the bar starts on Cancel
  ASSERT_TRUE(wait_gone(first, "File changed since it was read")) << first.screen_text();
  ASSERT_TRUE(wait_main_menu(first)) << first.screen_text();
  EXPECT_TRUE(first.screen_contains(main_item("Mailer Type", "Binkley/FLO"))) << first.screen_text();
  EXPECT_EQ(read_file(cfg), seconds_text);

  ASSERT_NO_FATAL_FAILURE(answer_yes_to_a_changed_file(first));
  ASSERT_NO_FATAL_FAILURE(confirm_overwrite(first));
  expect_status(first, 0);
  EXPECT_EQ(read_file(cfg), fixture_flo);
  EXPECT_EQ(read_file(dir / "KELPMAIL.BAK"), seconds_text);
}

// A program that edits the file in place (same file, new bytes) is noticed
// as well as one that replaces it.
TEST(E2eLostUpdate, AnInPlaceChangeIsNoticedToo) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, fixture);
  terminal_session s(kelpset_options({cfg}));
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  const std::string edited = fixture + "HOLD 2:250/7\n";
  write_file(cfg, edited);  // truncates and rewrites the same inode
  switch_mailer_type(s);
  ASSERT_NO_FATAL_FAILURE(answer_yes_to_a_changed_file(s));
  s.esc();
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  leave_without_saving(s);
  EXPECT_EQ(read_file(cfg), edited);
}

// Overwrite is for the change the user was shown: one more change made while
// the question is on the screen is asked about again, never overwritten.
TEST(E2eLostUpdate, AChangeMadeWhileTheQuestionIsShownIsAskedAboutAgain) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, fixture);
  terminal_session s(kelpset_options({cfg}));
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  write_file(cfg, fixture + "HOLD 2:250/7\n");
  switch_mailer_type(s);
  ASSERT_NO_FATAL_FAILURE(answer_yes_to_a_changed_file(s));
  const std::string again = fixture + "HOLD 2:250/8\n";
  write_file(cfg, again);
  ASSERT_NO_FATAL_FAILURE(confirm_overwrite(s));  // what was shown: the question comes back, its bar on Cancel
  ASSERT_TRUE(s.wait_for_text("File changed since it was read")) << s.screen_text();
  s.enter();
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  EXPECT_TRUE(s.screen_contains(main_item("Mailer Type", "Binkley/FLO"))) << s.screen_text();
  EXPECT_EQ(read_file(cfg), again);
  leave_without_saving(s);
  EXPECT_EQ(read_file(cfg), again);
}

// Open the commented sample, Esc, Enter: nothing changed, nothing written.
TEST(E2eUnchanged, ALookOnlySessionLeavesTheSampleByteForByte) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  const std::string sample = read_file(sample_path());
  ASSERT_FALSE(sample.empty());
  write_file(cfg, sample);
  struct stat before {};
  ASSERT_EQ(stat(cfg.c_str(), &before), 0);
  terminal_session s(kelpset_options({cfg}));
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  // An edit undone is no edit.
  s.enter();
  ASSERT_TRUE(s.wait_for_text(main_item("Mailer Type", "FrontDoor/Attach"))) << s.screen_text();
  s.enter();
  ASSERT_TRUE(s.wait_for_text(main_item("Mailer Type", "Binkley/FLO"))) << s.screen_text();
  answer_yes(s);
  expect_status(s, 0);
  EXPECT_EQ(read_file(cfg), sample);
  struct stat after {};
  ASSERT_EQ(stat(cfg.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_FALSE(std::filesystem::exists(dir / "KELPMAIL.BAK"));
}

// An edit whose text is the file's own: the directory typed without its
// final backslash, which the reader adds. Yes writes nothing: the bytes, the
// modification time and the missing backup stay.
TEST(E2eUnchanged, AnEditThatGivesTheFileItsOwnBytesWritesNothing) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  const std::string text = "; the inbound as the reader keeps it\nINBOUND C:\\MAIL\\IN\\\nFAST_OPEN\n";
  write_file(cfg, text);
  struct stat before {};
  ASSERT_EQ(stat(cfg.c_str(), &before), 0);
  terminal_session s(kelpset_options({cfg}));
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  for (int i = 0; i < 5; ++i) s.down();
  s.enter();
  ASSERT_TRUE(s.wait_for_text("Paths and Filenames")) << s.screen_text();
  s.enter();
  ASSERT_TRUE(s.wait_for_text("Inbound: C:\\MAIL\\IN\\")) << s.screen_text();
  s.end().backspace().enter();
  // The box shows the text without its backslash before Enter closes it:
  // wait for the menu's item.
  ASSERT_TRUE(s.wait_until([&] {
    return !s.screen_contains("Inbound: ") && s.screen_contains(main_item("Inbound Directory", "C:\\MAIL\\IN") + " ");
  })) << s.screen_text();
  s.esc();
  ASSERT_TRUE(wait_gone(s, "Paths and Filenames")) << s.screen_text();
  answer_yes(s);
  expect_status(s, 0);
  EXPECT_EQ(read_file(cfg), text);
  struct stat after {};
  ASSERT_EQ(stat(cfg.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_FALSE(std::filesystem::exists(dir / "KELPMAIL.BAK"));
}

// FIFOs, sockets and devices are refused at once, never waited on.
TEST(E2eHostileFiles, AFifoASocketAndADeviceAreRefusedAtOnce) {
  scratch_dir dir;
  const std::string fifo = dir / "FIFO.CFG";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string socket_path = dir / "SOCKET.CFG";
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const bool have_socket = socket_path.size() < sizeof addr.sun_path &&
                           (socket_path.copy(addr.sun_path, socket_path.size()), true) &&
                           bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  std::vector<std::string> paths = {fifo, "/dev/tty", "/dev/zero"};
  if (have_socket) paths.push_back(socket_path);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    session_options o = kelpset_options({path});
    o.redirect_stdout = true;
    terminal_session s(o);
    const session_end end = s.wait_exit(std::chrono::milliseconds(5000));
    ASSERT_TRUE(end.exited) << "kelpset waited on " << path;
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.stdout_text.find("Unable to open " + upper(path) + " for read.\n"), std::string::npos)
        << end.stdout_text;
    EXPECT_EQ(s.transcript().find("\033[?1049h"), std::string::npos) << "the screen was taken over";

    session_options c = kelpset_options({"--check", path});
    c.redirect_stdout = c.redirect_stderr = true;
    terminal_session check(c);
    const session_end checked = check.wait_exit(std::chrono::milliseconds(5000));
    ASSERT_TRUE(checked.exited);
    EXPECT_EQ(checked.status, 2);
    // The reason is the system's, whatever it says for such a file.
    EXPECT_EQ(checked.stderr_text.rfind("Unable to open " + upper(path) + " for read: ", 0), 0u) << checked.stderr_text;
  }
  ::close(sock);
}

// ---- kelpset --check ---------------------------------------------------------------

session_end run_check(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  std::vector<std::string> all = {"--check"};
  all.insert(all.end(), args.begin(), args.end());
  session_options o = kelpset_options(all, env);
  o.redirect_stdout = o.redirect_stderr = true;
  terminal_session s(o);
  session_end end = s.wait_exit();
  EXPECT_EQ(s.transcript().find("\033[?1049h"), std::string::npos) << "the screen was taken over";
  return end;
}

// A save keeps the sample's comments, blank lines and FAST_OPEN.
TEST(E2eCheck, TheSampleIsKeptAsWritten) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, read_file(sample_path()));

  // Found through VLVRCTRL as the editor finds it.
  const session_end end = run_check({}, {"VLVRCTRL=" + dos_path(dir.path())});
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.stdout_text, "A save keeps every setting and every line as written.\n");
  EXPECT_EQ(end.stderr_text, "");
  EXPECT_EQ(read_file(cfg), read_file(sample_path()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "--check wrote a file";
}

TEST(E2eCheck, EveryKindOfFindingWithItsLineNumber) {
  scratch_dir dir;
  const std::string cfg = dir / "FINDINGS.CFG";
  const std::string long_line = "HOLD" + std::string(300, ' ') + "2:250/9";
  write_file(cfg,
             "; comment\n"                              // 1
             "\n"                                       // 2
             "NOTIFY 70000\n"                           // 3 wraps
             "LOG FFFFFFFE\n"                           // 4 clamps
             "AREAFILE C:\\" + std::string(90, 'A') + "\n"  // 5 cut
             "INBOUND C:\\IN EXTRA\n"                   // 6 ignored word
             "NEWER_TOSSER_SETTING 1\n"                 // 7 unknown
             "HOLD 2:250/100.0\n"                       // 8 address merges
             "PKTPWD 2:250/100 TOOLONGPASSWORD\n"       // 9 cut
             "AREAFIX 2:250/100 PASS AB ab ABCDEF\n"    // 10 flag merges, flag cut
             "PACKER ZIP 0 504B0304\n"                  // 11
             "  ; inside\n"                             // 12 comment
             "  FOO\n"                                  // 13 ignored
             "  END\n"                                  // 14 ignored (indented)
             "END\n"                                    // 15
             "USEPACKER ARJ 2:250/100\n"                // 16 undefined program
             "PKTSIZE 1000\tnote\n"                     // 17 after a tab
             "PKTSIZE 2000\n"                           // 18 wins over 17
             + long_line + "\n"                         // 19 long
             "STORE_PATH\n");                           // 20 fine
  const std::string golden =
      "line 3: NOTIFY \"70000\" is read as 4464\n"
      "line 4: LOG \"FFFFFFFE\" is read as 7FFFFFFF\n"
      "line 5: AREAFILE \"C:\\" + std::string(57, 'A') + "\" is cut to 80 characters\n"
      "line 6: INBOUND: \"EXTRA\" is ignored\n"
      "line 7: unknown keyword NEWER_TOSSER_SETTING: kept as written, not understood\n"
      "line 8: address \"2:250/100.0\" is read as 2:250/100\n"
      "line 9: the packet password of 2:250/100 is cut to 8 characters\n"
      "line 10: flag word 5 adds nothing: a flag before it is held\n"
      "line 10: flag word 6 adds nothing: a flag before it is held\n"
      "line 13: line in a PACKER block is ignored: \"FOO\"\n"
      "line 14: line in a PACKER block is ignored: \"END\"\n"
      "line 16: archive program ARJ is not defined above: its nodes get NONE\n"
      "line 17: text after a tab is ignored: \"note\"\n"
      "line 17: PKTSIZE is set again on line 18, which wins\n"
      "line 19: line of 311 characters: the reader takes 255 at a time, the rest as lines of their own\n"
      "line 19: a mail status without an address is ignored\n"
      "line 19: unknown keyword 2:250/9: kept as written, not understood\n"
      "What 12 lines say is read otherwise than written; a save keeps every line it does not change.\n";
  const session_end end = run_check({cfg});
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(end.stdout_text, golden);
}

// A later line that gives a node a setting it takes once (AREAFIX, PKTPWD,
// PKTTYPE, ROUTE_TO, USEPACKER) replaces the earlier one, which then says
// nothing: named, and no "keeps every setting".
TEST(E2eCheck, ASecondLineForANodesSettingIsNamed) {
  scratch_dir dir;
  const std::string cfg = dir / "TWICE.CFG";
  write_file(cfg,
             "AREAFIX 2:250/100 FIRST A B\n"   // 1 replaced by 3
             "AREAFIX 2:250/101 OTHER\n"       // 2 another node
             "AREAFIX 2:250/100.0 SECOND\n"    // 3 the same node, written otherwise
             "PKTPWD 2:250/100 ONE\n"          // 4 replaced by 5
             "PKTPWD 2:250/100 TWO\n"          // 5
             "PKTTYPE 2 2:250/7 2:250/8\n"     // 6 2:250/8 replaced by 7
             "PKTTYPE 2.2 2:250/8\n"           // 7
             "ROUTE_TO 2:250/1 2:250/9\n"      // 8 replaced by 9
             "ROUTE_TO 2:250/2 2:250/9\n"      // 9
             "USEPACKER NONE 2:250/10\n"       // 10 replaced by 11
             "USEPACKER NONE 2:250/10\n");     // 11
  const session_end end = run_check({cfg});
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(end.stdout_text,
            "line 1: AREAFIX of 2:250/100 is set again on line 3, which wins\n"
            "line 3: address \"2:250/100.0\" is read as 2:250/100\n"
            "line 4: PKTPWD of 2:250/100 is set again on line 5, which wins\n"
            "line 6: PKTTYPE of 2:250/8 is set again on line 7, which wins\n"
            "line 8: ROUTE_TO of 2:250/9 is set again on line 9, which wins\n"
            "line 10: USEPACKER of 2:250/10 is set again on line 11, which wins\n"
            "What 6 lines say is read otherwise than written; a save keeps every line it does not change.\n");
}

TEST(E2eCheck, StatusZeroWithCommentsBlankLinesAndUnknownKeywordsAndTwoWhenUnreadable) {
  scratch_dir dir;
  const std::string cfg = dir / "CLEAN.CFG";
  write_file(cfg, "; the tosser's settings\n\nNOTIFY 1\nhold 2:250/100 2:250/ALL\nLOG 0x1f\nPKTSIZE 0128000\nNEWER 1\n");
  session_end end = run_check({cfg});
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.stdout_text,
            "line 7: unknown keyword NEWER: kept as written, not understood\n"
            "A save keeps every setting and every line as written.\n");

  end = run_check({dir / "MISSING.CFG"});
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 2);
  EXPECT_EQ(end.stdout_text, "");
  EXPECT_EQ(end.stderr_text, "Unable to open " + upper(dir / "MISSING.CFG") + " for read: No such file or directory\n");

  end = run_check({});  // no file named anywhere: as the editor and the commands say it
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(end.stderr_text, "kelpset: no configuration file: name one, or set VLVRCTRL\n");
}

}  // namespace
}  // namespace e2e
