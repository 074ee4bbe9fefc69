// Writing KELPMAIL.CFG: the exact text, reading it back, long lines, and the
// save that never loses the old file.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/config.h"
#include "tests/support/config_compare.h"
#include "tests/support/scratch_files.h"
#include "tests/support/library_state.h"
#include "config/config_internal.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;
constexpr std::uint16_t A = ADDR_ALL;

nodecfg& add_node(fido_addr addr) {
  tosser_cfg.nodecfgs.emplace_back();
  tosser_cfg.nodecfgs.back().addr = addr;
  return tosser_cfg.nodecfgs.back();
}

void set_flags(std::vector<areafix_flag>& flags, std::initializer_list<const char*> texts) {
  for (const char* t : texts) {
    flags.emplace_back();
    std::strcpy(flags.back().text, t);
  }
}

arcdef& add_packer(const char* name, std::uint16_t offset, const char* hexid, const char* pack, const char* unpack) {
  arcdef& a = tosser_cfg.arcdefs.emplace_back();
  std::strcpy(a.name, name);
  a.offset = offset;
  std::strcpy(a.hexid, hexid);
  std::strcpy(a.pack, pack);
  std::strcpy(a.unpack, unpack);
  return a;
}

// Everything the file can hold, in a table order that reading gives back.
void build_rich_record() {
  reset_tosser_cfg();
  tosser_config& c = tosser_cfg;
  c.swap = 0;
  c.notify = 5;
  c.misc = SECURE_ECHOMAIL | STORE_SEENBY | STORE_PATH | STORE_KLUDGE | FUZZY_ZONE | FLO_MAILER | ELIST_ONLY;
  std::strcpy(c.areafile, "C:\\VLVR\\AREAS.BBS");
  std::strcpy(c.logfile, "C:\\VLVR\\KELP.LOG");
  c.log_mask = 0x0300001F;
  std::strcpy(c.inbound, "C:\\IN\\");
  std::strcpy(c.secure_inbound, "C:\\SEC\\");
  std::strcpy(c.outbound, "C:\\OUT\\");
  c.arcsize = 512000;
  c.pktsize = 1000;
  add_packer("ZIP", 0, "504B0304", "pkzip -ex", "pkunzip -o");
  add_packer("ARJ", 2, "60EA", "", "");

  nodecfg& a = add_node({1, 2, 3, 0});
  a.attr = ATTR_SEND_NOTIFY | ATTR_CRASH;
  std::strcpy(a.pktpwd, "PKT PW");
  std::strcpy(a.password, "AFIX");
  set_flags(a.flags, {"A", "BCDE"});
  a.route = {1, 2, 1, 0};
  nodecfg& b = add_node({1, 2, 4, 0});
  b.attr = ATTR_HOLD | ATTR_DIRECT | ATTR_PASSIVE;
  b.pkttype = PKT_TYPE_2;
  b.arctype = 1;
  b.route = {1, 2, 1, 0};
  nodecfg& d = add_node({1, 2, A, 0});
  d.attr = ATTR_HOLD;
  d.pkttype = PKT_TYPE_2_2;
  d.arctype = ARCTYPE_NONE;
  d.route = {1, 2, 5, 0};
  std::strcpy(d.password, "WILD");

  echolist& e1 = c.echolists.emplace_back();
  std::strcpy(e1.path, "C:\\BACKBONE.NA");
  e1.hub = {1, 2, 1, 0};
  std::strcpy(e1.password, "FWD");
  set_flags(e1.flags, {"A", "B"});
  echolist& e2 = c.echolists.emplace_back();
  std::strcpy(e2.path, "C:\\REGION.NA");
  e2.misc = NOFWD;
  e2.hub = {1, 2, 1, 0};
  echolist& e3 = c.echolists.emplace_back();
  std::strcpy(e3.path, "C:\\LOCAL.NA");
  e3.misc = NOFWD;
  set_flags(e3.flags, {"X"});
}

const char* const rich_text =
    "NOSWAP\r\n"
    "NOTIFY 5\r\n"
    "SECURE_ECHOMAIL\r\n"
    "STORE_SEENBY\r\n"
    "STORE_PATH\r\n"
    "STORE_KLUDGE\r\n"
    "FUZZY_ZONE\r\n"
    "FLO_MAILER\r\n"
    "ELIST_ONLY\r\n"
    "AREAFILE C:\\VLVR\\AREAS.BBS\r\n"
    "LOGFILE C:\\VLVR\\KELP.LOG\r\n"
    "LOG 0300001F\r\n"
    "INBOUND C:\\IN\\\r\n"
    "SECURE_INBOUND C:\\SEC\\\r\n"
    "OUTBOUND C:\\OUT\\\r\n"
    "ARCSIZE 512000\r\n"
    "PKTSIZE 1000\r\n"
    "SEND_NOTIFY 1:2/3\r\n"
    "HOLD 1:2/4 1:2/ALL\r\n"
    "DIRECT 1:2/4\r\n"
    "CRASH 1:2/3\r\n"
    "PASSIVE 1:2/4\r\n"
    "PKTPWD 1:2/3 PKT PW\r\n"
    "PKTTYPE 2 1:2/4\r\n"
    "PKTTYPE 2.2 1:2/ALL\r\n"
    "PACKER ZIP 0 504B0304\r\n  PACK pkzip -ex\r\n  UNPACK pkunzip -o\r\nEND\r\n"
    "PACKER ARJ 2 60EA\r\n  PACK \r\n  UNPACK \r\nEND\r\n"
    "USEPACKER  ZIP 1:2/3\r\n"
    "USEPACKER  ARJ 1:2/4\r\n"
    "USEPACKER  NONE 1:2/ALL\r\n"
    "ECHOLIST   FORWARD 1:2/1 FWD C:\\BACKBONE.NA A B\r\n"
    "ECHOLIST   HUB 1:2/1 C:\\REGION.NA\r\n"
    "ECHOLIST   C:\\LOCAL.NA X\r\n"
    "AREAFIX    1:2/3 AFIX A BCDE\r\n"
    "AREAFIX    1:2/ALL WILD\r\n"
    "ROUTE_TO   1:2/1 1:2/3 1:2/4\r\n"
    "ROUTE_TO   1:2/5 1:2/ALL\r\n";

class WriteCfg : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = scratch_ / "KELPMAIL.CFG";
    reset_library_state();
  }
  void TearDown() override {
    reset_tosser_cfg();
  }
  void read_back() {
    reset_tosser_cfg();
    tosser_cfg.cfg_path = tosser_cfg.cfg_file = path_;
    ::testing::internal::CaptureStdout();
    read_cfg();
    ::testing::internal::GetCapturedStdout();
  }
  std::size_t files_in_dir() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  e2e::scratch_dir scratch_;
  const std::string& dir_ = scratch_.path();
  std::string path_;
};

// The writer's text of the start state is empty; a save keeps the comment.
TEST_F(WriteCfg, RecordAsAfterReadingAnEmptyFileHasAnEmptyText) {
  std::ofstream(path_) << "; only a comment\r\n";
  read_back();  // sizes 256000, mask default, swap 1
  EXPECT_EQ(cfg_text(), "");
  tosser_cfg.cfg_path = tosser_cfg.cfg_file = path_;
  EXPECT_EQ(write_cfg(), 0);
  EXPECT_EQ(e2e::read_file(path_), "; only a comment\r\n");
}

TEST_F(WriteCfg, RichRecordGivesExactText) {
  build_rich_record();
  tosser_cfg.cfg_path = tosser_cfg.cfg_file = path_;
  ASSERT_EQ(write_cfg(), 0);
  EXPECT_EQ(e2e::read_file(path_), rich_text);
}

TEST_F(WriteCfg, LogMaskLines) {
  struct {
    std::uint32_t mask;
    const char* text;
  } cases[] = {
      {LOG_ALL, "LOG ALL\r\n"},
      {LOG_NONE, "LOG NONE\r\n"},
      {LOG_DEFAULT, ""},
      {0xAB, "LOG 000000AB\r\n"},
      {0x7FFFFFFF, "LOG 7FFFFFFF\r\n"},
      // The top bit has no item and would make the reader saturate the
      // mask: it is left out, so every item reads back as it was.
      {0xFBFFFFFF, "LOG 7BFFFFFF\r\n"},  // ALL, then Ignored NetMail Messages off
      {0xF0FFFC00, "LOG 70FFFC00\r\n"},  // ALL, then every item off
      {0x80000000, "LOG NONE\r\n"},
      {0x80FFFFFF, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask 0x" << std::hex << c.mask);
    build_rich_record();
    tosser_cfg.log_mask = c.mask;
    std::string text = cfg_text();
    std::string expected = rich_text;
    expected.replace(expected.find("LOG 0300001F\r\n"), 14, c.text);
    EXPECT_EQ(text, expected);
  }
}

// Settings that an earlier form of the file lost on the next read, each with
// the line that now keeps it.
TEST_F(WriteCfg, SettingsOnceLostNowReadBackAsHeld) {
  struct {
    const char* what;
    std::function<void()> change;
    const char* line;
  } cases[] = {
      {"CHECKMEM", [] { tosser_cfg.misc |= CHECKMEM; }, "ELIST_ONLY\r\nCHECKMEM\r\nAREAFILE"},
      {"a log mask with the top bit", [] { tosser_cfg.log_mask = 0xFBFFFFFF; }, "LOG 7BFFFFFF\r\n"},
      {"a node whose program was deleted",
       [] {
         nodecfg& n = add_node({1, 9, 9, 0});
         n.arctype = 2;  // two programs: shown as none
         n.attr = ATTR_HOLD;
       },
       "USEPACKER  NONE 1:2/ALL 1:9/9\r\n"},
      {"a node no other line names",
       [] {
         tosser_cfg.arcdefs.clear();
         for (nodecfg& n : tosser_cfg.nodecfgs) n.arctype = ARCTYPE_NONE;
         add_node({1, 9, 9, 0});  // program 0 of none: shown as none
       },
       // the nodes that other lines keep read back as using none without it
       "USEPACKER  NONE 1:9/9\r\n"},
      {"a hub of a list without a password",
       [] {
         echolist& e = tosser_cfg.echolists[2];
         e.hub = {2, 5, 7, 0};
       },
       "ECHOLIST   HUB 2:5/7 C:\\LOCAL.NA X\r\n"},
  };
  for (const auto& c : cases) {
    build_rich_record();
    c.change();
    const tosser_config before = tosser_cfg;
    const std::string text = cfg_text();
    EXPECT_NE(text.find(c.line), std::string::npos) << c.what << "\n" << text;
    cfgtest::read_cfg_text(text);
    EXPECT_EQ(cfgtest::config_differences(before, tosser_cfg), "") << c.what;
  }
}

// The short form of an address stops at its first ALL; where the parts
// below it were set (as a file can set them), every part is spelled out so
// that two such nodes do not merge into one on the next read.
TEST_F(WriteCfg, AddressesWhosePartsBelowAnAllMatterAreSpelledOut) {
  cfgtest::read_cfg_text("");
  const struct {
    fido_addr addr;
    const char* text;
  } cases[] = {
      {{A, A, A, A}, "ALL"},         {{A, 2, 3, 0}, "ALL:2/3"},   {{1, A, 1, 0}, "1:ALL"},
      {{1, A, 7, 0}, "1:ALL/7"},     {{1, 2, A, 0}, "1:2/ALL"},   {{1, 2, A, 5}, "1:2/ALL.5"},
      {{1, 2, 3, A}, "1:2/3.ALL"},   {{1, A, A, A}, "1:ALL/ALL.ALL"},
  };
  std::string expected = "HOLD";
  for (const auto& c : cases) {
    add_node(c.addr).attr = ATTR_HOLD;
    expected += std::string(" ") + c.text;
  }
  tosser_cfg.nodecfgs[1].route = {A, 5, 6, 0};
  const tosser_config before = tosser_cfg;
  const std::string text = cfg_text();
  EXPECT_EQ(text.substr(0, text.find("\r\n")), expected);
  EXPECT_NE(text.find("ROUTE_TO   ALL:5/6 ALL:2/3\r\n"), std::string::npos) << text;
  cfgtest::read_cfg_text(text);
  EXPECT_EQ(cfgtest::config_differences(before, tosser_cfg), "");
}

// Forwarding is written only with its password: a list that should forward
// but has none keeps its hub and comes back not forwarding, which is why the
// menus tie the two together.
TEST_F(WriteCfg, AListWithoutPasswordKeepsItsHubAndComesBackNotForwarding) {
  build_rich_record();
  echolist& e = tosser_cfg.echolists[0];
  e.password[0] = '\0';
  e.misc = 0;
  cfgtest::read_cfg_text(cfg_text());
  EXPECT_EQ(tosser_cfg.echolists[0].hub, (fido_addr{1, 2, 1, 0}));
  EXPECT_EQ(tosser_cfg.echolists[0].misc, NOFWD);
}

// A file may hold an AREAFIX or ECHOLIST line at the reader's full length
// with one blank after the keyword; written with the usual padding it would
// pass the limit and lose its last flag, so it is written as tight as it came.
TEST_F(WriteCfg, FullLengthAreafixAndEcholistLinesKeepEveryFlag) {
  auto full_line = [](std::string line) {  // four-letter flags, then one shorter to end at 255
    for (int i = 100; line.size() + 5 <= 255; ++i) line.append(" F").append(std::to_string(i));
    const std::size_t last = 254 - line.size();
    if (line.size() < 255) line.append(" ").append(last, 'Z');
    return line;
  };
  const std::string areafix = full_line("AREAFIX 1:2/3 SECRET");
  const std::string echolist = full_line("ECHOLIST HUB 1:2/1 C:\\ECHO\\LIST");
  ASSERT_EQ(areafix.size(), 255u);
  ASSERT_EQ(echolist.size(), 255u);
  cfgtest::read_cfg_text(areafix + "\r\n" + echolist + "\r\n");
  const std::string text = cfg_text();
  EXPECT_NE(text.find(areafix + "\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find(echolist + "\r\n"), std::string::npos) << text;
  cfgtest::read_cfg_text(text);
  EXPECT_EQ(cfg_text(), text);
}

// With no archive program at all a node that other lines keep already
// comes back naming none: its lines stay as they were, with no USEPACKER.
TEST_F(WriteCfg, WithoutProgramsNodesThatOtherLinesKeepGetNoUsePackerLine) {
  cfgtest::read_cfg_text("");
  add_node({1, 2, 3, 0}).attr = ATTR_CRASH;
  EXPECT_EQ(cfg_text(), "CRASH 1:2/3\r\n");
}

TEST_F(WriteCfg, WriteThenReadGivesTheSameRecord) {
  // Variations on the rich record, each a record the file format can say.
  std::function<void()> variations[] = {
      [] {},
      [] { tosser_cfg.log_mask = LOG_ALL; },
      [] { tosser_cfg.log_mask = LOG_NONE; },
      [] { tosser_cfg.log_mask = 0x7FFFFFFF; },
      [] { tosser_cfg.log_mask = LOG_DEFAULT; tosser_cfg.swap = 1; tosser_cfg.misc = 0; tosser_cfg.notify = 0; },
      [] { tosser_cfg.arcsize = 256000; tosser_cfg.pktsize = 0; },
      [] { tosser_cfg.inbound[0] = tosser_cfg.outbound[0] = tosser_cfg.areafile[0] = '\0'; },
      [] {
        tosser_cfg.arcdefs.clear();
        for (nodecfg& n : tosser_cfg.nodecfgs) n.arctype = ARCTYPE_NONE;
      },
      [] {
        nodecfg& n = add_node({A, A, A, A});
        n.attr = ATTR_PASSIVE;
        nodecfg& p = add_node({1, 2, 3, A});
        p.pkttype = PKT_TYPE_2_2;
        p.arctype = 0;
      },
  };
  for (auto& vary : variations) {
    build_rich_record();
    vary();
    tosser_config before = tosser_cfg;
    tosser_cfg.cfg_path = tosser_cfg.cfg_file = path_;
    ASSERT_EQ(write_cfg(), 0);
    read_back();
    EXPECT_EQ(cfgtest::config_differences(before, tosser_cfg), "");
  }
}

TEST_F(WriteCfg, LongAddressListsContinueOnLinesThatRepeatTheirHead) {
  reset_tosser_cfg();
  add_packer("LONGPACKERNAME", 0, "00", "p", "u");
  const std::uint16_t count = 60;
  for (std::uint16_t i = 0; i < count; ++i) {
    nodecfg& n = add_node({65000, 65000, static_cast<std::uint16_t>(60000 + i), 65000});
    n.attr = ATTR_HOLD;
    n.route = {2, 3, 4, 5};
    n.arctype = (i % 2) ? 0 : ARCTYPE_NONE;
  }
  tosser_config before = tosser_cfg;
  std::string text = cfg_text();
  std::size_t heads[3] = {};
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::string line = text.substr(at, end - at);
    EXPECT_LE(line.size(), MAX_LINE) << line;
    if (line.rfind("HOLD 65000:", 0) == 0) ++heads[0];
    if (line.rfind("USEPACKER  LONGPACKERNAME 65000:", 0) == 0) ++heads[1];
    if (line.rfind("ROUTE_TO   2:3/4.5 65000:", 0) == 0) ++heads[2];
  }
  EXPECT_GT(heads[0], 1u);
  EXPECT_GT(heads[1], 1u);
  EXPECT_GT(heads[2], 1u);
  std::ofstream(path_, std::ios::binary) << text;
  read_back();
  EXPECT_EQ(cfgtest::config_differences(before, tosser_cfg), "");
}

TEST_F(WriteCfg, ShortListsStayOnOneLineAsLongAsTheyFit) {
  std::ofstream(path_) << "";
  read_back();
  // "HOLD" and 25 addresses of 9 characters and a blank: 254 characters.
  for (std::uint16_t i = 0; i < 26; ++i) add_node({1, 2, static_cast<std::uint16_t>(10000 + i), 0}).attr = ATTR_HOLD;
  std::string text = cfg_text();
  EXPECT_EQ(text.find("\r\n"), 254u);
  EXPECT_EQ(text.substr(256, 5), "HOLD ");
  tosser_cfg.nodecfgs.pop_back();
  EXPECT_EQ(cfg_text().size(), 256u);
}

TEST_F(WriteCfg, KeepsOwnerModeAttributesAndSymbolicLinks) {
  const std::string real = dir_ + "/real.cfg";
  std::ofstream(real) << "old\r\n";
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  bool xattrs = setxattr(real.c_str(), "user.kelpset", "v", 1, 0) == 0;
  ASSERT_EQ(symlink("real.cfg", path_.c_str()), 0);
  build_rich_record();
  tosser_cfg.cfg_path = tosser_cfg.cfg_file = path_;
  ASSERT_EQ(write_cfg(), 0);
  struct stat st;
  ASSERT_EQ(lstat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(e2e::read_file(real), rich_text);
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (xattrs) {
    char value[8] = {};
    EXPECT_EQ(getxattr(real.c_str(), "user.kelpset", value, sizeof value), 1);
    EXPECT_STREQ(value, "v");
  }
  // The previous text is kept beside the file the link names, as that file was.
  const std::string backup = dir_ + "/real.bak";
  EXPECT_EQ(e2e::read_file(backup), "old\r\n");
  ASSERT_EQ(stat(backup.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (xattrs) {
    char value[8] = {};
    EXPECT_EQ(getxattr(backup.c_str(), "user.kelpset", value, sizeof value), 1);
  }
  EXPECT_EQ(files_in_dir(), 3u);  // no temporary file left behind
}

TEST_F(WriteCfg, CreatesAMissingFileAndReplacesALowerCaseOneUnderItsName) {
  build_rich_record();
  tosser_cfg.cfg_path = tosser_cfg.cfg_file = path_;
  ASSERT_EQ(write_cfg(), 0);
  EXPECT_EQ(e2e::read_file(path_), rich_text);
  // The entry shows the path upper-cased and finds the lower-case file on
  // disk; that file is the one saved.
  fs::remove(path_);
  const std::string lower = dir_ + "/kelpmail.cfg";
  std::ofstream(lower) << "old\r\n";
  std::string upper = lower;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  tosser_cfg.cfg_path = upper;
  tosser_cfg.cfg_file = plat::resolve_path(upper.c_str());
  ASSERT_EQ(write_cfg(), 0);
  EXPECT_EQ(e2e::read_file(lower), rich_text);
  EXPECT_EQ(e2e::read_file(dir_ + "/kelpmail.bak"), "old\r\n");  // the extension's case kept
  EXPECT_EQ(files_in_dir(), 2u);
}

// Holds a lock on path in another process until the returned guard ends.
class lock_holder {
 public:
  explicit lock_holder(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      int fd = ::open(path.c_str(), O_RDONLY);
      char c = flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
      (void)!write(ready[1], &c, 1);
      (void)!read(release_[0], &c, 1);
      _exit(0);
    }
    char c = 0;
    (void)!read(ready[0], &c, 1);
    locked_ = c == 'y';
    close(ready[0]);
    close(ready[1]);
  }
  ~lock_holder() {
    (void)!write(release_[1], "x", 1);
    waitpid(pid_, nullptr, 0);
    close(release_[0]);
    close(release_[1]);
  }
  bool locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool locked_ = false;
};

TEST_F(WriteCfg, FileHeldByAnotherProgramIsNotTouched) {
  std::ofstream(path_) << "old\r\n";
  lock_holder holder(path_);
  ASSERT_TRUE(holder.locked());
  plat::headless screen(25);
  build_rich_record();
  tosser_cfg.cfg_path = tosser_cfg.cfg_file = path_;
  EXPECT_EQ(write_cfg(), 1);
  EXPECT_EQ(screen.row_text(1).substr(0, 14 + path_.size()), "Error opening " + e2e::upper(path_));
  EXPECT_EQ(screen.attr(1, 1), 7);
  EXPECT_EQ(e2e::read_file(path_), "old\r\n");
  EXPECT_EQ(files_in_dir(), 1u);
}

// In a child: the file size limit stands in for a full disk, so writes past
// it fail with EFBIG. Shows the screen's first row on the error stream.
void save_on_a_full_disk() {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = 1000;
  setrlimit(RLIMIT_FSIZE, &limit);
  plat::headless screen(25);
  int result = write_cfg();
  std::fprintf(stderr, "[%s] attr %d\n", screen.row_text(1).c_str(), static_cast<int>(screen.attr(1, 1)));
  std::exit(result);
}

TEST_F(WriteCfg, MissingDirectoryIsAnOpenError) {
  plat::headless screen(25);
  tosser_cfg.cfg_path = tosser_cfg.cfg_file = dir_ + "/NO/SUCH/KELPMAIL.CFG";
  EXPECT_EQ(write_cfg(), 1);
  EXPECT_EQ(screen.row_text(1).substr(0, 14 + tosser_cfg.cfg_path.size()), "Error opening " + e2e::upper(tosser_cfg.cfg_path));
}

TEST_F(WriteCfg, FullDiskLeavesTheOldFileAsItWas) {
  const std::string old_text = "PKTSIZE 1\r\n";
  std::ofstream(path_) << old_text;
  build_rich_record();
  for (int i = 0; i < 200; ++i) add_node({3, 3, static_cast<std::uint16_t>(i), 0}).attr = ATTR_HOLD;
  tosser_cfg.cfg_path = tosser_cfg.cfg_file = path_;
  EXPECT_EXIT(save_on_a_full_disk(), ::testing::ExitedWithCode(1), "\\[Error writing " + e2e::upper(path_) + " +\\] attr 7");
  EXPECT_EQ(e2e::read_file(path_), old_text);
  EXPECT_EQ(files_in_dir(), 1u);
}

}  // namespace
