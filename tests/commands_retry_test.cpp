// Another program changes the file between a command's read and its save:
// the command reads the file again and applies itself again, so no other
// program's change is lost; a file that keeps changing is left alone.
#include <gtest/gtest.h>

#include <string>

#include "commands/command_internal.h"
#include "tests/support/library_state.h"
#include "tests/support/scratch_files.h"

namespace {

class CommandRetry : public testing::Test {
 protected:
  void SetUp() override {
    reset_library_state();
    e2e::write_file(cfg, "; links\r\nNOTIFY 1\r\n");
  }
  void TearDown() override { before_command_save = nullptr; }
  int run_set_pktsize() {
    command_line line;
    line.words = {"set", "PKTSIZE", "64000"};
    return run_command_line(line, "KELPMAIL.CFG", cfg);
  }
  e2e::scratch_dir dir;
  std::string cfg = dir / "KELPMAIL.CFG";
};

TEST_F(CommandRetry, AChangeBetweenReadAndSaveIsKeptAndTheCommandAppliedAgain) {
  int changes = 0;
  before_command_save = [&] {
    if (changes++ < 2) e2e::write_file(cfg, "; links\r\nNOTIFY " + std::to_string(changes + 1) + "\r\n");
  };
  EXPECT_EQ(run_set_pktsize(), COMMAND_DONE);
  EXPECT_EQ(e2e::read_file(cfg), "; links\r\nNOTIFY 3\r\nPKTSIZE 64000\r\n");
  EXPECT_EQ(e2e::read_file(dir / "KELPMAIL.BAK"), "; links\r\nNOTIFY 3\r\n");
}

TEST_F(CommandRetry, AFileThatKeepsChangingIsLeftAsTheOtherProgramWroteIt) {
  int changes = 0;
  before_command_save = [&] { e2e::write_file(cfg, "NOTIFY " + std::to_string(++changes) + "\r\n"); };
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_set_pktsize(), COMMAND_FILE_FAILED);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("kept changing"), std::string::npos) << err;
  EXPECT_EQ(changes, 4);  // the first try and three more
  EXPECT_EQ(e2e::read_file(cfg), "NOTIFY 4\r\n");
}

}  // namespace
