// Files the reader accepts in forms the menus never write, each in the
// fewest lines that showed a command changing more than it was asked to:
// the real binary on real files, the bytes read back. Each command keeps
// the file's meaning and its other lines, or is refused with the reason and
// writes nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "commands/word_split.h"
#include "tests/support/command_run.h"
#include "tests/support/scratch_files.h"

namespace e2e {
namespace {

// kelpset on dir/K.CFG with these arguments, without a terminal.
run_result kelpset(const scratch_dir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> line{dir / "K.CFG"};
  line.insert(line.end(), args.begin(), args.end());
  return run_kelpset(dir, line);
}

// The file after the commands, each run on its own.
std::string after_each(const std::string& file, const std::vector<std::vector<std::string>>& commands) {
  scratch_dir dir;
  write_file(dir / "K.CFG", file);
  for (const auto& args : commands) {
    const run_result r = kelpset(dir, args);
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
  }
  return read_file(dir / "K.CFG");
}

// The file after the same commands as one batch.
std::string after_batch(const std::string& file, const std::vector<std::vector<std::string>>& commands) {
  scratch_dir dir;
  write_file(dir / "K.CFG", file);
  std::string batch;
  for (const auto& args : commands) {
    for (const std::string& word : args) batch += shell_quoted(word) + " ";
    batch += "\n";
  }
  write_file(dir / "batch", batch);
  const run_result r = kelpset(dir, {"batch", dir / "batch"});
  EXPECT_EQ(r.status, 0) << r.err;
  return read_file(dir / "K.CFG");
}

// A file with CR-only line ends, which the reader takes as one line in
// pieces of 255: HOLD at the start of the second piece names 1:1/2.
std::string cr_only_file() {
  std::string first = "; a comment that fills the first piece ";
  first.resize(254, 'x');
  first += '\r';
  std::string rest = "HOLD 1:1/1 1:1/2\r; second comment\rPKTPWD 1:1/3 PW\r";
  for (int i = 0; i < 40; ++i) rest += "; more text here ";
  return first + rest + "\r";
}

const std::string open_block_file = "; note\nFOO bar\nHOLD 1:1/1\nPACKER ZIP 0 1\n";

struct shrunk_case {
  const char* name;
  std::function<void()> check;
};

void expect_after(const std::string& file, const std::vector<std::string>& args, const std::string& expected) {
  scratch_dir dir;
  write_file(dir / "K.CFG", file);
  const run_result r = kelpset(dir, args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir / "K.CFG"), expected);
}

void expect_refused(const std::string& file, const std::vector<std::string>& args, const std::string& reason) {
  scratch_dir dir;
  write_file(dir / "K.CFG", file);
  const run_result r = kelpset(dir, args);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
  EXPECT_EQ(read_file(dir / "K.CFG"), file);
}

std::string node_listing(const std::string& file) {
  scratch_dir dir;
  write_file(dir / "K.CFG", file);
  return kelpset(dir, {"node"}).out;
}

const shrunk_case cases[] = {
    {"a_form_feed_between_addresses",
     [] { expect_after("HOLD 1:1/1\f1:1/2\r\n", {"node", "del", "1:1/1"}, "HOLD 1:1/2\r\n"); }},
    {"none_where_no_program_exists",
     [] { expect_after("HOLD 1:1/1\r\n", {"node", "set", "1:1/1", "USEPACKER", "NONE"}, "HOLD 1:1/1\r\n"); }},
    {"a_first_program_added",
     [] {
       // A node that showed none keeps none; one command at a time and one batch agree.
       const std::string added = after_each("HOLD 1:1/1\r\n", {{"program", "add", "ZIP"}});
       EXPECT_EQ(added, "HOLD 1:1/1\r\nPACKER ZIP 0 \r\n  PACK \r\n  UNPACK \r\nEND\r\nUSEPACKER  NONE 1:1/1\r\n");
       EXPECT_NE(node_listing(added).find("1:1/1 USEPACKER NONE"), std::string::npos) << node_listing(added);
       const std::string file = "PACKER ZIP 0 1\r\nEND\r\nHOLD 1:1/1\r\n";
       const std::vector<std::vector<std::string>> commands = {{"program", "del", "ZIP"}, {"program", "add", "ARJ"}};
       const std::string each = after_each(file, commands);
       EXPECT_EQ(each, after_batch(file, commands));
       EXPECT_NE(node_listing(each).find("1:1/1 USEPACKER NONE"), std::string::npos) << node_listing(each);
     }},
    {"a_file_that_ends_inside_a_packer_block",
     [] {
       const std::string kept = "; note\nFOO bar\nHOLD 1:1/1\nPACKER ZIP 0 1\n";
       expect_after(open_block_file, {"node", "add", "2:2/2"}, kept + "END\nUSEPACKER  ZIP 2:2/2\n");
       expect_after(open_block_file, {"program", "add", "ARJ"}, kept + "END\nPACKER ARJ 0 \n  PACK \n  UNPACK \nEND\n");
       expect_after(open_block_file, {"node", "set", "1:1/1", "HOLD", "off"},
                    "; note\nFOO bar\nPACKER ZIP 0 1\nEND\nUSEPACKER  ZIP 1:1/1\n");
       expect_after(open_block_file, {"node", "set", "1:1/1", "AREAFIX", "PW"}, kept + "END\nAREAFIX    1:1/1 PW\n");
       expect_after(open_block_file, {"echolist", "add", "C:\\ONE.NA"}, kept + "END\nECHOLIST   C:\\ONE.NA\n");
       // A PACK line the block lacks goes inside it, before its END.
       expect_after(open_block_file, {"program", "set", "ZIP", "PACK", "pkzip"}, kept + "  PACK pkzip\n");
     }},
    {"wildcard_records_that_cover_the_same_nodes",
     [] {
       const std::string file = "HOLD 2:ALL/7\r\nCRASH 2:ALL\r\nUSEPACKER NONE 2:ALL/7\r\n";
       const std::string off = after_each(file, {{"node", "set", "2:ALL/7.*", "HOLD", "off"}});
       EXPECT_EQ(node_listing(off).find("2:ALL/7 "), 0u) << node_listing(off);
       EXPECT_EQ(after_each(off, {{"node", "set", "2:ALL/7.*", "HOLD", "on"}}), file);
     }},
    {"a_program_name_a_usepacker_line_cannot_say",
     [] {
       expect_refused("PACKER ZIP 0 1\r\nEND\r\nPACKER ZIPX 0 2\r\nEND\r\nHOLD 1:1/1\r\n",
                      {"node", "set", "1:1/1", "USEPACKER", "ZIPX"}, "read as program ZIP");
       expect_refused("PACKER NONE 0 1\r\nEND\r\nHOLD 1:1/1\r\nUSEPACKER NONE 1:1/1\r\n",
                      {"node", "set", "1:1/1", "USEPACKER", "NONE"}, "read as program NONE");
     }},
    {"a_program_deleted_then_a_node_added",
     [] {
       const std::string file = "PACKER PAK 0 2\r\nEND\r\nHOLD 1:1/1\r\n";
       const std::vector<std::vector<std::string>> commands = {
           {"program", "del", "PAK"}, {"node", "add", "3:3/3", "PASSIVE", "on", "AREAFIX", "X1"}};
       EXPECT_EQ(after_each(file, commands), after_batch(file, commands));
     }},
    {"cr_only_line_ends",
     [] {
       const std::string file = cr_only_file();
       std::string blanked = file;
       blanked.replace(blanked.find("1:1/2"), 5, "     ");
       const std::string saved = after_each(file, {{"node", "set", "1:1/2", "HOLD", "off"}});
       EXPECT_EQ(saved.substr(0, file.size()), blanked);
       EXPECT_EQ(saved.substr(file.size()), "\r\nUSEPACKER  NONE 1:1/2\r\n");
     }},
};

class ShrunkCase : public testing::TestWithParam<shrunk_case> {};

TEST_P(ShrunkCase, KeepsTheFilesMeaningAndItsOtherLines) { GetParam().check(); }

INSTANTIATE_TEST_SUITE_P(Commands, ShrunkCase, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<shrunk_case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
