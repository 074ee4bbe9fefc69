// The save prompt on the headless screen: the line the shell shows once the
// editor ends, and the question a file changed meanwhile raises, which no
// single slip of a key answers Overwrite.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/read/quiet_read.h"
#include "tests/support/editor_menu_fixture.h"
#include "tests/support/scratch_files.h"

namespace {

const std::string file_text = "NOTIFY 1\r\n";

class SavePrompt : public editor_menu_test {
 protected:
  void SetUp() override {
    editor_menu_test::SetUp();
    e2e::write_file(path, file_text);
    tosser_cfg.cfg_path = e2e::upper(path);
    tosser_cfg.cfg_file = path;
    ASSERT_TRUE(read_cfg_quietly());
    cfg_path_as_given = path;
  }
  void TearDown() override { cfg_as_read = {}; }  // the script ran in the child

  std::string bar_item() const {
    const list_on_screen shown = list_shown(h);
    return shown.bar >= 0 ? shown.rows[static_cast<std::size_t>(shown.bar)] : std::string();
  }

  e2e::scratch_dir dir;
  const std::string path = dir / "KELPMAIL.CFG";
};

struct leaving_case {
  const char* name;
  bool edited;
  std::vector<std::uint16_t> keys;
  std::string line;  // PATH for the path as given
  bool saved;
};

void PrintTo(const leaving_case& c, std::ostream* os) { *os << c.name; }

class SessionEnd : public SavePrompt, public testing::WithParamInterface<leaving_case> {};

std::string with_path(std::string line, const std::string& path) {
  const std::string stem = path.substr(0, path.size() - 4);  // without .CFG
  for (std::size_t at = 0; (at = line.find("PATH", at)) != std::string::npos; at += stem.size())
    line.replace(at, 4, stem);
  return line;
}

// The program ends with status 0 and one line on the standard output,
// which names the path as given and, after a save, the backup.
TEST_P(SessionEnd, TheShellIsToldWhatHappened) {
  const leaving_case& c = GetParam();
  if (c.edited) tosser_cfg.notify = 2;
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);  // the line, where the death test reads
        keys(c.keys);
        save_prompt();
      },
      testing::ExitedWithCode(0), testing::HasSubstr(with_path(c.line, path) + "\n"));
  EXPECT_EQ(e2e::read_file(path), c.saved ? "NOTIFY 2\r\n" : file_text);
  EXPECT_EQ(std::filesystem::exists(dir / "KELPMAIL.BAK"), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SessionEnd,
    testing::Values(leaving_case{"YesAfterAnEdit", true, {plat::key::enter},
                                 "Saved PATH.CFG (the previous text is in PATH.BAK)", true},
                    leaving_case{"No", true, {plat::key::down, plat::key::enter}, "Not saved: PATH.CFG is as it was",
                                 false},
                    leaving_case{"YesWithoutAChange", false, {plat::key::enter}, "No changes: PATH.CFG not written",
                                 false}),
    [](const testing::TestParamInfo<leaving_case>& info) { return std::string(info.param.name); });

struct slip_case {
  const char* name;
  std::uint16_t key;  // 0: type `typed`
  const char* typed;
};

void PrintTo(const slip_case& c, std::ostream* os) { *os << c.name; }

class ChangedFileQuestion : public SavePrompt, public testing::WithParamInterface<slip_case> {};

// Another program changed the file: the question opens on Cancel, and any
// one key there followed by Enter, and Enter again, overwrites nothing.
// Where the key reaches "Overwrite...", a second question opens, its bar on
// Cancel. The child ends with 42 when the prompt comes back to the menu;
// an overwrite would end it with 0.
TEST_P(ChangedFileQuestion, NoOneKeyFromTheStartOverwrites) {
  tosser_cfg.notify = 2;
  const std::string theirs = "NOTIFY 7\r\n";
  e2e::write_file(path, theirs);
  const slip_case& c = GetParam();
  EXPECT_EXIT(
      {
        h.key(plat::key::enter);  // Yes
        h.then([&] {
          if (bar_item() != "Cancel") std::exit(3);
        });
        if (c.key != 0)
          h.key(c.key);
        else
          h.type(c.typed);
        h.key(plat::key::enter);
        h.then([&] {
          if (list_shown(h).rows.size() == 2 && list_shown(h).rows[0] == "Cancel" && bar_item() != "Cancel")
            std::exit(4);  // the second question opens on Cancel
        });
        h.key(plat::key::enter);
        save_prompt();
        std::exit(42);
      },
      testing::ExitedWithCode(42), "");
  EXPECT_EQ(e2e::read_file(path), theirs);
  EXPECT_FALSE(std::filesystem::exists(dir / "KELPMAIL.BAK"));
}

INSTANTIATE_TEST_SUITE_P(Keys, ChangedFileQuestion,
                         testing::Values(slip_case{"Up", plat::key::up, ""}, slip_case{"Down", plat::key::down, ""},
                                         slip_case{"Home", plat::key::home, ""}, slip_case{"End", plat::key::end, ""},
                                         slip_case{"PgUp", plat::key::pgup, ""}, slip_case{"PgDn", plat::key::pgdn, ""},
                                         slip_case{"TypedO", 0, "o"}, slip_case{"Enter", plat::key::enter, ""}),
                         [](const testing::TestParamInfo<slip_case>& info) { return std::string(info.param.name); });

// Both questions answered on purpose: the settings go over the change,
// which the backup then holds.
TEST_F(SavePrompt, OverwriteChosenTwiceSaves) {
  tosser_cfg.notify = 2;
  const std::string theirs = "NOTIFY 7\r\n";
  e2e::write_file(path, theirs);
  EXPECT_EXIT(
      {
        h.key(plat::key::enter);                       // Yes
        h.key(plat::key::up).key(plat::key::enter);    // Overwrite...
        h.then([&] {
          if (bar_item() != "Cancel") std::exit(3);
        });
        h.key(plat::key::down).key(plat::key::enter);  // Overwrite
        save_prompt();
        std::exit(42);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(e2e::read_file(path), "NOTIFY 2\r\n");
  EXPECT_EQ(e2e::read_file(dir / "KELPMAIL.BAK"), theirs);
}

}  // namespace
