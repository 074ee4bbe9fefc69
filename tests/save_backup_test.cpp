// The backup a save keeps of the previous text, the question of a changed
// file, and the reason a failed save gives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config.h"
#include "platform/headless.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;

std::size_t files_in(const std::string& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Reads path as the editor does at start, quietly.
void read_quietly(const std::string& path) {
  reset_tosser_cfg();
  tosser_cfg.cfg_path = tosser_cfg.cfg_file = path;
  ::testing::internal::CaptureStdout();
  read_cfg();
  ::testing::internal::GetCapturedStdout();
}

// The extension is replaced, DOS style, in the case of the one it replaces.
TEST(SaveBackup, NamedLikeTheFileWithItsExtensionReplaced) {
  struct row {
    const char* name;
    const char* backup;
  } rows[] = {
      {"KELPMAIL.CFG", "KELPMAIL.BAK"},
      {"kelpmail.cfg", "kelpmail.bak"},
      {"Kelpmail.Cfg", "Kelpmail.BAK"},
      {"KELPMAIL", "KELPMAIL.BAK"},
      {"TOSSER.V2.CFG", "TOSSER.V2.BAK"},
      {"OLD.BAK", "OLD.BAK.BAK"},  // never its own backup
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    e2e::scratch_dir dir;
    const std::string path = dir / r.name;
    e2e::write_file(path, "NOTIFY 1\r\n");
    read_quietly(path);
    tosser_cfg.notify = 2;
    ASSERT_EQ(save_cfg(&cfg_as_read).result, save_result::ok);
    EXPECT_EQ(e2e::read_file(path), "NOTIFY 2\r\n");
    EXPECT_EQ(e2e::read_file(dir / r.backup), "NOTIFY 1\r\n");
    EXPECT_EQ(files_in(dir.path()), 2u);
  }
}

// A backup already beside the file in any case is the one replaced, so no
// stale one stays; with several and none in the file's case, a new one is
// made in that case and the others are left alone.
TEST(SaveBackup, AnExistingBackupOfAnyCaseIsTheOneReplaced) {
  struct row {
    const char* name;
    std::vector<std::string> existing;
    const char* replaced;
  } rows[] = {
      {"one in another case", {"KELPMAIL.BAK"}, "KELPMAIL.BAK"},
      {"one in the file's case beside another", {"kelpmail.bak", "KELPMAIL.BAK"}, "kelpmail.bak"},
      {"two in other cases", {"KELPMAIL.BAK", "Kelpmail.Bak"}, "kelpmail.bak"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    e2e::scratch_dir dir;
    const std::string path = dir / "kelpmail.cfg";
    e2e::write_file(path, "NOTIFY 1\r\n");
    for (const std::string& name : r.existing) e2e::write_file(dir / name, "stale\r\n");
    read_quietly(path);
    tosser_cfg.notify = 2;
    ASSERT_EQ(save_cfg(&cfg_as_read).result, save_result::ok);
    EXPECT_EQ(e2e::read_file(dir / r.replaced), "NOTIFY 1\r\n");
    for (const std::string& name : r.existing) {
      if (name != r.replaced) {
        EXPECT_EQ(e2e::read_file(dir / name), "stale\r\n") << name;
      }
    }
    const bool made = std::find(r.existing.begin(), r.existing.end(), r.replaced) == r.existing.end();
    EXPECT_EQ(files_in(dir.path()), 1 + r.existing.size() + (made ? 1 : 0));
  }
}

// A backup that cannot be made fails the save before the file is touched,
// and the message names the backup.
TEST(SaveBackup, ABackupThatCannotBeMadeFailsTheSaveWithItsReason) {
  e2e::scratch_dir dir;
  const std::string path = dir / "KELPMAIL.CFG", backup = dir / "KELPMAIL.BAK";
  e2e::write_file(path, "NOTIFY 1\r\n");
  fs::create_directory(backup);
  read_quietly(path);
  tosser_cfg.notify = 2;
  plat::headless screen(25);
  EXPECT_EQ(write_cfg(), 1);
  EXPECT_EQ(screen.row_text(1).substr(0, 14 + backup.size()), "Error writing " + e2e::upper(backup));
  EXPECT_EQ(screen.row_text(2).substr(0, 14), "Is a directory");
  EXPECT_EQ(e2e::read_file(path), "NOTIFY 1\r\n");
  EXPECT_EQ(files_in(dir.path()), 2u);  // no temporary file left
}

// A configuration replaced during the session by something that is not a
// regular file is named as such at once, before any question of a change.
TEST(SaveBackup, AConfigurationNoLongerARegularFileIsNamed) {
  e2e::scratch_dir dir;
  const std::string path = dir / "KELPMAIL.CFG";
  e2e::write_file(path, "NOTIFY 1\r\n");
  read_quietly(path);
  tosser_cfg.notify = 2;
  fs::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const save_outcome outcome = save_cfg(&cfg_as_read);
  EXPECT_EQ(outcome.result, save_result::open_failed);
  EXPECT_EQ(outcome.reason, e2e::upper(path) + " is no longer a regular file");
}

// A directory the user may not create files in is named, although the file
// itself may be written (as another user when the tests run as root, who
// may create files anywhere).
TEST(SaveBackup, ADirectoryThatRefusesNewFilesIsNamed) {
  e2e::scratch_dir dir;
  const std::string path = dir / "KELPMAIL.CFG";
  e2e::write_file(path, "NOTIFY 1\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        read_quietly(path);
        tosser_cfg.notify = 2;
        const save_outcome outcome = save_cfg(&cfg_as_read);
        std::fprintf(stderr, "%s\n", outcome.reason.c_str());
        _exit(outcome.result == save_result::open_failed ? 0 : 2);
      },
      testing::ExitedWithCode(0), "cannot create a file in " + e2e::upper(dir.path()) + ": Permission denied");
  ASSERT_EQ(chmod(dir.path().c_str(), 0700), 0);
  EXPECT_EQ(e2e::read_file(path), "NOTIFY 1\r\n");
}

// The file as read is compared with the file at save time: which file it is
// and what it holds. Nothing is written while it differs.
TEST(SaveBackup, AFileChangedSinceItWasReadIsLeftAloneUnlessOverwritten) {
  e2e::scratch_dir dir;
  const std::string path = dir / "KELPMAIL.CFG";
  struct row {
    const char* change;
    void (*apply)(const std::string& path, const std::string& dir);
  } rows[] = {
      {"same bytes, new file", [](const std::string& p, const std::string& d) {
         e2e::write_file(d + "/NEW", e2e::read_file(p));
         fs::rename(d + "/NEW", p);
       }},
      {"new bytes, same file", [](const std::string& p, const std::string&) { e2e::write_file(p, "NOTIFY 9\r\n"); }},
      {"removed", [](const std::string& p, const std::string&) { fs::remove(p); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.change);
    e2e::write_file(path, "NOTIFY 1\r\n");
    fs::remove(dir / "KELPMAIL.BAK");
    read_quietly(path);
    tosser_cfg.notify = 2;
    r.apply(path, dir.path());
    const std::string theirs = e2e::read_file(path);
    const save_outcome asked = save_cfg(&cfg_as_read);
    EXPECT_EQ(asked.result, save_result::changed);
    EXPECT_EQ(e2e::read_file(path), theirs);
    EXPECT_FALSE(fs::exists(dir / "KELPMAIL.BAK"));
    ASSERT_TRUE(asked.found.known);
    ASSERT_EQ(save_cfg(&asked.found).result, save_result::ok);  // overwriting what the user was shown
    EXPECT_EQ(e2e::read_file(path), "NOTIFY 2\r\n");
  }
  EXPECT_EQ(files_in(dir.path()), 1u);  // no temporary files (the last file had none to back up)
}

// Overwrite is agreed to for the change the user was shown; a file changed
// once more while the question was on the screen is asked about again.
TEST(SaveBackup, AChangeMadeWhileTheQuestionIsShownIsAskedAboutAgain) {
  e2e::scratch_dir dir;
  const std::string path = dir / "KELPMAIL.CFG";
  e2e::write_file(path, "NOTIFY 1\r\n");
  read_quietly(path);
  tosser_cfg.notify = 2;
  e2e::write_file(path, "NOTIFY 3\r\n");
  const save_outcome first = save_cfg(&cfg_as_read);
  ASSERT_EQ(first.result, save_result::changed);
  e2e::write_file(path, "NOTIFY 4\r\n");  // while the question is shown
  const save_outcome again = save_cfg(&first.found);
  ASSERT_EQ(again.result, save_result::changed);
  EXPECT_EQ(e2e::read_file(path), "NOTIFY 4\r\n");
  fs::remove(path);
  const save_outcome removed = save_cfg(&again.found);
  ASSERT_EQ(removed.result, save_result::changed);
  EXPECT_TRUE(removed.found.absent);
  ASSERT_EQ(save_cfg(&removed.found).result, save_result::ok);
  EXPECT_EQ(e2e::read_file(path), "NOTIFY 2\r\n");
}

TEST(SaveBackup, SettingsAsReadAreNoChange) {
  e2e::scratch_dir dir;
  const std::string path = dir / "KELPMAIL.CFG";
  e2e::write_file(path, "; comment\nnotify 1\nCHECKMEM\n");
  read_quietly(path);
  remember_settings_as_read();
  EXPECT_FALSE(settings_changed());  // comments and letter case are no change
  tosser_cfg.notify = 2;
  EXPECT_TRUE(settings_changed());
  tosser_cfg.notify = 1;
  EXPECT_FALSE(settings_changed());
}

}  // namespace
