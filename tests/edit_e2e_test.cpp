// kelpset --edit end to end in a tmux pane, with EDITOR a small script that
// notes where the copy is and how it may be read, then edits it; and the
// editor started without a controlling terminal (setsid, as su -c does).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_files.h"
#include "tests/support/tmux_session.h"

namespace e2e {
namespace {

const std::string original =
    "; the sysop's own comment\r\n"
    "NOTIFY 1\r\n"
    "PKTSIZE 128000\r\n"
    "PKTPWD 1:2/3 SECRET\r\n";

class EditInEditor : public testing::Test {
 protected:
  static constexpr int wide = 200;  // the copy's path on one line
  void SetUp() override {
    if (!tmux_session::available()) GTEST_SKIP() << "tmux is not installed";
    write_file(cfg, original);
  }

  // The script the editor runs: it notes the copy's mode, its directory's
  // mode and its path, then does `action` (the copy is "$1").
  void editor_does(const std::string& action) {
    write_file(dir / "edit", "#!/bin/sh\n"
                             "printf '%s %s %s\\n' \"$(stat -c %a \"$1\")\" \"$(stat -c %a \"${1%/*}\")\" \"$1\" >> " +
                                 quoted(dir / "log") + "\n" + action + "\n");
  }

  // kelpset --edit on KELPMAIL.CFG in its directory, the editor named with
  // an argument (split as a shell splits it).
  std::string command() const {
    // The shell survives a Ctrl-C to say the status (kelpset gets the
    // signal as it would from a shell with job control).
    return tmux_session::with_status("trap : INT; cd " + quoted(dir.path()) + " && env -u VISUAL EDITOR=" +
                                     quoted("sh " + dir / "edit") + " " + quoted(KELPSET_BINARY) +
                                     " --edit KELPMAIL.CFG");
  }

  // What the script noted: the copy's mode, its directory's, its path.
  struct copy_seen {
    std::string mode, directory_mode, path;
  };
  copy_seen seen() const {
    copy_seen c;
    char mode[16] = "", directory_mode[16] = "", path[4096] = "";
    if (std::FILE* f = std::fopen((dir / "log").c_str(), "r")) {
      if (std::fscanf(f, "%15s %15s %4095s", mode, directory_mode, path) != 3) mode[0] = '\0';
      std::fclose(f);
    }
    return {mode, directory_mode, path};
  }

  void expect_private_and_gone() {
    const copy_seen c = seen();
    EXPECT_EQ(c.mode, "600");
    EXPECT_EQ(c.directory_mode, "700");
    ASSERT_FALSE(c.path.empty());
    EXPECT_FALSE(std::filesystem::exists(c.path)) << c.path;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(c.path).parent_path())) << c.path;
  }

  static bool shows(tmux_session& t, const std::string& text) {
    return t.wait_until([&] { return t.text().find(text) != std::string::npos; });
  }

  void answer(tmux_session& t, const std::string& text) {
    t.keys({"-l", text});
    t.keys({"Enter"});
  }

  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
};

// Saved: the lock and backup of the menus' save, one line changed, the
// password masked in the diff, the line that says where the backup went.
TEST_F(EditInEditor, ASavedChangeKeepsTheBackupAndChangesOneLine) {
  editor_does("sed -i 's/^NOTIFY 1/NOTIFY 5/' \"$1\"");
  tmux_session t(dir.path(), wide, 25, command());
  ASSERT_TRUE(shows(t, "What now? (e)dit again, (s)ave, (d)iscard")) << t.text();
  EXPECT_NE(t.text().find("-NOTIFY 1"), std::string::npos) << t.text();
  EXPECT_NE(t.text().find("+NOTIFY 5"), std::string::npos) << t.text();
  EXPECT_EQ(t.text().find("SECRET"), std::string::npos) << t.text();
  answer(t, "s");
  EXPECT_EQ(t.exit_status(), 0) << t.text();
  EXPECT_NE(t.text().find("Saved KELPMAIL.CFG (the previous text is in KELPMAIL.BAK)"), std::string::npos) << t.text();
  std::string changed = original;
  changed.replace(changed.find("NOTIFY 1"), 8, "NOTIFY 5");
  EXPECT_EQ(read_file(cfg), changed);
  EXPECT_EQ(read_file(dir / "KELPMAIL.BAK"), original);
  expect_private_and_gone();
}

// A line that the reader reads otherwise is named as --check names it,
// before the question; discarded, the file stays as it was.
TEST_F(EditInEditor, ALineReadOtherwiseIsShownAndDiscardLeavesTheFile) {
  editor_does("sed -i 's/^NOTIFY 1/NOTIFY 70000/' \"$1\"");
  tmux_session t(dir.path(), wide, 25, command());
  ASSERT_TRUE(shows(t, "What now?")) << t.text();
  EXPECT_NE(t.text().find("line 2: NOTIFY \"70000\" is read as 4464"), std::string::npos) << t.text();
  answer(t, "d");
  EXPECT_EQ(t.exit_status(), 1) << t.text();
  EXPECT_NE(t.text().find("Not saved: KELPMAIL.CFG is as it was"), std::string::npos) << t.text();
  EXPECT_EQ(read_file(cfg), original);
  EXPECT_FALSE(std::filesystem::exists(dir / "KELPMAIL.BAK"));
  expect_private_and_gone();
}

// Another program writes the file while the editor runs: the save asks, and
// anything but the whole word keeps the file and the copy, which is named.
TEST_F(EditInEditor, AFileChangedMeanwhileIsAskedAboutAndTheCopyKept) {
  editor_does("sed -i 's/^NOTIFY 1/NOTIFY 5/' \"$1\"; printf 'HOLD 2:250/7\\r\\n' >> " + quoted(cfg));
  tmux_session t(dir.path(), wide, 25, command());
  ASSERT_TRUE(shows(t, "What now?")) << t.text();
  answer(t, "s");
  ASSERT_TRUE(shows(t, "KELPMAIL.CFG was changed by another program while you edited it.")) << t.text();
  ASSERT_TRUE(shows(t, "Type overwrite")) << t.text();
  answer(t, "o");
  EXPECT_EQ(t.exit_status(), 1) << t.text();
  const copy_seen c = seen();
  ASSERT_FALSE(c.path.empty());
  EXPECT_NE(t.text().find("Not saved: KELPMAIL.CFG is as it was; your text is in " + c.path), std::string::npos)
      << t.text();
  EXPECT_EQ(read_file(cfg), original + "HOLD 2:250/7\r\n");
  EXPECT_NE(read_file(c.path).find("NOTIFY 5"), std::string::npos);
  std::filesystem::remove_all(std::filesystem::path(c.path).parent_path());
}

// The same question answered with the word saves over the other change,
// which the backup then holds.
TEST_F(EditInEditor, OverwriteTypedInFullSavesOverTheOtherChange) {
  editor_does("sed -i 's/^NOTIFY 1/NOTIFY 5/' \"$1\"; printf 'HOLD 2:250/7\\r\\n' >> " + quoted(cfg));
  tmux_session t(dir.path(), wide, 25, command());
  ASSERT_TRUE(shows(t, "What now?")) << t.text();
  answer(t, "s");
  ASSERT_TRUE(shows(t, "Type overwrite")) << t.text();
  answer(t, "overwrite");
  EXPECT_EQ(t.exit_status(), 0) << t.text();
  EXPECT_NE(read_file(cfg).find("NOTIFY 5"), std::string::npos);
  EXPECT_EQ(read_file(dir / "KELPMAIL.BAK"), original + "HOLD 2:250/7\r\n");
  expect_private_and_gone();
}

// No change: nothing written, not even the file's time.
TEST_F(EditInEditor, NoChangeWritesNothing) {
  editor_does(":");
  struct stat before {};
  ASSERT_EQ(stat(cfg.c_str(), &before), 0);
  tmux_session t(dir.path(), wide, 25, command());
  EXPECT_EQ(t.exit_status(), 0) << t.text();
  // With scrollback: a pane whose program ends at once may have scrolled.
  EXPECT_NE(t.text_with_history().find("No changes: KELPMAIL.CFG not written"), std::string::npos)
      << t.text_with_history();
  struct stat after {};
  ASSERT_EQ(stat(cfg.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_FALSE(std::filesystem::exists(dir / "KELPMAIL.BAK"));
  expect_private_and_gone();
}

// Ctrl-C at the question ends kelpset as Ctrl-C does, and the copy, which
// holds a password, goes with it.
TEST_F(EditInEditor, CtrlCAtTheQuestionRemovesTheCopy) {
  editor_does("sed -i 's/^NOTIFY 1/NOTIFY 5/' \"$1\"");
  tmux_session t(dir.path(), wide, 25, command());
  ASSERT_TRUE(shows(t, "What now?")) << t.text();
  t.keys({"C-c"});
  EXPECT_EQ(t.exit_status(), 130) << t.text();
  EXPECT_EQ(read_file(cfg), original);
  expect_private_and_gone();
}

// Started without a controlling terminal (setsid; su -c does the same), the
// editor uses its standard input and output, which are the pane: the menu
// draws and keys work.
TEST_F(EditInEditor, WithoutAControllingTerminalTheStandardStreamsAreUsed) {
  tmux_session t(dir.path(), 80, 25,
                 tmux_session::with_status("TERM=xterm-256color setsid -w " + quoted(KELPSET_BINARY) + " " + quoted(cfg)));
  ASSERT_TRUE(shows(t, "Additional Echo Lists...")) << t.text();
  t.keys({"Enter"});  // Mailer Type
  ASSERT_TRUE(shows(t, "Binkley/FLO")) << t.text();
  t.keys({"Escape"});
  ASSERT_TRUE(shows(t, "Save Config File")) << t.text();
  t.keys({"Down", "Enter"});  // No
  EXPECT_EQ(t.exit_status(), 0) << t.text();
  EXPECT_NE(t.text().find("Not saved: " + cfg + " is as it was"), std::string::npos) << t.text();
  EXPECT_EQ(read_file(cfg), original);
}

}  // namespace
}  // namespace e2e
