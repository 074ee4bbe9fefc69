// Hostile values through every door of the scripting commands (the
// argument, a VALUE of - read from standard input, a batch line), for every
// kind of field: each is kept exactly or refused, and a refusal leaves the
// file as it was. And a command run twice writes nothing the second time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/word_split.h"
#include "config/config.h"
#include "config/edit/record_edits.h"
#include "config/read/settings_of_text.h"
#include "config/write/patch.h"
#include "tests/support/command_run.h"
#include "tests/support/scratch_files.h"

namespace e2e {
namespace {

run_result kelpset(const scratch_dir& dir, const std::vector<std::string>& args, const std::string& input = "") {
  return run_kelpset(dir, args, input);
}

// A file with what a whole rewrite would lose: a comment, FAST_OPEN, LF
// line ends and an order of its own.
const std::string fixture =
    "; kept as written\n"
    "FAST_OPEN\n"
    "ROUTE_TO 1:2/1 1:2/3\n"
    "NOTIFY 1\n"
    "AREAFILE C:\\AREAS.BBS\n"
    "PACKER ZIP 0 504B0304\n"
    "  PACK PKZIP -a\n"
    "  UNPACK PKUNZIP -o\n"
    "END\n"
    "USEPACKER ZIP 1:2/3\n"
    "PKTPWD 1:2/3 SECRET\n";

// The node the commands change, found by its address.
const nodecfg& node_changed(const tosser_config& cfg) {
  for (const nodecfg& node : cfg.nodecfgs)
    if (node.addr == fido_addr{1, 2, 3, 0}) return node;
  throw std::runtime_error("node 1:2/3 is gone");
}

// One kind of field: the command words before its VALUE, and what the
// file read back holds in it.
struct field_kind {
  const char* name;
  std::vector<std::string> command;
  std::string (*held)(const tosser_config& cfg);
  std::size_t most;  // the reader's length (0: a number or an address)
};

const field_kind kinds[] = {
    {"Path", {"set", "AREAFILE"}, [](const tosser_config& c) { return std::string(c.areafile); }, 80},
    {"Password", {"node", "set", "1:2/3", "PKTPWD"}, [](const tosser_config& c) { return std::string(node_changed(c).pktpwd); }, 8},
    {"CommandLine", {"program", "set", "ZIP", "PACK"}, [](const tosser_config& c) { return std::string(c.arcdefs.at(0).pack); }, 80},
    {"Name", {"program", "set", "ZIP", "NAME"}, [](const tosser_config& c) { return std::string(c.arcdefs.at(0).name); }, 25},
    {"Address", {"node", "set", "1:2/3", "ROUTE_TO"},
     [](const tosser_config& c) { return std::string(format_addr(node_changed(c).route)); }, 0},
    {"Number", {"set", "NOTIFY"}, [](const tosser_config& c) { return std::to_string(c.notify); }, 0},
};

// How a value reaches the command.
enum class door { argument, standard_input, batch };
const door doors[] = {door::argument, door::standard_input, door::batch};
const char* door_name(door d) {
  switch (d) {
    case door::argument: return "argument";
    case door::standard_input: return "standard input";
    case door::batch: return "batch";
  }
  return "";
}

// A value, or what a kind makes of it; kept says whether text kinds keep it.
struct hostile_value {
  const char* name;
  std::function<std::string(const field_kind&)> value;
  bool kept_by_text;  // paths, passwords, command lines and names keep it exactly
};

std::string letters(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

// What a kind takes as an ordinary value, with `inside` in the middle.
std::string ordinary(const field_kind& kind, const std::string& inside) {
  const std::string name = kind.name;
  if (name == "Address") return "1:2/" + inside + "9";
  if (name == "Number") return "1" + inside + "7";
  if (name == "Path") return "C:\\" + inside + "X.BBS";
  if (name == "CommandLine") return "PKZIP " + inside + "-x";
  return "P" + inside + "W";
}

const std::vector<hostile_value> values = {
    {"newline", [](const field_kind& k) { return ordinary(k, "\nLOG 0\n"); }, false},
    {"carriage return", [](const field_kind& k) { return ordinary(k, "\r"); }, false},
    {"escape", [](const field_kind& k) { return ordinary(k, "\x1b[2J"); }, false},
    {"bell", [](const field_kind& k) { return ordinary(k, "\a"); }, false},
    {"NUL", [](const field_kind& k) { return ordinary(k, std::string(1, '\0')); }, false},
    {"DEL 0x7F", [](const field_kind& k) { return ordinary(k, "\x7f"); }, false},
    {"byte above 127", [](const field_kind& k) { return ordinary(k, "\x82"); }, true},
    {"at the reader's length", [](const field_kind& k) { return k.most ? letters(k.most) : ""; }, true},
    {"one past the reader's length", [](const field_kind& k) { return k.most ? letters(k.most + 1) : "65536"; }, false},
    {"empty", [](const field_kind&) { return std::string(); }, false},
};

class HostileValues : public testing::TestWithParam<field_kind> {
 protected:
  void SetUp() override { write_file(cfg, fixture); }

  // The command through the door; false when the door cannot carry the
  // value (no argument holds a NUL, no line a line end).
  bool run(door d, const std::string& value, run_result& result) {
    std::vector<std::string> args = {cfg};
    std::string input;
    switch (d) {
      case door::argument:
        if (value.find('\0') != std::string::npos) return false;
        args.insert(args.end(), GetParam().command.begin(), GetParam().command.end());
        args.push_back(value);
        break;
      case door::standard_input:
        if (value.find('\n') != std::string::npos) return false;
        args.insert(args.end(), GetParam().command.begin(), GetParam().command.end());
        args.push_back("-");
        input = value + "\n";
        break;
      case door::batch: {
        if (value.find('\n') != std::string::npos) return false;
        args.push_back("batch");
        for (const std::string& word : GetParam().command) input += word + " ";
        input += "'" + value + "'\n";
        break;
      }
    }
    result = kelpset(dir, args, input);
    return true;
  }

  scratch_dir dir;
  std::string cfg = dir / "KELPMAIL.CFG";
};

// A text kind keeps a byte above 127 and a value of the reader's length
// exactly; a number or an address keeps neither; nobody keeps the rest.
TEST_P(HostileValues, AreKeptExactlyOrRefusedWithTheFileAsItWas) {
  const field_kind& kind = GetParam();
  const bool text_kind = kind.most != 0;
  for (const hostile_value& v : values) {
    const std::string value = v.value(kind);
    if (std::string(v.name) == "at the reader's length" && !text_kind) continue;
    for (const door d : doors) {
      SCOPED_TRACE(std::string(v.name) + " through the " + door_name(d));
      write_file(cfg, fixture);
      std::filesystem::remove(dir / "KELPMAIL.BAK");
      run_result result{};
      if (!run(d, value, result)) continue;
      if (v.kept_by_text && text_kind) {
        ASSERT_EQ(result.status, COMMAND_DONE) << result.err;
        EXPECT_EQ(kind.held(settings_of_text(read_file(cfg))), value);
        // Only the line of the value changed: the comment and FAST_OPEN stay.
        EXPECT_EQ(read_file(cfg).rfind("; kept as written\nFAST_OPEN\n", 0), 0u) << read_file(cfg);
        continue;
      }
      // A bad number answers as the grammar's usage error; every text value is refused.
      if (kind.name == std::string("Number"))
        EXPECT_TRUE(result.status == COMMAND_REFUSED || result.status == COMMAND_USAGE) << result.status;
      else
        EXPECT_EQ(result.status, COMMAND_REFUSED) << result.err;
      EXPECT_NE(result.err, "");
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(read_file(cfg), fixture);
      EXPECT_FALSE(std::filesystem::exists(dir / "KELPMAIL.BAK"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFieldKind, HostileValues, testing::ValuesIn(kinds),
                         [](const testing::TestParamInfo<field_kind>& info) { return std::string(info.param.name); });

// The refusal names the field and the length as the reader counts it.
TEST(HostileValueMessages, NameTheFieldAndTheReadersLength) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, fixture);
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string message;
  } cases[] = {
      {{"set", "AREAFILE", letters(100)}, "", "AREAFILE: the file keeps at most 80 characters, not 100."},
      {{"set", "INBOUND", letters(81)}, "", "INBOUND: the file keeps at most 80 characters, not 81."},
      {{"node", "set", "1:2/3", "PKTPWD", "A\nLOG 0"}, "", "PKTPWD password cannot hold a control character (byte 0x0A)."},
      {{"node", "set", "1:2/3", "ROUTE_TO", "-"}, std::string("1:2/4\0", 6) + "\n",
       "ROUTE_TO address cannot hold a control character (byte 0x00)."},
      {{"program", "set", "ZIP", "UNPACK", "PKUNZIP -o\nEND\nINBOUND C:\\EVIL\\"}, "",
       "UNPACK command cannot hold a control character (byte 0x0A)."},
      {{"node", "set", "1:2/3", "PKTPWD", ""}, "", "an empty VALUE for PKTPWD is refused"},
      {{"node", "set", "1:2/3", "PKTPWD", "-"}, std::string(5000, 'A') + "\n",
       "a VALUE read from standard input is at most 4096 bytes"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {cfg};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const run_result result = kelpset(dir, args, c.input);
    EXPECT_EQ(result.status, COMMAND_REFUSED) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(read_file(cfg), fixture);
  }
}

// A VALUE of - is read up to its limit and no further: a line of 100 MB is
// refused without being read into memory, and one of 4096 bytes is taken.
TEST(HostileValueMessages, AStandardInputValueIsReadUpToItsLimit) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, fixture);
  const std::string huge = dir / "huge";
  {
    std::FILE* f = std::fopen(huge.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string block(1 << 20, 'A');
    for (int i = 0; i < 100; ++i) std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);
  }
  const std::string line = "env -u TERM " + shell_quoted(KELPSET_BINARY) + " " + shell_quoted(cfg) +
                           " node set 1:2/3 PKTPWD - <" + shell_quoted(huge) + " 2>/dev/null";
  const int status = std::system(line.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), COMMAND_REFUSED);
  EXPECT_EQ(read_file(cfg), fixture);
  // Of the reader's length in a field that keeps 80 characters: 4096 is
  // accepted from standard input, and then refused by the field.
  const run_result at_limit = kelpset(dir, {cfg, "set", "AREAFILE", "-"}, std::string(4096, 'A') + "\r\n");
  EXPECT_EQ(at_limit.status, COMMAND_REFUSED);
  EXPECT_NE(at_limit.err.find("not 4096"), std::string::npos) << at_limit.err;
}

// The same command twice: the second run writes nothing, makes no backup
// and leaves the modification time; also for a directory given without the
// final backslash the reader adds, and a node given the program it uses.
class RunTwice : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(RunTwice, TheSecondRunLeavesBytesTimeAndBackup) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  const std::string bak = dir / "KELPMAIL.BAK";
  write_file(cfg, fixture + "INBOUND C:\\MAIL\\IN\\\n");
  std::vector<std::string> args = {cfg};
  args.insert(args.end(), GetParam().begin(), GetParam().end());
  const run_result first = kelpset(dir, args, "");
  ASSERT_EQ(first.status, COMMAND_DONE) << first.err;
  const std::string saved = read_file(cfg);
  const bool backed_up = std::filesystem::exists(bak);
  const std::string backup = backed_up ? read_file(bak) : "";
  const timespec when = mtime_of(cfg), bak_when = mtime_of(bak);
  usleep(20000);
  const run_result again = kelpset(dir, args, "");
  ASSERT_EQ(again.status, COMMAND_DONE) << again.err;
  EXPECT_EQ(read_file(cfg), saved);
  EXPECT_EQ(mtime_of(cfg).tv_sec, when.tv_sec);
  EXPECT_EQ(mtime_of(cfg).tv_nsec, when.tv_nsec);
  EXPECT_EQ(std::filesystem::exists(bak), backed_up);
  if (backed_up) {
    EXPECT_EQ(read_file(bak), backup);
    EXPECT_EQ(mtime_of(bak).tv_nsec, bak_when.tv_nsec);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RunTwice,
    testing::Values(std::vector<std::string>{"set", "INBOUND", "C:\\MAIL\\IN"},
                    std::vector<std::string>{"set", "INBOUND", "C:\\MAIL\\NEW"},
                    std::vector<std::string>{"set", "NOTIFY", "5", "AREAFILE", "D:\\AREAS.BBS"},
                    std::vector<std::string>{"node", "set", "1:2/3", "PKTPWD", "NEW", "HOLD", "on"},
                    std::vector<std::string>{"node", "set", "1:2/3", "USEPACKER", "ZIP"},
                    std::vector<std::string>{"program", "set", "ZIP", "PACK", "PKZIP -ex"}),
    [](const testing::TestParamInfo<std::vector<std::string>>& info) {
      std::string name;
      for (const std::string& word : info.param)
        for (char c : word)
          if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

// A directory given without its final backslash where the file has it: the
// first run already writes nothing, since the reader adds the backslash; in
// a file of the writer's own form too.
TEST(RunTwice, ADirectoryWithoutItsBackslashIsNoChange) {
  for (const std::string& text : {fixture + "INBOUND C:\\MAIL\\IN\\\n", std::string("INBOUND C:\\MAIL\\IN\\\r\n")}) {
    SCOPED_TRACE(text);
    scratch_dir dir;
    const std::string cfg = dir / "KELPMAIL.CFG";
    write_file(cfg, text);
    const timespec when = mtime_of(cfg);
    usleep(20000);
    for (const char* option : {"--dry-run", "--diff"}) {
      const run_result result = kelpset(dir, {cfg, option, "set", "INBOUND", "C:\\MAIL\\IN"}, "");
      EXPECT_EQ(result.status, COMMAND_DONE) << result.err;
      EXPECT_EQ(result.out, "No changes\n");
    }
    EXPECT_EQ(kelpset(dir, {cfg, "set", "INBOUND", "C:\\MAIL\\IN"}, "").status, COMMAND_DONE);
    EXPECT_EQ(read_file(cfg), text);
    EXPECT_EQ(mtime_of(cfg).tv_nsec, when.tv_nsec);
    EXPECT_FALSE(std::filesystem::exists(dir / "KELPMAIL.BAK"));
  }
}

// A file whose last PACKER block has no END: a new node's lines would go
// inside the block. The command writes nothing, never the file in full.
// The patch keeps every form the menus and commands can reach, so a text
// that would lose a setting is made by hand: the record holds a node the
// text does not name.
TEST(NeverInFull, ATextThatWouldNotReadBackNamesWhatItWouldLose) {
  const std::string text = "; a comment\nFOO unknown\nPACKER ZIP 0 1\nEND\n";
  tosser_cfg = settings_of_text(text);
  ASSERT_EQ(insert_new_record(node_records(), 0, "1:1/1"), "");
  const std::string lost = settings_lost({.text = text, .in_full = false, .read_back = false});
  EXPECT_NE(lost.find("node 1:1/1"), std::string::npos) << lost;
  EXPECT_EQ(settings_lost({.text = text, .in_full = false, .read_back = true}), "");
  reset_tosser_cfg();
}

}  // namespace
}  // namespace e2e
