// The nodelist as a sysop meets it, with the real binary: the nodelist
// command by mask and by name, text and JSON; node --json and node add;
// --check on the sample; F2 in tmux on a node and in the address box; and
// the editor's start with a nodelist given, unchanged on the wire.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/kelpset_e2e.h"
#include "tests/support/command_run.h"
#include "tests/support/scratch_files.h"
#include "tests/support/terminal_session.h"
#include "tests/support/tmux_session.h"

namespace e2e {
namespace {

std::string source(const char* path) { return std::string(KELPSET_SOURCE_DIR) + "/" + path; }
const std::string sample = source("examples/KELPMAIL.CFG");
const std::string nodelist = source("tests/data/NODELIST.345");
const std::string points = source("tests/data/POINTS.LST");

// kelpset with these arguments and no terminal; `env` (NAME=VALUE) is set for it.
run_result kelpset(const scratch_dir& dir, const std::vector<std::string>& args, const std::string& env = "") {
  // An empty env passes no extra variable rather than one empty NAME=VALUE entry; the third
  // argument to run_kelpset is always an empty string here.
  return run_kelpset(dir, args, "", env.empty() ? std::vector<std::string>{} : std::vector<std::string>{env});
}

// Gives each test a fresh scratch_dir, which every kelpset call takes and which holds whatever
// files the test writes.
class NodelistCommands : public testing::Test {
 protected:
  scratch_dir dir;
};

TEST_F(NodelistCommands, AMaskListsTheEntriesItMatchesOneLineEach) {
  // The mask takes every entry of net 250 in zone 2. Each line is address, status (- for a plain
  // node), name, location, sysop and the flags joined by commas, separated by tabs. 2:250/102 and
  // 2:250/300 have no flags, so their lines end in a bare tab. The sysop's non-ASCII bytes come
  // out as \x81 escapes in text, while the JSON test gets UTF-8.
  const run_result r = kelpset(dir, {"--nodelist", nodelist, "nodelist", "2:250/*"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "2:250/0\tHost\tKelp Net\tBerlin\tHost Sysop\tCM,IBN\n"
            "2:250/1\tHub\tKelp Hub\tBerlin\tHub Sysop\tCM,XA,IBN:hub.kelp.example\n"
            "2:250/100\t-\tKelp Uplink\tBerlin\tJ\\x81rgen M\\x81ller\tCM,XA,INA:uplink.example,IBN\n"
            "2:250/102\tPvt\tQuiet Boss\tBerlin\tPrivate Sysop\t\n"
            "2:250/200\tHold\tHeld System\tHamburg\tHold Sysop\tCM\n"
            "2:250/300\tDown\tGone System\tBremen\tDown Sysop\t\n"
            "2:250/400\tHub\tSecond Hub\tPotsdam\tSecond Hub Sysop\tCM,IBN:24555\n"
            "2:250/401\t-\tUnder Second Hub\tPotsdam\tLeaf Sysop\t\n");
  // An exact address, without a configuration file, from the environment.
  const run_result one = kelpset(dir, {"nodelist", "1:100/1"}, "KELPSET_NODELIST=/nowhere:" + nodelist);
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, "1:100/1\t-\tFirst Node\tSpringfield\tSysop One\tIBN\n");
  // The unreadable /nowhere path is reported on stderr, yet the next path in the colon list is
  // still read, so the status stays 0.
  EXPECT_NE(one.err.find("/nowhere"), std::string::npos) << one.err;
}

TEST_F(NodelistCommands, TextIsLookedForInNameLocationAndSysopAlone) {
  // "potsdam" in any case; underscores and blanks alike; not the phone's digits.
  const run_result r = kelpset(dir, {"--nodelist", nodelist, "nodelist", "POTSDAM"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Both Potsdam nodes match on location, and the output starts with the hub.
  EXPECT_EQ(r.out.find("2:250/400\t"), 0u) << r.out;
  EXPECT_NE(r.out.find("2:250/401\t"), std::string::npos) << r.out;
  // "second_hub sysop" matches the sysop Second Hub Sysop only because case is ignored and the
  // underscore counts as a blank. substr(0, 10) is the nine-character address plus its tab.
  EXPECT_EQ(kelpset(dir, {"--nodelist", nodelist, "nodelist", "second_hub sysop"}).out.substr(0, 10), "2:250/400\t");
  EXPECT_EQ(kelpset(dir, {"--nodelist", nodelist, "nodelist", "Unpublished"}).status, 1);
}

TEST_F(NodelistCommands, JsonGivesTheFieldsByNameInUtf8) {
  // --json precedes the command. Parsing both sides makes key order and spacing irrelevant. Status
  // is "" for a plain node, and host comes from INA because the entry's IBN flag carries no value.
  const run_result r = kelpset(dir, {"--json", "--nodelist", nodelist, "nodelist", "2:250/100"});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json got = nlohmann::json::parse(r.out);
  const nlohmann::json want = nlohmann::json::parse(R"([{"address": "2:250/100", "status": "", "name": "Kelp Uplink",
      "location": "Berlin", "sysop": "Jürgen Müller", "phone": "49-30-1000", "speed": "9600",
      "flags": ["CM", "XA", "INA:uplink.example", "IBN"], "host": "uplink.example"}])");
  EXPECT_EQ(got, want);
}

TEST_F(NodelistCommands, NothingMatchingIsStatusOneAndNoNodelistStatusTwo) {
  // Three exit codes are checked. Status 1 means the lookup ran but matched nothing, with empty
  // stdout. Status 2 means no nodelist could be read. Status 3 is for an option lacking its value.
  run_result r = kelpset(dir, {"--nodelist", nodelist, "nodelist", "3:*"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("nothing in the nodelist matches 3:*"), std::string::npos) << r.err;
  r = kelpset(dir, {"nodelist", "2:*"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no nodelist given"), std::string::npos) << r.err;
  // A path that does not exist is status 2 as well.
  r = kelpset(dir, {"--nodelist", dir / "missing", "nodelist", "2:*"});
  EXPECT_EQ(r.status, 2);
  // The directory's only NODELIST-named file starts with the bytes the reader treats as packed, so
  // reading stops with status 2 and says so.
  write_file(dir / "NODELIST.Z45", "PK\x03\x04");
  r = kelpset(dir, {"--nodelist", dir.path(), "nodelist", "2:*"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("packed"), std::string::npos) << r.err;
  // --nodelist as the last argument has no path to take.
  EXPECT_EQ(kelpset(dir, {"--nodelist"}).status, 3);
}

TEST_F(NodelistCommands, NodeJsonGivesEachNodeItsEntryOnlyWithANodelist) {
  // Without --nodelist no node object carries a nodelist key at all.
  run_result r = kelpset(dir, {"--json", sample, "node"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const auto& node : nlohmann::json::parse(r.out)) EXPECT_FALSE(node.contains("nodelist"));
  r = kelpset(dir, {"--json", "--nodelist", nodelist, sample, "node"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<std::string, nlohmann::json> by_address;
  // Each configured node is keyed by its ADDRESS field. The node's nodelist entry, or null, is the
  // value.
  for (const auto& node : nlohmann::json::parse(r.out)) by_address[node["ADDRESS"]] = node["nodelist"];
  EXPECT_EQ(by_address["2:250/100"]["name"], "Kelp Uplink");
  EXPECT_EQ(by_address["2:250/300"]["status"], "Down");
  EXPECT_TRUE(by_address["2:250/101"].is_null());
  // Without a point list the point 2:250/102.1 is given its boss's entry, the Pvt node 2:250/102.
  EXPECT_EQ(by_address["2:250/102.1"]["address"], "2:250/102");  // the boss, without a point list
  EXPECT_TRUE(by_address["2:250/ALL"].is_null());
}

TEST_F(NodelistCommands, NodeAddSaysWhenTheNodelistLacksTheAddressOrHasItDownOrHold) {
  // node add rewrites the configuration, so it runs on a copy and the sample stays as written.
  write_file(dir / "KELPMAIL.CFG", read_file(sample));
  const struct {
    const char* address;
    const char* note;
  } cases[] = {{"2:250/999", "kelpset: note: 2:250/999 is not in the nodelist\n"},
               {"2:250/300.4", "kelpset: note: 2:250/300.4 (its boss 2:250/300) is Down in the nodelist\n"},
               {"2:250/400", ""},
               {"2:251/ALL", ""}};
  for (const auto& c : cases) {
    const run_result r = kelpset(dir, {"--nodelist", nodelist, dir / "KELPMAIL.CFG", "node", "add", c.address});
    EXPECT_EQ(r.status, 0) << c.address << r.err;
    EXPECT_EQ(r.err, c.note) << c.address;
  }
  // Without a nodelist no note is given, even though 2:250/998 is absent from the fixture. This
  // add goes to the same copy the four cases above already changed.
  const run_result r = kelpset(dir, {dir / "KELPMAIL.CFG", "node", "add", "2:250/998"});
  EXPECT_EQ(r.err, "");
}

TEST_F(NodelistCommands, CheckNamesTheLinksTheNodelistLacksOrHasDownOrHold) {
  const std::string heading = "\nLinks against the nodelist " + nodelist + ":\n";
  run_result r = kelpset(dir, {"--nodelist", nodelist, "--check", sample});
  // Status 4 means --check named links. The usual save verdict comes first, then a heading with
  // the nodelist path, one line per link, and the count.
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_EQ(r.out, "A save keeps every setting and every line as written.\n" + heading +
                       "node 2:250/101: not in the nodelist\n"
                       "node 2:250/200: Hold in the nodelist\n"
                       "node 2:250/300: Down in the nodelist\n"
                       "The nodelist names 3 links.\n");
  // With a point list the point is looked up itself.
  r = kelpset(dir, {"--check", sample, "--nodelist", points}, "KELPSET_NODELIST=" + nodelist);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find("node 2:250/102.1: not in the nodelist\n"), std::string::npos) << r.out;
  // A route target and a hub many records share are named once each.
  std::string without_hub = read_file(nodelist);
  // Cuts the first line holding "Hub,1," through its CR LF. The length is the index just past \r\n
  // minus the line's start. The fixture's only Hub with number 1 is 2:250/1.
  without_hub.erase(without_hub.find("Hub,1,"), without_hub.find("\r\n", without_hub.find("Hub,1,")) + 2 - without_hub.find("Hub,1,"));
  write_file(dir / "NODELIST.345", without_hub);
  r = kelpset(dir, {"--nodelist", dir.path(), "--check", sample});
  // With 2:250/1 gone, the ROUTE_TO target and the echo list hub add one line each, so the count
  // goes from 3 to 5.
  EXPECT_NE(r.out.find("\nROUTE_TO 2:250/1: not in the nodelist\necho list hub 2:250/1: not in the nodelist\n"
                       "The nodelist names 5 links.\n"),
            std::string::npos)
      << r.out;
  // Without a nodelist, --check is as it was; with one it cannot read, 2.
  EXPECT_EQ(kelpset(dir, {"--check", sample}).out, "A save keeps every setting and every line as written.\n");
  EXPECT_EQ(kelpset(dir, {"--nodelist", dir / "missing", "--check", sample}).status, 2);
}

// ---- the editor ----------------------------------------------------------------------------------

// The first frame, with the clock's date and time masked: its minute is not the test's.
std::string first_frame(const std::vector<std::string>& args) {
  // KELPSET_NODELIST is set empty so that the two runs differ only in --nodelist. LANG fixes the
  // output to UTF-8.
  terminal_session s(kelpset_options(args, {"LANG=C.UTF-8", "KELPSET_NODELIST="}));
  EXPECT_TRUE(wait_main_menu(s)) << s.screen_text();
  // The whole frame: until nothing more comes for a while.
  std::size_t size = 0;
  // The condition never holds, so each pass simply waits 300 ms. The loop ends on the first pass
  // that adds no bytes to the transcript.
  do {
    size = s.transcript().size();
    s.wait_until([] { return false; }, std::chrono::milliseconds(300));
  } while (s.transcript().size() != size);
  // Matches a three-letter weekday and month, a blank-padded day, a four-digit year and a 12-hour
  // time with am or pm.
  static const std::regex clock(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} [0-9 ][0-9]:[0-9]{2} [ap]m)");
  return std::regex_replace(s.transcript(), clock, "CLOCK");
}

// The raw transcripts are compared, escape sequences included, so a redraw or extra output caused
// by loading the nodelist would show.
TEST(NodelistEditor, TheStartIsTheSameOnTheWireWithANodelistGiven) {
  const std::string without = first_frame({sample});
  const std::string with = first_frame({"--nodelist", nodelist, sample});
  std::size_t same = 0;
  while (same < without.size() && same < with.size() && without[same] == with[same]) ++same;
  // On a mismatch, 80 bytes of each transcript are printed, starting 40 before the first differing
  // byte.
  EXPECT_EQ(same, without.size()) << "the first difference, byte " << same << ": \""
                                  << without.substr(same > 40 ? same - 40 : 0, 80) << "\" and \""
                                  << with.substr(same > 40 ? same - 40 : 0, 80) << "\"";
  // The prefix check alone would pass if one transcript merely extended the other, hence the size
  // check.
  EXPECT_EQ(with.size(), without.size());
}

class NodelistInTmux : public testing::Test {
 protected:
  void SetUp() override {
    // Skips rather than fails without tmux. The configuration is copied because the tests add
    // nodes and may save them.
    if (!tmux_session::available()) GTEST_SKIP() << "tmux is not installed";
    write_file(cfg, read_file(sample));
  }
  // Both poll the pane's text for up to 20 seconds: shows waits for text to appear, gone for it to
  // vanish.
  bool shows(tmux_session& t, const std::string& text) {
    return t.wait_until([&] { return t.text().find(text) != std::string::npos; }, std::chrono::milliseconds(20000));
  }
  bool gone(tmux_session& t, const std::string& text) {
    return t.wait_until([&] { return t.text().find(text) == std::string::npos; }, std::chrono::milliseconds(20000));
  }
  // The node table, from the main menu.
  void open_nodes(tmux_session& t) {
    // The Additional Echo Lists... item is taken as the sign that the main menu is drawn. The
    // point 2:250/102.1 is taken as the sign that the table is filled.
    ASSERT_TRUE(shows(t, "Additional Echo Lists...")) << t.text();
    t.keys({"N"});
    t.keys({"Enter"});
    ASSERT_TRUE(shows(t, "2:250/102.1")) << t.text();
  }
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
};

TEST_F(NodelistInTmux, F2OnANodeShowsItsEntryAndTheLegendNamesF2) {
  // The pane is 80 by 25 with UTF-8 and xterm-256color, so the │ borders and umlauts in the
  // expected text come out as such.
  tmux_session t(dir.path(), 80, 25,
                 "LANG=C.UTF-8 TERM=xterm-256color " + quoted(KELPSET_BINARY) + " --nodelist " + quoted(nodelist) + " " + quoted(cfg));
  open_nodes(t);
  EXPECT_TRUE(shows(t, "F1 Help  F2 Nodelist  F5 Get  F6 Put  INS Add  DEL Delete  / Find  ESC Exit")) << t.text();
  // The cursor starts on 2:250/100, whose entry holds the sysop Jürgen Müller and the INA host.
  t.keys({"F2"});
  ASSERT_TRUE(shows(t, "│Sysop     Jürgen Müller")) << t.text();
  EXPECT_TRUE(shows(t, "│Host      uplink.example")) << t.text();
  t.keys({"Escape"});
  ASSERT_TRUE(gone(t, "Jürgen")) << t.text();
  // Not listed: said so. In the node's menu F2 shows the entry too.
  t.keys({"Down"});
  t.keys({"F2"});
  ASSERT_TRUE(shows(t, "2:250/101 is not in the nodelist")) << t.text();
  t.keys({"Enter"});
  ASSERT_TRUE(gone(t, "is not in the nodelist")) << t.text();
  // Back on 2:250/100, Enter opens its menu, where Packet Password shows it is open.
  t.keys({"Up"});
  t.keys({"Enter"});
  ASSERT_TRUE(shows(t, "Packet Password")) << t.text();
  t.keys({"F2"});
  EXPECT_TRUE(shows(t, "│Name      Kelp Uplink")) << t.text();
}

TEST_F(NodelistInTmux, F2InTheAddressBoxFiltersPicksAndEscRestores) {
  tmux_session t(dir.path(), 80, 25,
                 "LANG=C.UTF-8 TERM=xterm-256color " + quoted(KELPSET_BINARY) + " --nodelist " + quoted(nodelist) + " " + quoted(cfg));
  open_nodes(t);
  // IC is tmux's name for the Insert key, which starts adding a node.
  t.keys({"IC"});
  ASSERT_TRUE(shows(t, "Node Address (ALL wildcard allowed):")) << t.text();
  // -l sends the word as literal text rather than as key names.
  t.keys({"-l", "potsdam"});
  ASSERT_TRUE(shows(t, "(ALL wildcard allowed): potsdam")) << t.text();
  // With text in the box, F2 lists the entries that match it as text. The Potsdam hub is listed
  // and the Berlin uplink is not.
  t.keys({"F2"});
  ASSERT_TRUE(shows(t, "Nodelist: potsdam")) << t.text();
  EXPECT_TRUE(shows(t, "│2:250/400         Hub    Second Hub, Potsdam")) << t.text();
  EXPECT_EQ(t.text().find("Kelp Uplink"), std::string::npos) << t.text();
  // Down then Enter picks the second row, 2:250/401, into the box.
  t.keys({"Down"});
  t.keys({"Enter"});
  ASSERT_TRUE(shows(t, "(ALL wildcard allowed): 2:250/401")) << t.text();
  // F2 again, filtered by the address; Esc gives the box back as it was.
  t.keys({"F2"});
  ASSERT_TRUE(shows(t, "Nodelist: 2:250/401")) << t.text();
  t.keys({"Escape"});
  ASSERT_TRUE(gone(t, "Nodelist: 2:250/401")) << t.text();
  EXPECT_TRUE(shows(t, "(ALL wildcard allowed): 2:250/401")) << t.text();
  // Enter accepts the address, and the new node appears in the table.
  t.keys({"Enter"});
  ASSERT_TRUE(shows(t, "│2:250/401")) << t.text();
}

}  // namespace
}  // namespace e2e
