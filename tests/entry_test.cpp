// The program entry, run as the built program: banner, which file it reads,
// and the exit statuses before the editor starts.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;

struct run_result {
  int status = -1;
  std::string out, err, both;  // both: the two streams as they were written, in order
};

std::string drain(int fd) {
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// Runs kelpset with args and exactly the environment given; with merge the
// two streams share one pipe so their order shows.
run_result run(std::vector<std::string> args, std::vector<std::string> env, bool merge) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(merge ? out[1] : err[1], STDERR_FILENO);
    int null_in = ::open("/dev/null", O_RDONLY);
    dup2(null_in, STDIN_FILENO);
    std::vector<char*> argv{const_cast<char*>(KELPSET_BINARY)};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    execve(KELPSET_BINARY, argv.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  run_result r;
  r.out = drain(out[0]);
  r.err = drain(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (merge) r.both = r.out;
  return r;
}

const std::string banner = "\nKelpmail Configuration  Version " KELPSET_VERSION "\n\n";

TEST(Entry, WithoutAnyPathGivesTheUsageLine) {
  run_result r = run({}, {"TERM=dumb"}, false);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "usage: kelpset [cfg_file]\n");
  EXPECT_EQ(r.err, banner + "kelpset: no configuration file: name one, or set VLVRCTRL\n");
}

TEST(Entry, FindsThePathAndUpperCasesIt) {
  // The files do not exist, so the reader names the path it tried and stops.
  struct {
    std::vector<std::string> args, env;
    std::string path;
  } cases[] = {
      {{"c:\\bbs\\ctrl\\kelpmail.cfg"}, {"VLVRCTRL=C:\\X", "VLVRNODE=C:\\Y"}, "C:\\BBS\\CTRL\\KELPMAIL.CFG"},
      {{}, {"VLVRCTRL=C:\\VLVR\\CTRL"}, "C:\\VLVR\\CTRL\\KELPMAIL.CFG"},
      {{}, {"VLVRCTRL=c:\\vlvr\\ctrl\\"}, "C:\\VLVR\\CTRL\\KELPMAIL.CFG"},
      {{}, {"VLVRNODE=C:\\VLVR\\NODE1"}, "C:\\VLVR\\NODE1\\..\\CTRL\\KELPMAIL.CFG"},
      {{}, {"VLVRCTRL=C:\\A", "VLVRNODE=C:\\B"}, "C:\\A\\KELPMAIL.CFG"},
      {{}, {"VLVRCTRL="}, "KELPMAIL.CFG"},
  };
  for (const auto& c : cases) {
    run_result r = run(c.args, c.env, false);
    EXPECT_EQ(r.status, 1) << c.path;
    EXPECT_EQ(r.out, "\n\nReading " + c.path + "\nUnable to open " + c.path + " for read.\n");
    EXPECT_EQ(r.err, banner);
  }
}

TEST(Entry, BannerComesBeforeTheReadingLine) {
  run_result r = run({"/nonexistent/kelpmail.cfg"}, {}, true);
  EXPECT_EQ(r.both, banner + "\n\nReading /NONEXISTENT/KELPMAIL.CFG\nUnable to open /NONEXISTENT/KELPMAIL.CFG for read.\n");
}

TEST(Entry, LongPathsAreHeldWhole) {
  std::string dir = "/tmp/" + std::string(200, 'd');
  std::string path = dir + "/" + std::string(150, 'f') + ".cfg";
  run_result r = run({path}, {}, false);
  std::string upper = path;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\n\nReading " + upper + "\nUnable to open " + upper + " for read.\n");
}

TEST(Entry, ReadsAFileGivenInLowerCaseThroughTheNodeDirectory) {
  e2e::scratch_dir scratch;
  const std::string& dir = scratch.path();
  fs::create_directories(dir + "/node1");
  fs::create_directories(dir + "/ctrl");
  std::ofstream(dir + "/ctrl/kelpmail.cfg") << "HOLD 1:1/1\r\n";
  std::string upper = dir;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  run_result r = run({}, {"VLVRNODE=" + dir + "/node1", "TERM=dumb"}, false);
  // The editor takes over after this; what it does is not this test's business.
  EXPECT_EQ(r.out.rfind("\n\nReading " + upper + "/NODE1\\..\\CTRL\\KELPMAIL.CFG\n\n", 0), 0u) << r.out;
}

// Names that differ only in case: the one written is the one read, by the
// editor and by --check, whether it comes from the argument or from
// VLVRCTRL and VLVRNODE; where none is written exactly so and several fit,
// the program names them and stops. A file with a number the reader wraps
// makes --check answer 1, a clean one 0, so the status shows which file was read.
TEST(Entry, TheFileReadIsTheOneNamedAmongCaseVariants) {
  e2e::scratch_dir scratch;
  const std::string& dir = scratch.path();
  for (const char* sub : {"/ctrl", "/CTRL", "/node1", "/cfg", "/odd"}) fs::create_directories(dir + sub);
  const std::string unknown = "NOTIFY 70000\r\n", clean = "PKTSIZE 1024\r\n";
  std::ofstream(dir + "/kelpmail.cfg") << unknown;
  std::ofstream(dir + "/KelpMail.cfg") << clean;
  std::ofstream(dir + "/ctrl/KELPMAIL.CFG") << unknown;
  std::ofstream(dir + "/CTRL/KELPMAIL.CFG") << clean;
  std::ofstream(dir + "/cfg/main.cfg") << unknown;
  std::ofstream(dir + "/CFG") << clean;  // a file beside the directory cfg
  // Names with an escape and a high byte are listed printable, in their own case.
  std::ofstream(dir + "/odd/k\x1b\xe9.cfg") << clean;
  std::ofstream(dir + "/odd/K\x1b\xe9.cfg") << clean;
  const std::string ambiguous = "could be any of these names, which differ only in case:\n";

  struct {
    const char* name;
    std::vector<std::string> args, env;
    int status;
    std::string candidates;  // the message's list when the name is ambiguous
  } cases[] = {
      {"lower case as written", {"--check", dir + "/kelpmail.cfg"}, {}, 1, ""},
      {"mixed case as written", {"--check", dir + "/KelpMail.cfg"}, {}, 0, ""},
      {"neither", {"--check", dir + "/KELPMAIL.CFG"}, {}, 2,
       "  " + dir + "/KelpMail.cfg\n  " + dir + "/kelpmail.cfg\n"},
      {"names with control and high bytes", {"--check", dir + "/odd/k\x1b\xe9.CFG"}, {}, 2,
       "  " + dir + "/odd/K^[\\xE9.cfg\n  " + dir + "/odd/k^[\\xE9.cfg\n"},
      {"directory as written beside a file of its name", {"--check", dir + "/cfg/main.cfg"}, {}, 1, ""},
      {"control directory as written", {"--check"}, {"VLVRCTRL=" + dir + "/ctrl"}, 1, ""},
      {"the other control directory", {"--check"}, {"VLVRCTRL=" + dir + "\\CTRL\\"}, 0, ""},
      {"control directory in neither case", {"--check"}, {"VLVRCTRL=" + dir + "/Ctrl"}, 2,
       "  " + dir + "/CTRL\n  " + dir + "/ctrl\n"},
      {"node directory: ..\\CTRL as written", {"--check"}, {"VLVRNODE=" + dir + "/node1"}, 0, ""},
      {"the editor stops with status 1", {dir + "/KELPMAIL.CFG"}, {"TERM=dumb"}, 1,
       "  " + dir + "/KelpMail.cfg\n  " + dir + "/kelpmail.cfg\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_result r = run(c.args, c.env, false);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    if (c.candidates.empty()) {
      EXPECT_EQ(r.err.find(ambiguous), std::string::npos) << r.err;
      continue;
    }
    EXPECT_NE(r.err.find(ambiguous + c.candidates), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Reading"), std::string::npos) << "nothing is read: " << r.out;
  }
}

// --check is also taken right after the file name.
TEST(Entry, CheckIsTakenAfterTheFileName) {
  e2e::scratch_dir scratch;
  const std::string cfg = scratch / "kelpmail.cfg";
  std::ofstream(cfg) << "FOO\r\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{cfg, "--check"},
                                               std::vector<std::string>{"--check", cfg}}) {
    run_result r = run(args, {"TERM=dumb"}, false);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "line 1: unknown keyword FOO: kept as written, not understood\n"
              "A save keeps every setting and every line as written.\n");
    EXPECT_EQ(r.err, "");
  }
}

}  // namespace
