// The command line as a script writes it: what is a usage error, what
// never takes the screen, commands that may run twice, and listings fed
// back as batches. The real binary, no terminal (but where one is the
// point), on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/word_split.h"
#include "tests/support/kelpset_e2e.h"
#include "tests/support/command_run.h"
#include "tests/support/scratch_files.h"
#include "tests/support/terminal_session.h"

namespace e2e {
namespace {

std::string sample_path() { return std::string(KELPSET_SOURCE_DIR) + "/examples/KELPMAIL.CFG"; }

run_result kelpset(const scratch_dir& dir, const std::vector<std::string>& args, const std::string& input = "") {
  return run_kelpset(dir, args, input);
}

std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Every line of a listing with the command in front.
std::string as_batch(const std::string& listing, const std::string& command) {
  std::string batch;
  for (const std::string& line : sorted_lines(listing)) batch += command + " " + line + "\n";
  return batch;
}

// Odd values the file keeps: blanks, quotes, backslashes, $ and ` inside
// values, a packet password with inner blanks.
const char* const odd_file =
    "PACKER ODD 3 1F8B\r\n"
    "  PACK gz -q \"a b\" 'c' \\x $HOME `x`\r\n"
    "  UNPACK un\\z\r\n"
    "END\r\n"
    "PKTPWD 1:2/3 A B\"'\\$\r\n"
    "AREAFIX 1:2/3 X$Y\\' F G\r\n"
    "ROUTE_TO 1:2/1 1:2/3\r\n"
    "HOLD 1:2/3\r\n"
    "ECHOLIST FORWARD 1:1/1 P\"W C:\\IT'S$.NA Q R\r\n"
    "ECHOLIST HUB 1:1/2 C:\\LISTS\\B.NA\r\n"
    "USEPACKER ODD 1:2/3\r\n";

class CommandLine : public testing::Test {
 protected:
  void SetUp() override {
    sample = read_file(sample_path());
    write_file(cfg, sample);
  }
  run_result run(const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<std::string> all = {cfg};
    all.insert(all.end(), args.begin(), args.end());
    return kelpset(dir, all, input);
  }
  // The listings of a file, passwords shown: what a copy must give again.
  std::string listings(const std::string& path) {
    std::string all;
    for (const char* table : {"node", "program", "echolist"})
      all += kelpset(dir, {path, "--show-passwords", table}).out;
    return all;
  }
  std::string batch_of_listings(const std::string& path) {
    return as_batch(kelpset(dir, {path, "program"}).out, "program put") +
           as_batch(kelpset(dir, {path, "--show-passwords", "node"}).out, "node put") +
           as_batch(kelpset(dir, {path, "--show-passwords", "echolist"}).out, "echolist put");
  }
  void expect_unchanged_since(const std::string& bytes, const timespec& when) {
    EXPECT_EQ(read_file(cfg), bytes);
    EXPECT_EQ(mtime_of(cfg).tv_sec, when.tv_sec);
    EXPECT_EQ(mtime_of(cfg).tv_nsec, when.tv_nsec);
  }
  scratch_dir dir;
  std::string cfg = dir / "KELPMAIL.CFG";
  std::string sample;
};

// Without a terminal, nothing here may start the editor: its banner never
// shows, and a typo is a usage error with the usage line.
TEST_F(CommandLine, EveryArgumentVectorHasItsStatusAndNoneTakesTheScreen) {
  const struct {
    std::vector<std::string> args;  // after the file
    int status;
    const char* said;  // on the standard error (usage errors) or output
  } cases[] = {
      {{"GET", "NOTIFY"}, 0, "1\n"},
      {{"Node", "ADD", "2:5020/9"}, 0, ""},
      {{"--dryrun", "set", "NOTIFY", "5"}, 3, "unknown option --dryrun"},
      {{"-n"}, 3, "unknown option -n"},
      {{"--bogus"}, 3, "unknown option --bogus"},
      {{"-V"}, 3, "unknown option -V"},
      {{"get", "NOTIFY", "-x"}, 3, "unknown option -x"},
      {{"program", "set", "ZIP", "PACK", "-x"}, 3, "unknown option -x"},
      {{"--", "program", "set", "ZIP", "PACK", "-x"}, 0, ""},
      {{"--help"}, 0, "usage: kelpset [cfg_file]"},
      {{"set", "NOTIFY", "5", "-h"}, 0, "usage: kelpset [cfg_file]"},
      {{"--bogus", "--help"}, 0, "usage: kelpset [cfg_file]"},
      {{"--version"}, 0, "kelpset "},
      {{"extra"}, 3, "extra is no command"},
      {{"extra", "get", "NOTIFY"}, 3, "extra is no command"},
      {{"--dry-run"}, 3, "these options go with a command"},
      {{"--check", "get", "NOTIFY"}, 3, "--check takes only the cfg_file"},
      {{"--json", "--dry-run", "set", "NOTIFY", "5"}, 3, "--json does not go with --dry-run or --diff"},
      {{"get", "NOTIFY", "--missing-ok"}, 3, "--missing-ok goes with node del"},
      {{"node", "--changed"}, 3, "--changed goes with show"},
      {{"batch", "--missing-ok"}, 3, "go on a batch line"},
      {{"get", "FROB"}, 3, "unknown keyword FROB"},
      {{"node", "set", "2:250/100", "COLOUR", "red"}, 3, "unknown node field COLOUR"},
      {{"set", "NOTIFY"}, 3, "missing VALUE"},
      {{"node", "del", "2:5020"}, 3, "bad address mask 2:5020"},
      {{"node", "del", "2:*/x"}, 3, "bad address mask 2:*/x"},
      // A bad value is refused, whatever the keyword or field.
      {{"set", "NOTIFY", "x"}, 1, "NOTIFY takes a number"},
      {{"set", "PKTSIZE", "99999999999"}, 1, "PKTSIZE takes a number"},
      {{"set", "FLO_MAILER", "yes"}, 1, "FLO_MAILER takes on or off"},
      {{"set", "LOG", "XYZ"}, 1, "LOG takes ALL, DEFAULT, NONE"},
      {{"node", "set", "2:250/100", "HOLD", "maybe"}, 1, "HOLD takes on or off"},
      {{"node", "set", "2:250/100", "PKTTYPE", "3"}, 1, "PKTTYPE takes 2+, 2.2 or 2"},
      {{"node", "set", "2:250/100", "ADDFLAG", "A B"}, 1, "ADDFLAG takes one flag"},
      {{"program", "set", "ZIP", "OFFSET", "-1"}, 3, "unknown option -1"},
      {{"program", "set", "ZIP", "OFFSET", "x"}, 1, "OFFSET takes a number"},
      {{"echolist", "set", "C:\\VLVR\\LISTS\\LOCAL.NA", "FORWARD", "yes"}, 1, "FORWARD takes on or off"},
      {{"node", "set", "2:250/100", "ROUTE_TO", "nowhere"}, 1, ""},
  };
  for (const auto& c : cases) {
    write_file(cfg, sample);
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    const run_result r = run(c.args);
    EXPECT_EQ(r.status, c.status) << shown << r.err;
    EXPECT_EQ(r.err.find("Kelpmail Configuration"), std::string::npos) << shown << r.err;
    EXPECT_NE((r.status == 0 ? r.out : r.err).find(c.said), std::string::npos) << shown << r.out << r.err;
    if (c.status == 3) {
      EXPECT_NE(r.err.find("usage: kelpset"), std::string::npos) << shown << r.err;
      EXPECT_EQ(r.out, "") << shown;
    }
    if (c.status != 0) {
      EXPECT_EQ(read_file(cfg), sample) << shown;
    }
  }
}

// The editor's line as it always was: a further word after the file is
// ignored when a sysop starts kelpset on a terminal (without one it is a
// usage error, above).
TEST_F(CommandLine, AFurtherWordOnATerminalStillOpensTheEditor) {
  terminal_session editor(kelpset_options({cfg, "extra"}));
  EXPECT_TRUE(wait_main_menu(editor)) << editor.screen_text();
}

// Nodes of a file without programs, which no USEPACKER line names, are
// listed with none; fed back, they stay as they are.
const char* const no_programs_file = "HOLD 1:1/1\r\nPKTPWD 1:1/2 PW\r\n";

TEST_F(CommandLine, AListingFedBackAsABatchChangesNoByte) {
  for (const std::string& text : {sample, std::string(odd_file), std::string(no_programs_file)}) {
    write_file(cfg, text);
    const std::string batch = batch_of_listings(cfg);
    const timespec when = mtime_of(cfg);
    usleep(20000);
    const run_result r = run({"batch"}, batch);
    EXPECT_EQ(r.status, 0) << r.err << batch;
    expect_unchanged_since(text, when);
    EXPECT_FALSE(std::filesystem::exists(dir / "KELPMAIL.BAK"));
  }
}

// kelpset A node | sed 's/^/node put /' | kelpset B batch, for every table.
TEST_F(CommandLine, AListingCopiesTheRecordsToAnotherFile) {
  for (const std::string& text : {sample, std::string(odd_file)}) {
    write_file(cfg, text);
    const std::string copy = dir / "COPY.CFG";
    write_file(copy, "; another system\r\n");
    const run_result r = kelpset(dir, {copy, "batch"}, batch_of_listings(cfg));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(sorted_lines(listings(copy)), sorted_lines(listings(cfg)));
  }
}

// Without --show-passwords a listing hides the passwords; fed back, it is
// refused rather than setting them to the mask.
TEST_F(CommandLine, AMaskedListingIsRefusedAsABatch) {
  const std::string batch = as_batch(run({"node"}).out, "node put");
  const run_result r = run({"batch"}, batch);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("list with --show-passwords"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(cfg), sample);
}

TEST_F(CommandLine, PutAddsOrChangesAndTwiceWritesNothing) {
  const std::vector<std::vector<std::string>> puts = {
      {"node", "put", "2:5020/77", "USEPACKER", "ARJ", "PKTPWD", "PW1", "HOLD", "on"},
      {"node", "put", "2:250/100", "HOLD", "on", "PKTTYPE", "2"},
      {"program", "put", "RAR", "OFFSET", "0", "ID", "526172", "PACK", "rar a", "UNPACK", "rar x"},
      {"program", "put", "zip", "PACK", "pkzip -a"},
      {"echolist", "put", "C:\\LISTS\\NEW.NA", "HUB", "2:250/1", "FLAGS", "X Y"},
      {"echolist", "put", "c:\\vlvr\\lists\\local.na", "FLAGS", "L"},
  };
  for (const auto& args : puts) {
    const run_result first = run(args);
    ASSERT_EQ(first.status, 0) << args[0] << " " << args[2] << " " << first.err;
    const std::string bytes = read_file(cfg);
    const timespec when = mtime_of(cfg);
    usleep(20000);
    const run_result again = run(args);
    EXPECT_EQ(again.status, 0) << again.err;
    expect_unchanged_since(bytes, when);
  }
  // put changed only the fields it named.
  EXPECT_EQ(run({"--show-passwords", "node", "2:250/100"}).out,
            "2:250/100 USEPACKER ZIP PKTTYPE 2 SEND_NOTIFY on HOLD on DIRECT off CRASH on PASSIVE off ROUTE_TO NONE "
            "PKTPWD SECRET AREAFIX NETPASS FLAGS 'A B'\n");
  EXPECT_EQ(run({"program", "ZIP"}).out, "ZIP OFFSET 0 ID 504B0304 PACK 'pkzip -a' UNPACK 'PKUNZIP -o'\n");
  EXPECT_EQ(run({"echolist", "C:\\VLVR\\LISTS\\LOCAL.NA"}).out, "'C:\\VLVR\\LISTS\\LOCAL.NA' HUB NONE FORWARD off FLAGS L\n");
  // add keeps its status: the record is there.
  EXPECT_EQ(run({"node", "add", "2:5020/77"}).status, 1);
  EXPECT_EQ(run({"program", "add", "RAR"}).status, 1);
}

TEST_F(CommandLine, DelOfAMissingRecordIsDoneWithMissingOk) {
  const std::vector<std::vector<std::string>> dels = {
      {"node", "del", "9:9/9"}, {"node", "del", "9:*"}, {"program", "del", "RAR"}, {"echolist", "del", "C:\\NO.NA"}};
  for (const auto& args : dels) {
    EXPECT_EQ(run(args).status, 1) << args[0] << " " << args[2];
    std::vector<std::string> ok = args;
    ok.emplace_back("--missing-ok");
    const run_result r = run(ok);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(cfg), sample);
  }
  // Before the command, and on a batch line.
  EXPECT_EQ(run({"--missing-ok", "node", "del", "9:9/9"}).status, 0);
  const run_result batch = run({"batch"}, "node del --missing-ok 9:9/9\nprogram del RAR --missing-ok\nset NOTIFY 7\n");
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(run({"get", "NOTIFY"}).out, "7\n");
  // A record that is there goes, as without it.
  ASSERT_EQ(run({"node", "del", "2:250/101", "--missing-ok"}).status, 0);
  EXPECT_EQ(run({"node", "2:250/101"}).status, 1);
}

TEST_F(CommandLine, UnsetClearsTheFieldsNamed) {
  ASSERT_EQ(run({"node", "unset", "2:250/100", "PKTPWD", "flags", "CRASH", "SEND_NOTIFY", "PKTTYPE"}).status, 0);
  EXPECT_EQ(run({"--show-passwords", "node", "2:250/100"}).out,
            "2:250/100 USEPACKER ZIP PKTTYPE 2+ SEND_NOTIFY off HOLD off DIRECT off CRASH off PASSIVE off ROUTE_TO NONE "
            "AREAFIX NETPASS\n");
  ASSERT_EQ(run({"echolist", "unset", "C:\\VLVR\\LISTS\\BACKBONE.NA", "PASSWORD", "FLAGS"}).status, 0);
  EXPECT_EQ(run({"echolist", "C:\\VLVR\\LISTS\\BACKBONE.NA"}).out,
            "'C:\\VLVR\\LISTS\\BACKBONE.NA' HUB 2:250/1 FORWARD off\n");
  EXPECT_EQ(run({"node", "unset", "2:250/100", "ADDRESS"}).status, 3);
  EXPECT_EQ(run({"echolist", "unset", "C:\\VLVR\\LISTS\\LOCAL.NA", "PATH"}).status, 3);
  EXPECT_EQ(run({"node", "unset", "2:250/100"}).status, 3);
}

// A - stands for a line of standard input only as a VALUE.
TEST_F(CommandLine, AddOfAMinusMakesNoRecordNamedMinus) {
  for (const char* table : {"echolist", "program"}) {
    const run_result r = run({table, "add", "-"}, "C:\\FROM\\STDIN.NA\n");
    EXPECT_EQ(r.status, 1) << table;
    EXPECT_NE(r.err.find("- names no record"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(cfg), sample);
  }
}

TEST_F(CommandLine, ABatchLineAShellWouldExpandIsRefusedByNumber) {
  const run_result r = run({"batch"}, "set NOTIFY 9\n# $PW is fine here\nnode set 2:250/100 PKTPWD $PW\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "kelpset: line 3: an unquoted $: quote it, or expand it before the batch");
  EXPECT_EQ(read_file(cfg), sample);
  const run_result quoted = run({"batch"}, "node set 2:250/100 PKTPWD '$PW'\nset INBOUND 'C:\\MAIL\\NEW\\'\n");
  EXPECT_EQ(quoted.status, 0) << quoted.err;
  EXPECT_EQ(run({"--show-passwords", "node", "2:250/100"}).out.find("PKTPWD '$PW'") != std::string::npos, true);
  EXPECT_EQ(run({"get", "INBOUND"}).out, "C:\\MAIL\\NEW\\\n");
}

TEST_F(CommandLine, ShowListsInTheWritersOrderAndChangedOnlyTheChanged) {
  const run_result all = run({"show"});
  ASSERT_EQ(all.status, 0);
  const char* const order[] = {"NOSWAP", "NOTIFY", "SECURE_ECHOMAIL", "STORE_SEENBY", "STORE_PATH",
                               "STORE_KLUDGE", "FUZZY_ZONE", "FLO_MAILER", "ELIST_ONLY", "CHECKMEM",
                               "AREAFILE", "LOGFILE", "LOG", "INBOUND", "SECURE_INBOUND",
                               "OUTBOUND", "ARCSIZE", "PKTSIZE"};
  std::vector<std::string> keywords;
  for (std::size_t at = 0; at < all.out.size(); at = all.out.find('\n', at) + 1)
    keywords.push_back(all.out.substr(at, all.out.find(' ', at) - at));
  EXPECT_EQ(keywords, std::vector<std::string>(std::begin(order), std::end(order))) << all.out;
  write_file(cfg, "NOTIFY 5\r\nLOG ALL\r\nPKTSIZE 256000\r\n");
  EXPECT_EQ(run({"show", "--changed"}).out, "NOTIFY 5\nLOG ALL\n");
  write_file(cfg, "");
  EXPECT_EQ(run({"show", "--changed"}).out, "");
}

// A table past what the tosser reads: refused, unless --force.
TEST_F(CommandLine, ANodePastTheTossersLimitNeedsForce) {
  std::string text;
  for (int i = 0; i < 1040; ++i) text += "HOLD 2:" + std::to_string(100 + i / 100) + "/" + std::to_string(i % 100 + 1) + "\r\n";
  write_file(cfg, text);
  const run_result refused = run({"node", "put", "3:1/1"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "kelpset: Past 1040 nodes the tosser will not read this file. (--force writes it all the same)\n");
  EXPECT_EQ(read_file(cfg), text);
  // A command that grows no table goes ahead.
  EXPECT_EQ(run({"node", "set", "2:100/1", "CRASH", "on"}).status, 0);
  const run_result forced = run({"--force", "node", "add", "3:1/1"});
  EXPECT_EQ(forced.status, 0);
  EXPECT_EQ(forced.err, "kelpset: Past 1040 nodes the tosser will not read this file.\n");
  EXPECT_NE(read_file(cfg).find("3:1/1"), std::string::npos);
}

}  // namespace
}  // namespace e2e
