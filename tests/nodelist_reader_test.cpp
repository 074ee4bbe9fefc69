// The nodelist reader: each kind of line, the addresses the lines give, the
// fields of an entry, a small hand-made nodelist and point list, and where
// a path given leads (a file, a directory's newest NODELIST.nnn, a packed one).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "nodelist/nodelist.h"
#include "tests/support/library_state.h"
#include "tests/support/scratch_files.h"

namespace {

// Exercises the nodelist library in-process. read_nodelist_text is fed strings, and the resulting
// entries' addresses, statuses, fields and bad-line count are checked. internet_host and
// holds_as_text are tried on their own. The file side is driven through nodelist_file_of, the
// global nodelist_paths and loaded_nodelists. loaded_nodelists keeps and returns the same set on
// later calls, so NodelistFiles calls reset_library_state before each test so that its paths are
// read afresh.
std::string fixture(const char* name) { return std::string(KELPSET_SOURCE_DIR) + "/tests/data/" + name; }

// One table row: name becomes the test's name suffix, so it may hold only letters, digits and
// underscores. bad is the number of lines the reader rejected.
struct line_case {
  const char* name;
  std::string text;  // the file's text
  std::vector<std::string> addresses;  // the entries, in order
  std::size_t bad;
};

// Prints just the name, so a failure report does not dump the whole text.
void PrintTo(const line_case& c, std::ostream* os) { *os << c.name; }

class NodelistLines : public testing::TestWithParam<line_case> {};

TEST_P(NodelistLines, GiveTheirEntriesAndCountBadLines) {
  const line_case& c = GetParam();
  const nodelist_file file = read_nodelist_text(c.text);
  std::vector<std::string> got;
  // written_addr gives the address as text, so a list of strings can be compared.
  for (const nodelist_entry& e : file.entries) got.emplace_back(written_addr(e.addr));
  EXPECT_EQ(got, c.addresses);
  EXPECT_EQ(file.bad_lines, c.bad);
}

// The usual prefix for the cases: the zone line gives 2:2/0, and the host line opens net 250 as
// 2:250/0 for the node lines after it.
const std::string zone2 = "Zone,2,Europe,Amsterdam,Coord,-Unpublished-,300,CM\r\n";
const std::string host250 = "Host,250,Net,Berlin,Host,-Unpublished-,300,\r\n";
// Put in a name field, these 160 characters push the line past the reader's limit.
const std::string long_name(160, 'x');

INSTANTIATE_TEST_SUITE_P(
    Reader, NodelistLines,
    testing::Values(
        line_case{"Zone", zone2, {"2:2/0"}, 0},
        line_case{"RegionIsANetOfTheZone", zone2 + "Region,24,R,L,S,P,300,\r\n", {"2:2/0", "2:24/0"}, 0},
        line_case{"HostIsANet", zone2 + host250, {"2:2/0", "2:250/0"}, 0},
        line_case{"HubAndPlainLinesAreNodesOfTheNet",
                  zone2 + host250 + "Hub,1,H,L,S,P,300,\r\n,100,N,L,S,P,300,\r\n", {"2:2/0", "2:250/0", "2:250/1", "2:250/100"}, 0},
        line_case{"PvtHoldDown", zone2 + host250 + "Pvt,2,N,L,S,P,300,\r\nHold,3,N,L,S,P,300,\r\nDown,4,N,L,S,P,300,\r\n",
                  {"2:2/0", "2:250/0", "2:250/2", "2:250/3", "2:250/4"}, 0},
        line_case{"KeywordsInAnyCase", "ZONE,2,E,A,C,P,300,\r\nhost,5,N,B,H,P,300,\r\n", {"2:2/0", "2:5/0"}, 0},
        line_case{"PointLinesFollowTheirNode", zone2 + host250 + ",100,N,L,S,P,300,\r\nPoint,7,P,L,S,P,300,\r\n",
                  {"2:2/0", "2:250/0", "2:250/100", "2:250/100.7"}, 0},
        line_case{"PointListUnderBoss",
                  "Boss,2:250/102\n,2,P,L,S,P,300,\nDown,3,P,L,S,P,300,\nBoss,2:251/1\nPoint,9,P,L,S,P,300,\n",
                  {"2:250/102.2", "2:250/102.3", "2:251/1.9"}, 0},
        line_case{"CommentsAndTheCrcHeaderAreSkipped",
                  ";A FidoNet Nodelist for Friday, December 11, 2026 -- Day number 345 : 23456\r\n;S x\r\n;\r\n" + zone2,
                  {"2:2/0"}, 0},
        line_case{"BlankLinesAreSkipped", "\r\n" + zone2 + "\r\n", {"2:2/0"}, 0},
        line_case{"LfLinesAsCrLf", "Zone,2,E,A,C,P,300,\nHost,250,N,B,H,P,300,\n,1,N,L,S,P,300,", {"2:2/0", "2:250/0", "2:250/1"}, 0},
        line_case{"CtrlZEndsTheFile", zone2 + "\x1A" + host250, {"2:2/0"}, 0},
        line_case{"UnderscoresAndFlagsNeedNoSpecialCare", zone2 + host250 + ",1,A_B,C_D,E_F,P,300,CM,IBN:x.example\r\n",
                  {"2:2/0", "2:250/0", "2:250/1"}, 0},
        line_case{"SegmentWithoutAZoneHasZoneZero", host250 + ",1,N,L,S,P,300,\r\n", {"0:250/0", "0:250/1"}, 0},
        line_case{"TooFewFields", zone2 + host250 + ",1,N,L,S,P\r\n", {"2:2/0", "2:250/0"}, 1},
        line_case{"NotANumber", zone2 + host250 + ",1x,N,L,S,P,300,\r\n,,N,L,S,P,300,\r\n,65535,N,L,S,P,300,\r\n",
                  {"2:2/0", "2:250/0"}, 3},
        line_case{"UnknownKeyword", zone2 + "Node,1,N,L,S,P,300,\r\n", {"2:2/0"}, 1},
        line_case{"NulByte", zone2 + host250 + std::string(",1,N\0,L,S,P,300,\r\n", 18), {"2:2/0", "2:250/0"}, 1},
        line_case{"LinePast157Characters", zone2 + host250 + ",1," + long_name + ",L,S,P,300,\r\n", {"2:2/0", "2:250/0"}, 1},
        line_case{"NodeBeforeAnyNet", ",1,N,L,S,P,300,\r\nPoint,1,P,L,S,P,300,\r\n" + zone2, {"2:2/0"}, 2},
        line_case{"BadBoss", "Boss,2:250\n,1,P,L,S,P,300,\n", {}, 2},
        line_case{"BossWithoutItsAddress", "Boss\nBoss,\n", {}, 2}),
    [](const testing::TestParamInfo<line_case>& info) { return std::string(info.param.name); });

TEST(NodelistReader, ALineOf157CharactersIsRead) {
  std::string line = ",1,N,L,S,P,300,";
  // Pads the line to exactly nodelist_line_most characters, CR LF not counted, so the limit itself
  // is shown to be accepted.
  line += std::string(nodelist_line_most - line.size(), 'F');
  const nodelist_file file = read_nodelist_text(zone2 + host250 + line + "\r\n");
  EXPECT_EQ(file.entries.size(), 3u);
  EXPECT_EQ(file.bad_lines, 0u);
}

TEST(NodelistReader, AnEntryHasItsFieldsWithBlanksForUnderscoresAndItsFlagsAsAList) {
  // Underscores become blanks in name, location and sysop, while the phone keeps its hyphens.
  // entry_line returns the stored line as written, without CR LF.
  const nodelist_file file = read_nodelist_text(zone2 + host250 + "Hub,1,Kelp_Hub,Ber_lin,Hub_Sysop,49-30-1,9600,CM,XA,IBN:hub.example\r\n");
  ASSERT_EQ(file.entries.size(), 3u);
  const nodelist_entry& hub = file.entries[2];
  EXPECT_EQ(hub.status, nodelist_status::hub);
  EXPECT_EQ(entry_line(file, hub), "Hub,1,Kelp_Hub,Ber_lin,Hub_Sysop,49-30-1,9600,CM,XA,IBN:hub.example");
  const nodelist_fields f = entry_fields(file, hub);
  EXPECT_EQ(f.name, "Kelp Hub");
  EXPECT_EQ(f.location, "Ber lin");
  EXPECT_EQ(f.sysop, "Hub Sysop");
  EXPECT_EQ(f.phone, "49-30-1");
  EXPECT_EQ(f.speed, "9600");
  // Flags are split at commas only, so IBN:hub.example stays whole.
  EXPECT_EQ(f.flags, (std::vector<std::string>{"CM", "XA", "IBN:hub.example"}));
}

TEST(NodelistReader, TheHostComesFromIbnOrIna) {
  EXPECT_EQ(internet_host({"CM", "IBN:bink.example"}), "bink.example");
  // An IBN value that is only digits gives no host, so INA wins. A bare IBN gives nothing, and one
  // with host:port keeps both parts.
  EXPECT_EQ(internet_host({"IBN:bink.example:24555"}), "bink.example:24555");
  EXPECT_EQ(internet_host({"IBN:24555", "INA:ina.example"}), "ina.example");
  EXPECT_EQ(internet_host({"INA:ina.example", "IBN"}), "ina.example");
  EXPECT_EQ(internet_host({"IBN", "CM"}), "");
}

TEST(NodelistReader, TextIsMatchedWithoutRegardToCaseAndUnderscoresAsBlanks) {
  // Both sides fold case and treat _ as a blank before the substring test. "kelpy" is longer than
  // "Kelp", so it cannot match.
  EXPECT_TRUE(holds_as_text("Kelp_Uplink", "kelp up"));
  EXPECT_TRUE(holds_as_text("Kelp Uplink", "P_UP"));
  EXPECT_FALSE(holds_as_text("Kelp", "kelpy"));
}

// The hand-made nodelist: two zones, a region, hosts, hubs, Pvt, Hold and
// Down nodes; CR LF lines, a CRC header comment and ^Z at its end.
TEST(NodelistFixture, GivesEveryEntryItsAddressAndStatus) {
  const nodelist_file file = read_nodelist_text(e2e::read_file(fixture("NODELIST.345")));
  std::vector<std::string> got;
  for (const nodelist_entry& e : file.entries)
    got.push_back(std::string(written_addr(e.addr)) + " " + status_keyword(e.status));
  EXPECT_EQ(got, (std::vector<std::string>{
                     "1:1/0 Zone", "1:100/0 Host", "1:100/1 ", "2:2/0 Zone", "2:24/0 Region", "2:250/0 Host",
                     "2:250/1 Hub", "2:250/100 ", "2:250/102 Pvt", "2:250/200 Hold", "2:250/300 Down",
                     "2:250/400 Hub", "2:250/401 ", "2:251/0 Host", "2:251/1 "}));
  EXPECT_EQ(file.bad_lines, 0u);
  EXPECT_FALSE(file.has_points);
  // Only the point list sets has_points; the second of its three entries is the Down point
  // 2:250/102.3.
  const nodelist_file points = read_nodelist_text(e2e::read_file(fixture("POINTS.LST")));
  ASSERT_EQ(points.entries.size(), 3u);
  EXPECT_TRUE(points.has_points);
  EXPECT_STREQ(written_addr(points.entries[1].addr), "2:250/102.3");
  EXPECT_EQ(points.entries[1].status, nodelist_status::down);
}

class NodelistFiles : public testing::Test {
 protected:
  void SetUp() override { reset_library_state(); }
  e2e::scratch_dir dir;
};

void set_mtime(const std::string& path, long seconds) {
  // Sets access and modification time to the given seconds, so the choice of the newest file does
  // not depend on the order of writing.
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST_F(NodelistFiles, ADirectoryGivesItsNewestNodelistByModificationTime) {
  e2e::write_file(dir / "NODELIST.338", zone2);
  e2e::write_file(dir / "nodelist.345", zone2 + host250);
  // NODELIST.TXT keeps its write time, far past 3000, yet is never picked, so it does not count as
  // a nodelist name. nodelist.345 in lower case does count.
  e2e::write_file(dir / "NODELIST.TXT", zone2);
  set_mtime(dir / "NODELIST.338", 2000);
  set_mtime(dir / "nodelist.345", 1000);
  std::string why;
  EXPECT_EQ(nodelist_file_of(dir.path(), why), dir / "NODELIST.338");
  set_mtime(dir / "nodelist.345", 3000);
  EXPECT_EQ(nodelist_file_of(dir.path(), why), dir / "nodelist.345");
}

TEST_F(NodelistFiles, APackedNodelistIsNotReadAndSaysSo) {
  e2e::write_file(dir / "NODELIST.338", zone2);
  e2e::write_file(dir / "NODELIST.Z45", "PK\x03\x04");
  set_mtime(dir / "NODELIST.338", 1000);
  set_mtime(dir / "NODELIST.Z45", 2000);
  std::string why;
  // The newer packed file makes the result empty with a reason, rather than falling back to the
  // older NODELIST.338.
  EXPECT_EQ(nodelist_file_of(dir.path(), why), "");
  EXPECT_NE(why.find("packed"), std::string::npos) << why;
  // A packed file given by another name is known by its first bytes.
  e2e::write_file(dir / "list.txt", std::string("PK\x03\x04rest", 8));
  // Its name marks nothing, so the packed file is known only once loaded_nodelists reads its first
  // bytes. It lands in failures, and no file is loaded.
  nodelist_paths = {dir / "list.txt"};
  const nodelist_set& set = loaded_nodelists();
  EXPECT_TRUE(set.files.empty());
  ASSERT_EQ(set.failures.size(), 1u);
  EXPECT_NE(set.failures[0].find("packed"), std::string::npos);
}

TEST_F(NodelistFiles, AreReadOnFirstUseAndLookedUpInTheOrderGiven) {
  nodelist_paths = {fixture("NODELIST.345"), dir / "missing"};
  // The missing second path becomes one failure while the fixture loads. link_trouble gives "" for
  // a listed node in good standing, or the text --check prints.
  EXPECT_TRUE(nodelist_known());
  const nodelist_set& set = loaded_nodelists();
  ASSERT_EQ(set.files.size(), 1u);
  EXPECT_EQ(set.failures.size(), 1u);
  EXPECT_EQ(link_trouble(set, parse_addr("2:250/100")), "");
  EXPECT_EQ(link_trouble(set, parse_addr("2:250/101")), "not in the nodelist");
  EXPECT_EQ(link_trouble(set, parse_addr("2:250/200")), "Hold in the nodelist");
  EXPECT_EQ(link_trouble(set, parse_addr("2:250/300")), "Down in the nodelist");
  // Without a point list, a point is its boss.
  EXPECT_EQ(link_trouble(set, parse_addr("2:250/102.1")), "");
  // The same object is returned, so the files are read once.
  EXPECT_EQ(&loaded_nodelists(), &set);
}

TEST_F(NodelistFiles, WithAPointListAPointIsLookedUpItself) {
  nodelist_paths = {fixture("NODELIST.345"), fixture("POINTS.LST")};
  const nodelist_set& set = loaded_nodelists();
  // Once POINTS.LST is loaded, 2:250/102.1 is not in it and no longer passes as its Pvt boss.
  EXPECT_EQ(link_trouble(set, parse_addr("2:250/102.1")), "not in the nodelist");
  EXPECT_EQ(link_trouble(set, parse_addr("2:250/102.2")), "");
  EXPECT_EQ(link_trouble(set, parse_addr("2:250/102.3")), "Down in the nodelist");
}

TEST_F(NodelistFiles, TheEnvironmentAddsPathsSeparatedByColons) {
  setenv("KELPSET_NODELIST", "/a/NODELIST.001::/b", 1);
  nodelist_paths = {"/given"};
  // The empty entry between the two colons is dropped, and the environment's paths go after those
  // already given.
  add_nodelist_paths_from_environment();
  unsetenv("KELPSET_NODELIST");
  EXPECT_EQ(nodelist_paths, (std::vector<std::string>{"/given", "/a/NODELIST.001", "/b"}));
}

}  // namespace
