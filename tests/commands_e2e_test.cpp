// The scripting commands as a script calls them: the real binary with no
// terminal (no TERM, standard input and output files), on real files.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "commands/word_split.h"
#include "tests/support/kelpset_e2e.h"
#include "tests/support/command_run.h"
#include "tests/support/scratch_files.h"
#include "tests/support/terminal_session.h"

namespace e2e {
namespace {

// Every fixture starts from the example configuration in the source tree, so the node addresses,
// settings and table sizes that the tests below expect all come from that file.
std::string sample_path() { return std::string(KELPSET_SOURCE_DIR) + "/examples/KELPMAIL.CFG"; }

run_result kelpset(const scratch_dir& dir, const std::vector<std::string>& args, const std::string& input = "") {
  return run_kelpset(dir, args, input);
}

// Lines of a text, line ends left out.
std::vector<std::string> lines_of(const std::string& text) {
  // Only '\n' splits the text, so lines of the CRLF configuration keep their trailing '\r'. A
  // final newline adds no empty line: "a\nb\n" gives {"a", "b"}.
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    // On the last line end equals size, so at passes the end and the loop stops.
    at = end + 1;
  }
  return lines;
}

// Each test gets a fresh scratch directory with its own copy of the sample, so a write in one test
// cannot leak into another.
class Commands : public testing::Test {
 protected:
  void SetUp() override {
    sample = read_file(sample_path());
    write_file(cfg, sample);
  }
  // The binary takes the configuration file before the command, so cfg is always the first
  // argument.
  run_result run(const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<std::string> all = {cfg};
    all.insert(all.end(), args.begin(), args.end());
    return kelpset(dir, all, input);
  }
  // A write leaves KELPMAIL.BAK beside the file, as the set test shows. Equal bytes and no backup
  // together show that nothing was written at all.
  void expect_untouched() {
    EXPECT_EQ(read_file(cfg), sample);
    EXPECT_FALSE(std::filesystem::exists(dir / "KELPMAIL.BAK"));
  }
  scratch_dir dir;
  // dir is declared before cfg, so it is built first; cfg's initializer depends on that order.
  std::string cfg = dir / "KELPMAIL.CFG";
  std::string sample;
};

TEST_F(Commands, SetChangesExactlyOneLineAndAgainChangesNothing) {
  const run_result first = run({"set", "NOTIFY", "5"});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "");
  const std::vector<std::string> before = lines_of(sample), after = lines_of(read_file(cfg));
  ASSERT_EQ(before.size(), after.size());
  int differing = 0;
  // The bool adds as 0 or 1, which counts the lines that differ.
  for (std::size_t i = 0; i < before.size(); ++i) differing += before[i] != after[i];
  EXPECT_EQ(differing, 1);
  EXPECT_NE(read_file(cfg).find("NOTIFY 5\r\n"), std::string::npos);
  EXPECT_EQ(read_file(dir / "KELPMAIL.BAK"), sample);

  const std::string saved = read_file(cfg);
  const timespec when = mtime_of(cfg);
  // The 20 ms pause makes any rewrite leave a different mtime, so equal seconds and nanoseconds
  // below show the file was not written again, not just written with the same bytes.
  usleep(20000);
  // The keyword is given in lower case here; it must still match NOTIFY and count as no change.
  const run_result again = run({"set", "notify", "5"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(read_file(cfg), saved);
  EXPECT_EQ(mtime_of(cfg).tv_sec, when.tv_sec);
  EXPECT_EQ(mtime_of(cfg).tv_nsec, when.tv_nsec);
  EXPECT_EQ(run({"get", "NOTIFY"}).out, "5\n");
}

TEST_F(Commands, NodeAddWithEveryFieldReadsBackInTheListAndInJson) {
  const run_result add = run({"node", "add", "2:5020/77", "USEPACKER", "arj", "PKTTYPE", "2.2", "PKTPWD", "pkt1",
                              "AREAFIX", "fix1", "FLAGS", "A B", "ADDFLAG", "C", "DELFLAG", "A", "ROUTE_TO",
                              "2:250/1", "HOLD", "on", "CRASH", "off", "DIRECT", "on", "PASSIVE", "on",
                              "SEND_NOTIFY", "on"});
  ASSERT_EQ(add.status, 0) << add.err;
  // Fields come back in a fixed order, not the order they were given. The packer name is
  // upper-cased. FLAGS "A B" plus ADDFLAG C minus DELFLAG A gives 'B C', and both passwords are
  // masked.
  EXPECT_EQ(run({"node", "2:5020/77"}).out,
            "2:5020/77 USEPACKER ARJ PKTTYPE 2.2 SEND_NOTIFY on HOLD on DIRECT on CRASH off PASSIVE on ROUTE_TO 2:250/1 "
            "PKTPWD ******** AREAFIX ******** FLAGS 'B C'\n");
  const run_result show = run({"show", "--json", "--show-passwords"});
  ASSERT_EQ(show.status, 0) << show.err;
  const nlohmann::json all = nlohmann::json::parse(show.out);
  EXPECT_EQ(all["settings"]["NOTIFY"], 1);
  EXPECT_EQ(all["settings"]["LOG"], "030003FF");
  EXPECT_EQ(all["settings"]["FLO_MAILER"], true);
  // The reader makes nodes in the order their addresses first come in the file.
  nlohmann::json node;
  for (const nlohmann::json& n : all["nodes"])
    if (n["ADDRESS"] == "2:5020/77") node = n;
  ASSERT_FALSE(node.is_null()) << show.out;
  EXPECT_EQ(node["USEPACKER"], "ARJ");
  EXPECT_EQ(node["PKTTYPE"], "2.2");
  // Stored passwords are upper-cased, so pkt1 reads back as PKT1.
  EXPECT_EQ(node["PKTPWD"], "PKT1");
  EXPECT_EQ(node["AREAFIX"], "FIX1");
  EXPECT_EQ(node["FLAGS"], nlohmann::json::array({"B", "C"}));
  EXPECT_EQ(node["ROUTE_TO"], "2:250/1");
  EXPECT_EQ(node["HOLD"], true);
  EXPECT_EQ(node["CRASH"], false);
  EXPECT_EQ(all["programs"].size(), 3u);
  EXPECT_EQ(all["echolists"].size(), 3u);
  // Passwords are masked unless asked for.
  EXPECT_EQ(nlohmann::json::parse(run({"--json", "node", "2:5020/77"}).out)[0]["PKTPWD"], "********");
}

TEST_F(Commands, MasksChangeAndRemoveTheNodesTheyName) {
  ASSERT_EQ(run({"node", "set", "2:*", "USEPACKER", "NONE"}).status, 0);
  for (const std::string& line : lines_of(run({"node", "2:*"}).out))
    EXPECT_NE(line.find("USEPACKER NONE"), std::string::npos) << line;
  // The ALL record is not matched by 2:*. Its USEPACKER ZIP starts right after "ALL ", at offset
  // 4.
  EXPECT_EQ(run({"node", "ALL"}).out.find("USEPACKER ZIP"), 0u + std::string("ALL ").size());

  // The point mask removes 2:250/102 itself as well as its points. The trailing blanks in the
  // searches keep a short address from matching the start of a longer one.
  ASSERT_EQ(run({"node", "del", "2:250/102.*"}).status, 0);
  const std::string left = run({"node"}).out;
  EXPECT_EQ(left.find("2:250/102 "), std::string::npos) << left;
  EXPECT_EQ(left.find("2:250/102.1 "), std::string::npos) << left;
  EXPECT_NE(left.find("2:250/101 "), std::string::npos) << left;
  for (const std::string verb : {"del", "list"}) {
    // A mask that matches nothing gives status 1 and nothing on standard output, whether it is
    // deleting or listing.
    const run_result none = verb == "del" ? run({"node", "del", "3:*"}) : run({"node", "3:*"});
    EXPECT_EQ(none.status, 1) << verb;
    EXPECT_EQ(none.err, "kelpset: no node matches 3:*\n") << verb;
    EXPECT_EQ(none.out, "") << verb;
  }
}

// The menus' texts, nothing written.
TEST_F(Commands, ARefusedValueWritesNothing) {
  // Status 1 is a refused value and 3 a usage error. An empty message always matches, because
  // find("") is 0. The file is shared across iterations, so a stray write would also show up in
  // later cases.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"node", "set", "2:250/101", "ADDRESS", "2:250/100"}, 1, "Node 2:250/100 is in the list already."},
      {{"node", "add", "2:250/100"}, 1, "Node 2:250/100 is in the list already."},
      {{"node", "set", "2:250/102", "FLAGS", "X"}, 1, ""},
      {{"set", "CHECKMEM", "off"}, 1, "CHECKMEM can be read, not set"},
      {{"node", "set", "9:9/9", "HOLD", "on"}, 1, "no node 9:9/9"},
      {{"program", "add", "ZIPX"}, 1, ""},
      {{"set", "NOTIFY"}, 3, "missing VALUE"},
      {{"set", "FROB", "1"}, 3, "unknown keyword FROB"},
      {{"node", "set", "2:250/101", "COLOUR", "red"}, 3, "unknown node field COLOUR"},
  };
  for (const auto& c : cases) {
    const run_result r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("kelpset: ", 0), 0u) << r.err;
    expect_untouched();
  }
}

TEST_F(Commands, ABatchWithARefusedThirdLineWritesNothingAndNamesTheLine) {
  write_file(dir / "batch", "# provisioning\nset NOTIFY 9\nnode set 2:250/101 ADDRESS 2:250/100\nset PKTSIZE 1\n");
  const run_result r = run({"batch", dir / "batch"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kelpset: line 3: Node 2:250/100 is in the list already.\n");
  expect_untouched();

  // Words are split with shell-style quotes, so 'my pw' is one word. It is refused because of its
  // blank, not because of the quoting.
  const run_result ok = run({"batch"}, "set NOTIFY 9\n\n'node' add \"2:5020/1\" AREAFIX 'my pw'\n");
  EXPECT_EQ(ok.status, 1);  // a blank in an Areafix password
  expect_untouched();
  ASSERT_EQ(run({"batch"}, "set NOTIFY 9\nnode add 2:5020/1 AREAFIX pw\n").status, 0);
  EXPECT_NE(read_file(cfg).find("NOTIFY 9\r\n"), std::string::npos);
  EXPECT_NE(read_file(cfg).find("2:5020/1 PW"), std::string::npos);
}

TEST_F(Commands, DryRunPrintsTheMaskedDiffAndWritesNothing) {
  const run_result r = run({"node", "set", "2:250/100", "PKTPWD", "newpw", "--dry-run"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("-PKTPWD 2:250/100 ********"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("+PKTPWD 2:250/100 ********"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("NEWPW"), std::string::npos) << r.out;
  // The dry-run output is a unified diff whose first line is a hunk header. The password is masked
  // on both the old and the new line.
  EXPECT_EQ(r.out.rfind("@@ -", 0), 0u) << r.out;
  expect_untouched();
  // The sample already has NOTIFY 1, so setting it to 1 changes nothing.
  EXPECT_EQ(run({"--dry-run", "set", "NOTIFY", "1"}).out, "No changes\n");
  // --diff writes and prints the same text.
  const run_result written = run({"--diff", "node", "set", "2:250/100", "PKTPWD", "newpw"});
  // The output is the same as the dry run's, so what --diff prints matches what a dry run of the
  // same command shows.
  EXPECT_EQ(written.out, r.out);
  EXPECT_NE(read_file(cfg).find("PKTPWD 2:250/100 NEWPW\r\n"), std::string::npos);
}

TEST_F(Commands, APasswordFromStandardInputAndAValueAfterTheOptionsEnd) {
  // A value of "-" takes one line of standard input without its newline, and the password is
  // upper-cased like any other.
  ASSERT_EQ(run({"node", "set", "2:250/101", "AREAFIX", "-"}, "fromin\n").status, 0);
  EXPECT_NE(read_file(cfg).find("2:250/101 FROMIN"), std::string::npos);
  // After "--" no word is read as an option, so "--zip -a" stays a value.
  ASSERT_EQ(run({"--", "program", "set", "ZIP", "PACK", "--zip -a"}).status, 0);
  EXPECT_NE(read_file(cfg).find("  PACK --zip -a\r\n"), std::string::npos);
}

// The tosser holds the file and --wait 0 asks not to wait: nothing is read
// or written, status 2, nothing on the standard output.
TEST_F(Commands, AFileLockedByAnotherProgramIsLeftAlone) {
  // The parent blocks on the pipe until the child holds the lock, so the command cannot start
  // before the file is locked.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    const int fd = open(cfg.c_str(), O_RDWR);
    flock(fd, LOCK_EX);
    (void)!write(ready[1], "x", 1);
    // The child keeps the lock until the SIGTERM below; waitpid then reaps it.
    pause();
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  const run_result r = run({"--wait", "0", "set", "NOTIFY", "5"});
  kill(holder, SIGTERM);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("in use by another program"), std::string::npos) << r.err;
  expect_untouched();
}

TEST_F(Commands, HelpListsTheCommandsAndUsageErrorsSayHow) {
  const run_result help = kelpset(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"get KEYWORD", "node add", "batch", "--dry-run", "Show Changes", "--check", "PgUp"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  // With no file argument and no VLVRCTRL, the status is 1. A named file that cannot be read gives
  // status 2 instead.
  const run_result no_file = kelpset(dir, {"get", "NOTIFY"});  // as the editor and --check say it
  EXPECT_EQ(no_file.status, 1);
  EXPECT_EQ(no_file.err, "kelpset: no configuration file: name one, or set VLVRCTRL\n");
  const run_result missing = kelpset(dir, {dir / "NONE.CFG", "get", "NOTIFY"});
  EXPECT_EQ(missing.status, 2);
}

// The editor had the file open when the command changed it: its save asks
// before it overwrites, as after any other program's change.
TEST_F(Commands, TheEditorAsksWhenACommandChangedItsFile) {
  terminal_session editor(kelpset_options({cfg}));
  // The editor must have read the file before the command changes it, or its save would see
  // nothing new.
  ASSERT_TRUE(wait_main_menu(editor)) << editor.screen_text();
  ASSERT_EQ(run({"set", "NOTIFY", "5"}).status, 0);
  // After this menu, Esc brings up the save question, and Enter confirms it. The save then finds
  // the file changed on disk.
  editor.enter();  // Mailer Type
  ASSERT_TRUE(editor.wait_for_text(main_item("Mailer Type", "FrontDoor/Attach"))) << editor.screen_text();
  editor.esc();
  ASSERT_TRUE(editor.wait_for_text("Save Config File")) << editor.screen_text();
  editor.enter();
  EXPECT_TRUE(editor.wait_for_text("File changed since it was read")) << editor.screen_text();
}

}  // namespace
}  // namespace e2e
