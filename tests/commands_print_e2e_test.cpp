// What the scripting commands print, and how they meet a file another
// program holds: the real binary with no terminal, on real files.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "commands/word_split.h"
#include "tests/support/scratch_files.h"

namespace e2e {
namespace {

struct run_result {
  int status;
  std::string out, err;
};

class CommandsPrint : public testing::Test {
 protected:
  // kelpset on cfg with these arguments, in the locale given, TERM and the
  // BBS variables removed, the standard streams files.
  run_result run(const std::vector<std::string>& args, const char* locale = "C") {
    std::string line = std::string("env -u TERM -u VLVRCTRL -u VLVRNODE LC_ALL=") + locale + " " +
                       shell_quoted(KELPSET_BINARY) + " " + shell_quoted(cfg);
    for (const std::string& arg : args) line.append(" ").append(shell_quoted(arg));
    line.append(" </dev/null >").append(shell_quoted(dir / "stdout"));
    line.append(" 2>").append(shell_quoted(dir / "stderr"));
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(dir / "stdout"), read_file(dir / "stderr")};
  }
  scratch_dir dir;
  std::string cfg = dir / "KELPMAIL.CFG";
};

// Another program holds the file with a flock of this kind until let go,
// and a second longer.
class file_holder {
 public:
  file_holder(const std::string& path, int lock) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(go_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open(path.c_str(), lock == LOCK_EX ? O_RDWR : O_RDONLY);
      flock(fd, lock);
      (void)!write(ready[1], "x", 1);
      char byte;
      (void)!read(go_[0], &byte, 1);
      sleep(1);
      _exit(0);
    }
    char byte;
    (void)!read(ready[0], &byte, 1);
    close(ready[0]);
    close(ready[1]);
  }
  // From now on the lock lasts a second more.
  void let_go() { (void)!write(go_[1], "x", 1); }
  ~file_holder() {
    let_go();
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    close(go_[0]);
    close(go_[1]);
  }
  file_holder(const file_holder&) = delete;
  file_holder& operator=(const file_holder&) = delete;

 private:
  pid_t pid_ = -1;
  int go_[2] = {-1, -1};
};

// A command started while another program holds the file waits for it;
// with --wait 0 it gives up at once, and prints nothing on the standard
// output (no bell, no NOPEN text).
TEST_F(CommandsPrint, AHeldFileIsWaitedFor) {
  for (const int lock : {LOCK_SH, LOCK_EX}) {
    SCOPED_TRACE(lock == LOCK_SH ? "shared" : "exclusive");
    write_file(cfg, "NOTIFY 1\r\n");
    {
      file_holder holder(cfg, lock);
      const run_result refused = run({"--wait", "0", "set", "NOTIFY", "5"});
      EXPECT_EQ(refused.status, 2);
      EXPECT_EQ(refused.out, "");
      EXPECT_NE(refused.err.find("in use by another program"), std::string::npos) << refused.err;
      EXPECT_EQ(read_file(cfg), "NOTIFY 1\r\n");
      if (lock == LOCK_EX) {
        const run_result get = run({"get", "NOTIFY", "--wait=0"});
        EXPECT_EQ(get.status, 2);
        EXPECT_EQ(get.out, "");
      }
      holder.let_go();
      const run_result waited = run({"set", "NOTIFY", "5"});
      EXPECT_EQ(waited.status, 0) << waited.err;
      EXPECT_EQ(waited.out, "");
    }
    EXPECT_EQ(read_file(cfg), "NOTIFY 5\r\n");
  }
  for (const char* bad : {"-1", "x", "3601", ""}) {
    const run_result r = run({"--wait", bad, "get", "NOTIFY"});
    EXPECT_EQ(r.status, 3) << bad;
    EXPECT_EQ(r.out, "") << bad;
  }
}

// A failed read says why, naming the path as given.
TEST_F(CommandsPrint, AFailedReadGivesTheSystemsReason) {
  cfg = dir / "nofile.cfg";
  const run_result missing = run({"get", "NOTIFY"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "kelpset: Unable to open " + cfg + " for read: No such file or directory\n");
  cfg = dir.path();
  const run_result directory = run({"get", "NOTIFY"});
  EXPECT_EQ(directory.status, 2);
  EXPECT_NE(directory.err.find("Is a directory"), std::string::npos) << directory.err;
}

// Listings, diffs and messages escape control characters; the locale's own
// characters show as they are, other bytes as \xHH.
TEST_F(CommandsPrint, NothingRawReachesTheTerminal) {
  write_file(cfg,
             "INBOUND C:\\MAIL\\\x82T\\\r\n"
             "PACKER ZIP 0 504B\r\n"
             "  PACK PKZIP \x1B]0;X\x1B[2J\r\n"
             "END\r\n");
  const run_result list = run({"program"});
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("PKZIP ^[]0;X^[[2J"), std::string::npos) << list.out;
  EXPECT_EQ(run({"get", "INBOUND"}).out, "C:\\MAIL\\\\x82T\\\n");
  const run_result diff = run({"--dry-run", "program", "set", "ZIP", "UNPACK", "PKUNZIP"});
  EXPECT_EQ(diff.status, 0);
  EXPECT_EQ(diff.out.find('\x1B'), std::string::npos) << diff.out;
  EXPECT_NE(diff.out.find("PACK PKZIP ^[]0;X^[[2J"), std::string::npos) << diff.out;

  const run_result word = run({"set", "NOTIFY\x1B[2J", "1"});
  EXPECT_EQ(word.status, 3);
  EXPECT_NE(word.err.find("NOTIFY^[[2J"), std::string::npos) << word.err;

  std::rename(cfg.c_str(), (dir / "caf\xC3\xA9.cfg").c_str());
  cfg = dir / "caf\xC3\xA9.cfg";
  const run_result utf8 = run({"get", "NOTIFY", "extra"}, "C.UTF-8");
  EXPECT_EQ(utf8.status, 3);
  EXPECT_EQ(run({"get", "NOTIFY"}, "C.UTF-8").status, 0);
  cfg = dir / "missing-caf\xC3\xA9.cfg";
  EXPECT_NE(run({"get", "NOTIFY"}, "C.UTF-8").err.find("missing-caf\xC3\xA9.cfg for read"), std::string::npos);
  EXPECT_NE(run({"get", "NOTIFY"}, "C").err.find("missing-caf\\xC3\\xA9.cfg for read"), std::string::npos);
}

// JSON never fails on the file's bytes: they are code page 437, given in UTF-8.
TEST_F(CommandsPrint, JsonDecodesCodePage437) {
  write_file(cfg,
             "INBOUND C:\\MAIL\\\x82T\\\r\n"
             "ECHOLIST C:\\\xB3LIST.NA \x8E\r\n"
             "AREAFIX 2:5020/1 P\x81SS \x99\r\n");
  const run_result show = run({"--json", "--show-passwords", "show"});
  ASSERT_EQ(show.status, 0) << show.err;
  const nlohmann::json all = nlohmann::json::parse(show.out);
  EXPECT_EQ(all["settings"]["INBOUND"], "C:\\MAIL\\\xC3\xA9T\\");
  EXPECT_EQ(all["echolists"][0]["PATH"], "C:\\\xE2\x94\x82LIST.NA");
  EXPECT_EQ(all["echolists"][0]["FLAGS"][0], "\xC3\x84");
  EXPECT_EQ(all["nodes"][0]["AREAFIX"], "P\xC3\xBCSS");
  // An argument with bytes above 127 goes into the file as given, and out as code page 437.
  ASSERT_EQ(run({"echolist", "add", "C:\\\xC3\xA9.NA"}).status, 0);
  const run_result lists = run({"--json", "echolist"});
  ASSERT_EQ(lists.status, 0) << lists.err;
  EXPECT_EQ(nlohmann::json::parse(lists.out)[1]["PATH"], "C:\\\xE2\x94\x9C\xE2\x8C\x90.NA");
}

// An unquoted password of two words: the second is named by its place.
TEST_F(CommandsPrint, AWordAfterAPasswordIsNamedByItsPlace) {
  write_file(cfg, "HOLD 2:5020/1\r\nHOLD 2:5020/2\r\n");
  const struct {
    std::vector<std::string> args;
    const char* secret;
    const char* names;
  } cases[] = {
      {{"node", "add", "2:5020/3", "PKTPWD", "TOP", "SECRET2", "on"}, "SECRET2", "word 6"},
      {{"node", "set", "2:5020/1", "AREAFIX", "TOP", "HOLD", "SECRET3"}, "SECRET3", "word 7"},
      {{"echolist", "add", "C:\\L.NA", "HUB", "1:2/3", "PASSWORD", "TOP", "SECRET4", "X"}, "SECRET4", "word 8"},
  };
  for (const auto& c : cases) {
    const run_result r = run(c.args);
    EXPECT_NE(r.status, 0) << c.secret;
    EXPECT_EQ(r.err.find(c.secret), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
  }
  // A refusal over a mask names the node.
  const run_result over_mask = run({"node", "set", "2:5020/*", "PKTPWD", "123456789"});
  EXPECT_EQ(over_mask.status, 1);
  EXPECT_NE(over_mask.err.find("node 2:5020/1: "), std::string::npos) << over_mask.err;
}

// 2:*/2 names no node of 2:ALL; a mask with a 65535 part is a usage error.
TEST_F(CommandsPrint, MasksNameWhatTheListShows) {
  write_file(cfg, "CRASH 2:ALL\r\nHOLD 2:5020/2\r\n");
  ASSERT_EQ(run({"node", "del", "2:*/2"}).status, 0);
  EXPECT_EQ(read_file(cfg), "CRASH 2:ALL\r\n");
  const run_result big = run({"node", "del", "2:*/65535"});
  EXPECT_EQ(big.status, 3);
  EXPECT_EQ(run({"node", "del", "2:5020/65535"}).status, 3);
  EXPECT_EQ(run({"node", "2:*/"}).status, 3);
  EXPECT_EQ(read_file(cfg), "CRASH 2:ALL\r\n");
}

}  // namespace
}  // namespace e2e
