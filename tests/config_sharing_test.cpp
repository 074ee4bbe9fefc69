// Files shared with the tosser: sharing modes realised as locks other Linux
// programs honour, the retries of nopen, stream modes, and DOS-style paths.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_internal.h"
#include "platform/platform.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;

class Sharing : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(path_) << "HOLD 1:1/1\r\n"; }
  e2e::scratch_dir scratch_;
  const std::string dir_ = scratch_.path(), path_ = scratch_ / "KELPMAIL.CFG";
};

enum class lock_kind { flock_ex, flock_sh, posix_write, posix_read, shared_exclusive };

// Another process that holds a lock of the given kind until destroyed.
class other_program {
 public:
  other_program(const std::string& path, lock_kind kind) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      char ok = take(path, kind) ? 'y' : 'n';
      (void)!write(ready[1], &ok, 1);
      (void)!read(release_[0], &ok, 1);
      _exit(0);
    }
    char ok = 0;
    (void)!read(ready[0], &ok, 1);
    held_ = ok == 'y';
    close(ready[0]);
    close(ready[1]);
  }
  ~other_program() {
    (void)!write(release_[1], "x", 1);
    waitpid(pid_, nullptr, 0);
    close(release_[0]);
    close(release_[1]);
  }
  bool held() const { return held_; }

 private:
  static bool take(const std::string& path, lock_kind kind) {
    if (kind == lock_kind::shared_exclusive) return plat::open_shared(path.c_str(), O_RDWR, plat::share_exclusive) >= 0;
    int fd = ::open(path.c_str(), O_RDWR);
    if (kind == lock_kind::flock_ex) return flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (kind == lock_kind::flock_sh) return flock(fd, LOCK_SH | LOCK_NB) == 0;
    struct flock range {};
    range.l_type = kind == lock_kind::posix_write ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET;
    return fcntl(fd, F_SETLK, &range) == 0;  // a classic record lock
  }
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool held_ = false;
};

std::string nopen_output(const std::string& path, std::uint16_t access, int* fd) {
  ::testing::internal::CaptureStdout();
  *fd = nopen(path.c_str(), access);
  return ::testing::internal::GetCapturedStdout();
}

TEST_F(Sharing, ReadersAndWritersAgainstLocksOfOtherPrograms) {
  struct {
    lock_kind held;
    std::uint16_t access;
    bool opens;
  } cases[] = {
      {lock_kind::flock_ex, ACCESS_READ, false},
      {lock_kind::posix_write, ACCESS_READ, false},
      {lock_kind::shared_exclusive, ACCESS_READ, false},
      {lock_kind::flock_sh, ACCESS_READ, true},
      {lock_kind::posix_read, ACCESS_READ, true},
      {lock_kind::flock_sh, ACCESS_READ_WRITE, false},
      {lock_kind::posix_read, ACCESS_WRITE, false},
      {lock_kind::flock_sh, ACCESS_READ | ACCESS_BINARY, false},  // read-only plus a flag is exclusive
      {lock_kind::flock_ex, ACCESS_READ | ACCESS_DENY_NONE, true},
      {lock_kind::shared_exclusive, ACCESS_READ_WRITE | ACCESS_DENY_NONE, true},
  };
  for (const auto& c : cases) {
    other_program other(path_, c.held);
    ASSERT_TRUE(other.held());
    int fd = -1;
    std::string out = nopen_output(path_, c.access, &fd);
    SCOPED_TRACE("held " + std::to_string(static_cast<int>(c.held)) + " access " + std::to_string(c.access));
    if (c.opens) {
      EXPECT_GE(fd, 0);
      EXPECT_EQ(nopen_last_attempts, 1);
      EXPECT_EQ(out, "");
      close(fd);
    } else {
      EXPECT_EQ(fd, -1);
      EXPECT_EQ(nopen_last_attempts, 501);
      EXPECT_EQ(out, "\a\nNOPEN: ACCESS DENIED\n\a");
    }
  }
}

TEST_F(Sharing, MissingFileIsTriedOnceSilently) {
  int fd = 0;
  EXPECT_EQ(nopen_output(dir_ + "/NONE.CFG", ACCESS_READ, &fd), "");
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(nopen_last_attempts, 1);
}

TEST_F(Sharing, OurOwnLocksKeepOthersOut) {
  // A reader shares with readers and keeps writers out; a writer keeps all out.
  int reader = plat::open_shared(path_.c_str(), O_RDONLY, plat::share_deny_write);
  ASSERT_GE(reader, 0);
  int second = plat::open_shared(path_.c_str(), O_RDONLY, plat::share_deny_write);
  EXPECT_GE(second, 0);
  errno = 0;
  EXPECT_EQ(plat::open_shared(path_.c_str(), O_RDWR, plat::share_exclusive), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(flock(::open(path_.c_str(), O_RDONLY | O_CLOEXEC), LOCK_EX | LOCK_NB), -1);
  close(reader);
  close(second);
  // Exclusive on a read-only descriptor still keeps readers out.
  int exclusive = plat::open_shared(path_.c_str(), O_RDONLY, plat::share_exclusive);
  ASSERT_GE(exclusive, 0);
  EXPECT_EQ(plat::open_shared(path_.c_str(), O_RDONLY, plat::share_deny_write), -1);
  EXPECT_EQ(errno, EACCES);
  close(exclusive);
}

TEST_F(Sharing, TruncationWaitsForTheLock) {
  other_program other(path_, lock_kind::flock_sh);
  EXPECT_EQ(plat::open_shared(path_.c_str(), O_RDWR | O_TRUNC, plat::share_exclusive), -1);
  EXPECT_EQ(fs::file_size(path_), 12u);
}

TEST_F(Sharing, DirectoriesDoNotOpen) {
  errno = 0;
  EXPECT_EQ(plat::open_shared(dir_.c_str(), O_RDONLY, plat::share_deny_write), -1);
  EXPECT_EQ(errno, EISDIR);
}

TEST_F(Sharing, StreamModes) {
  struct {
    std::uint16_t access;
    const char* failure;  // the FDOPEN message, or none when the stream opens
    bool writes;
  } cases[] = {
      {ACCESS_READ, nullptr, false},
      {ACCESS_WRITE, nullptr, true},
      {ACCESS_READ_WRITE, nullptr, true},
      {ACCESS_WRITE | ACCESS_APPEND, nullptr, true},
      {ACCESS_APPEND, "\a\nFDOPEN(a) FAILED\n", false},   // mode "a" on a descriptor that cannot write
      {ACCESS_READ | ACCESS_APPEND, "\a\nFDOPEN(a+) FAILED\n", false},
  };
  for (const auto& c : cases) {
    int fd = -1;
    ::testing::internal::CaptureStdout();
    std::FILE* f = open_stream(&fd, path_.c_str(), c.access);
    std::string out = ::testing::internal::GetCapturedStdout();
    SCOPED_TRACE(c.access);
    if (c.failure) {
      EXPECT_EQ(f, nullptr);
      EXPECT_EQ(out, c.failure);
      EXPECT_GE(fd, 0);  // the caller still learns the descriptor, now closed
      continue;
    }
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fd, fileno(f));
    bool wrote = std::fputs("X", f) >= 0 && std::fflush(f) == 0;
    EXPECT_EQ(wrote, c.writes);
    std::fclose(f);
  }
  // r+ writes over the start; a+ (from write-only with append) adds at the end.
  std::string text;
  std::getline(std::ifstream(path_), text);
  EXPECT_EQ(text, "XOLD 1:1/1\r");
}

TEST_F(Sharing, DosPathsFindFilesWhateverTheirCase) {
  fs::create_directories(dir_ + "/Bbs/ctrl");
  std::ofstream(dir_ + "/Bbs/ctrl/kelpmail.cfg") << "";
  std::ofstream(dir_ + "/Bbs/ctrl/a.cfg") << "";
  std::ofstream(dir_ + "/Bbs/ctrl/A.CFG") << "";
  struct {
    std::string given, want;
  } cases[] = {
      {dir_ + "\\BBS\\CTRL\\KELPMAIL.CFG", dir_ + "/Bbs/ctrl/kelpmail.cfg"},
      {dir_ + "/bbs/CTRL/../Ctrl/KelpMail.Cfg", dir_ + "/Bbs/ctrl/../ctrl/kelpmail.cfg"},
      {dir_ + "/BBS/CTRL/A.CFG", dir_ + "/Bbs/ctrl/A.CFG"},  // exact match wins
      {dir_ + "/BBS/CTRL/a.cfg", dir_ + "/Bbs/ctrl/a.cfg"},
      {dir_ + "/BBS/CTRL/A.cfg", dir_ + "/Bbs/ctrl/A.cfg"},  // two others: no guess
      {dir_ + "/BBS/NEW/X.CFG", dir_ + "/Bbs/NEW/X.CFG"},    // what does not exist stays as written
      {dir_ + "/BBS/CTRL/", dir_ + "/Bbs/ctrl/"},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::resolve_path(c.given.c_str()), c.want) << c.given;
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  EXPECT_EQ(plat::resolve_path("BBS\\CTRL\\KELPMAIL.CFG"), "Bbs/ctrl/kelpmail.cfg");
  EXPECT_EQ(plat::resolve_path("C:\\KELPMAIL.CFG"), "C:/KELPMAIL.CFG");  // a drive is just a name
  ASSERT_EQ(chdir("/"), 0);
}

// Names that differ only in case, files and directories: a name that
// exists as written is taken, whatever stands beside it; one that does not
// is matched without regard to case only when a single name fits, a
// directory for a directory and a file for the file name.
TEST_F(Sharing, CaseVariantSiblingsAreNeverGuessedBetween) {
  fs::create_directories(dir_ + "/bbs/ctrl");
  fs::create_directories(dir_ + "/bbs/Ctrl");
  fs::create_directories(dir_ + "/cfg");
  std::ofstream(dir_ + "/CFG") << "";  // a file beside the directory cfg
  fs::create_directories(dir_ + "/bbs/ctrl/KELPMAIL.Cfg");  // a directory beside the files kelpmail.cfg
  fs::create_directories(dir_ + "/cfg/Main.CFG");
  for (const char* name : {"/bbs/ctrl/kelpmail.cfg", "/bbs/ctrl/KelpMail.cfg", "/bbs/Ctrl/only.cfg", "/cfg/main.cfg"})
    std::ofstream(dir_ + name) << "";
  struct {
    const char* name;
    std::string given, want;
    std::vector<std::string> candidates;
  } cases[] = {
      {"file as written", "/bbs/ctrl/kelpmail.cfg", "/bbs/ctrl/kelpmail.cfg", {}},
      {"its sibling as written", "/bbs/ctrl/KelpMail.cfg", "/bbs/ctrl/KelpMail.cfg", {}},
      {"file in neither case",
       "/bbs/ctrl/KELPMAIL.CFG",
       "/bbs/ctrl/KELPMAIL.CFG",
       {"/bbs/ctrl/KelpMail.cfg", "/bbs/ctrl/kelpmail.cfg"}},
      {"DOS separators, a directory of another case", "\\BBS\\ctrl\\kelpmail.cfg", "/bbs/ctrl/kelpmail.cfg", {}},
      {"directory as written", "/bbs/Ctrl/only.cfg", "/bbs/Ctrl/only.cfg", {}},
      {"directory under a single match", "/BBS/Ctrl/ONLY.CFG", "/bbs/Ctrl/only.cfg", {}},
      {"directory in neither case, then a file", "/bbs/CTRL/KELPMAIL.CFG", "/bbs/CTRL/KELPMAIL.CFG",
       {"/bbs/Ctrl", "/bbs/ctrl"}},
      {"directory as written beside a file of its name", "/cfg/main.cfg", "/cfg/main.cfg", {}},
      {"a file is no directory", "/Cfg/main.cfg", "/cfg/main.cfg", {}},
      {"a directory is no file", "/cfg/MAIN.CFG", "/cfg/main.cfg", {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const plat::path_lookup found = plat::look_up_path((dir_ + c.given).c_str());
    std::vector<std::string> candidates;
    for (const std::string& name : c.candidates) candidates.push_back(dir_ + name);
    EXPECT_EQ(found.path, dir_ + c.want);
    EXPECT_EQ(found.candidates, candidates);
  }
}

// Opening takes the path exactly as given: a file found once is the file
// opened every time, and a name of another case is another file.
TEST_F(Sharing, OpenTakesThePathAsGiven) {
  const std::string lower = dir_ + "/kelpmail.cfg";
  EXPECT_EQ(plat::open_shared(lower.c_str(), O_RDONLY, plat::share_deny_write), -1);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
