// Reading KELPMAIL.CFG: line handling, every keyword's rules, the messages
// and the fatal conditions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/config.h"
#include "tests/support/scratch_files.h"
#include "tests/support/library_state.h"
#include "config/config_internal.h"
#include "config/read/reader_trace.h"

namespace {

namespace fs = std::filesystem;
constexpr std::uint16_t A = ADDR_ALL;

// Each test gets its own scratch directory and starts from reset library state; TearDown empties
// the global tosser_cfg, so records read by one test never reach the next.
class ReadCfg : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = scratch_ / "KELPMAIL.CFG";
    reset_library_state();
  }
  void TearDown() override {
    reset_tosser_cfg();
  }
  // Reads text as the whole file; returns what the reader printed.
  std::string read(const std::string& text) {
    // Binary mode writes CR LF and NUL bytes exactly as given; the temporary stream is destroyed,
    // and so flushed and closed, at the end of this statement, before read_cfg opens the file.
    std::ofstream(path_, std::ios::binary) << text;
    // The record is reset before each reading, so a test that calls read twice sees only what the
    // second text gives, not the sum of both.
    reset_tosser_cfg();
    tosser_cfg.cfg_path = tosser_cfg.cfg_file = path_;
    ::testing::internal::CaptureStdout();
    read_cfg();
    return ::testing::internal::GetCapturedStdout();
  }
  const nodecfg& node(const char* addr) {
    std::size_t i = find_nodecfg(parse_addr(addr), FIND_EXACT);
    // A missing address records a failure, and the shared all-zero record is returned instead of
    // an index past the end, so the caller's field checks still run without reading out of bounds.
    EXPECT_LT(i, tosser_cfg.total_nodecfgs()) << addr;
    // Static, so the returned reference outlives the call; callers only read it.
    static nodecfg none{};
    return i < tosser_cfg.total_nodecfgs() ? tosser_cfg.nodecfgs[i] : none;
  }
  static std::string flags(const std::vector<areafix_flag>& f) {
    // Flag texts are joined with single blanks: {"A", "B"} gives "A B" and no flags give an empty
    // string, matching how expected lists are written below.
    std::string out;
    for (const auto& x : f) out += std::string(out.empty() ? "" : " ") + x.text;
    return out;
  }
  e2e::scratch_dir scratch_;
  // Declared after scratch_, so it is initialised once the directory exists and refers to its path
  // for the fixture's whole life; declaring it before scratch_ would call path() on an
  // unconstructed object.
  const std::string& dir_ = scratch_.path();
  std::string path_;
};

TEST_F(ReadCfg, EmptyFileOrCommentsGiveTheDefaults) {
  for (const char* text : {"", "; nothing here\r\n   ;indented\n\n\t\n"}) {
    std::string out = read(text);
    // An empty or comment-only file prints just the banner with the path upper-cased; blank lines,
    // tab-only lines and indented comments add no message.
    EXPECT_EQ(out, "\n\nReading " + e2e::upper(path_) + "\n\n");
    EXPECT_EQ(tosser_cfg.pktsize, 256000u);
    EXPECT_EQ(tosser_cfg.arcsize, 256000u);
    EXPECT_EQ(tosser_cfg.log_mask, LOG_DEFAULT);
    EXPECT_EQ(tosser_cfg.swap, 1);
    EXPECT_EQ(tosser_cfg.misc, 0u);
    EXPECT_EQ(tosser_cfg.total_nodecfgs() + tosser_cfg.total_arcdefs() + tosser_cfg.total_echolists(), 0u);
  }
}

// The table pins down number parsing. Hex is read up to the first non-hex character: 12g4 gives
// 0x12, and ALLX gives 0xA because only the whole word ALL is the keyword. Values past 0x7FFFFFFF
// stop there, a large negative stops at 0x80000000, -1 gives all bits, and a bare LOG or a word
// with no hex digit gives 0.
TEST_F(ReadCfg, LogMaskForms) {
  struct {
    const char* line;
    std::uint32_t mask;
  } cases[] = {
      {"LOG ALL", LOG_ALL},       {"log all", LOG_ALL},         {"Log Default", LOG_DEFAULT},
      {"LOG nOnE", LOG_NONE},     {"LOG", 0},                   {"LOG FFFFFFFE", 0x7FFFFFFF},
      {"LOG 0x1f", 0x1F},         {"LOG 030003FF x", 0x030003FF}, {"LOG -1", 0xFFFFFFFF},
      {"LOG zz", 0},              {"LOG 12g4", 0x12},           {"LOG 123456789", 0x7FFFFFFF},
      {"LOG -FFFFFFFF", 0x80000000}, {"LOG ALLX", 0xA},
  };
  for (const auto& c : cases) {
    // Each case is its own file ending in CR LF, and read resets the record first, so no mask
    // carries over from the previous case.
    read(std::string(c.line) + "\r\n");
    EXPECT_EQ(tosser_cfg.log_mask, c.mask) << c.line;
  }
}

TEST_F(ReadCfg, SingleValuesAndSwitches) {
  // Keywords match in any case and after leading blanks. A later NOTIFY replaces the earlier one
  // and its extra word is ignored. ARCSIZE 4294967297 (2^32 + 1) wraps to 1, PKTSIZE -1 gives all
  // bits, and an unknown keyword is skipped without adding a node.
  read("notify 65537\n NOSWAP\nSECURE_ECHOMAIL\nCHECKMEM\nSTORE_SEENBY\nSTORE_PATH\nSTORE_KLUDGE\n"
       "FUZZY_ZONE\nFAST_OPEN whatever\nFLO_MAILER\nELIST_ONLY\nARCSIZE 4294967297\nPKTSIZE -1\n"
       "NOTIFY 7 8\nUNKNOWN 1:1/1\nHOLD\x0b" "1:1/9\n");
  EXPECT_EQ(tosser_cfg.notify, 7);
  EXPECT_EQ(tosser_cfg.swap, 0);
  EXPECT_EQ(tosser_cfg.misc, SECURE_ECHOMAIL | CHECKMEM | STORE_SEENBY | STORE_PATH | STORE_KLUDGE | FUZZY_ZONE |
                                 FLO_MAILER | ELIST_ONLY);
  EXPECT_EQ(tosser_cfg.arcsize, 1u);
  EXPECT_EQ(tosser_cfg.pktsize, 0xFFFFFFFFu);
  EXPECT_EQ(tosser_cfg.total_nodecfgs(), 0u);  // HOLD<VT>1:1/9 is one unknown keyword
}

TEST_F(ReadCfg, PathsTakeTheFirstWordAndDirectoriesEndInABackslash) {
  // Three characters plus 90, so the 80-character cut below shows in both LOGFILE and OUTBOUND.
  const std::string long_path = "C:\\" + std::string(90, 'D');
  read("INBOUND C:\\MAIL\\IN\nOUTBOUND C:\\MAIL\\OUT\\\nSECURE_INBOUND C:\\A B\nAREAFILE C:\\AREAS.BBS more\n"
       "LOGFILE " + long_path + "\n");
  // A directory without a final backslash gets one, and one already present is not doubled.
  // SECURE_INBOUND keeps only its first word, and a file path such as AREAFILE gets no backslash.
  EXPECT_STREQ(tosser_cfg.inbound, "C:\\MAIL\\IN\\");
  EXPECT_STREQ(tosser_cfg.outbound, "C:\\MAIL\\OUT\\");
  EXPECT_STREQ(tosser_cfg.secure_inbound, "C:\\A\\");
  EXPECT_STREQ(tosser_cfg.areafile, "C:\\AREAS.BBS");
  EXPECT_EQ(tosser_cfg.logfile, long_path.substr(0, 80));
  // An INBOUND with no value still becomes a lone backslash. The backslash is added after the
  // 80-character cut, so OUTBOUND holds 81 characters.
  read("INBOUND\nOUTBOUND " + long_path + "\n");
  EXPECT_STREQ(tosser_cfg.inbound, "\\");
  EXPECT_EQ(tosser_cfg.outbound, long_path.substr(0, 80) + "\\");
}

TEST_F(ReadCfg, LinesAreTrimmedCutAtTabsAndTakenInPiecesOf255) {
  // The first piece ends inside the third address: 1:2/345 is read as 1:2/3.
  std::string head = "HOLD 1:1/1 1:1/2 ";
  // head is 17 characters, so 233 blanks put 1:2/345 at offset 250 and the 255-character piece
  // ends after 1:2/3; what follows the cut adds no node.
  std::string line = head + std::string(255 - head.size() - 5, ' ') + "1:2/345 1:9/9 1:9/8";
  ASSERT_EQ(line.substr(250, 5), "1:2/3");
  read("  \x01 CRASH 1:5/5\t1:5/6\r\n \t HOLD 1:5/7\n" + line + "\n");
  // There are four records. 1:5/5 comes from the first line, whose leading blanks and control byte
  // are trimmed and whose tab cuts off 1:5/6. The long line adds 1:1/1, 1:1/2 and 1:2/3. The
  // second line gives none, because its leading tab cuts it before HOLD.
  EXPECT_EQ(tosser_cfg.total_nodecfgs(), 4u);
  EXPECT_EQ(node("1:5/5").attr, ATTR_CRASH);
  EXPECT_EQ(node("1:2/3").attr, ATTR_HOLD);
  EXPECT_EQ(tosser_cfg.nodecfgs[3].addr, (fido_addr{1, 2, 3, 0}));
  // A line of exactly 255 characters is one line; CR LF and LF read alike.
  std::string full = "HOLD" + std::string(246, ' ') + "1:7/7";
  ASSERT_EQ(full.size(), 255u);
  // The attributes that three lines give one address are ORed into a single record, not replaced.
  read(full + "\r\nCRASH 1:7/7\nDIRECT 1:7/7\r\n");
  EXPECT_EQ(node("1:7/7").attr, ATTR_HOLD | ATTR_CRASH | ATTR_DIRECT);
}

TEST_F(ReadCfg, NulEndsALine) {
  // The explicit length 29 keeps the embedded NUL and leaves out the final newline. 1:1/2 after
  // the NUL is dropped, and the last line is still read without its line end.
  read(std::string("HOLD 1:1/1\0 1:1/2\nCRASH 1:1/3\n", 29));
  EXPECT_EQ(tosser_cfg.total_nodecfgs(), 2u);
  EXPECT_EQ(node("1:1/3").attr, ATTR_CRASH);
}

TEST_F(ReadCfg, PackerBlocks) {
  // In the ZIP block the PACK value is trimmed and cut at its tab while the inner double blanks
  // stay, a HOLD line is no keyword, and the second UNPACK replaces the first. An END that is
  // indented does not close a block.
  read("PACKER ZIP 2 504B0304\n"
       "  pack   pkzip -a  -ex  \t# comment\n"
       "  HOLD 1:1/1\n"
       "  UNPACK pkunzip\n"
       "  UNPACK pkunzip -o\n"
       "END\n"
       "PACKER ARJ\n"
       "  PACK arj a\n"
       "  END indented does not end the block\n"
       "CRASH 1:1/2\n"
       "endx\n"
       "PACKER LHA 65538 LH " + std::string(30, 'x') + "\n"
       "  PACK " + std::string(90, 'c') + "\n");
  ASSERT_EQ(tosser_cfg.total_arcdefs(), 3u);
  const arcdef& zip = tosser_cfg.arcdefs[0];
  EXPECT_STREQ(zip.name, "ZIP");
  EXPECT_EQ(zip.offset, 2);
  EXPECT_STREQ(zip.hexid, "504B0304");
  EXPECT_STREQ(zip.pack, "pkzip -a  -ex");
  EXPECT_STREQ(zip.unpack, "pkunzip -o");
  const arcdef& arj = tosser_cfg.arcdefs[1];
  EXPECT_STREQ(arj.name, "ARJ");
  EXPECT_EQ(arj.offset, 0);
  EXPECT_STREQ(arj.hexid, "");
  EXPECT_STREQ(arj.pack, "arj a");
  EXPECT_EQ(tosser_cfg.total_nodecfgs(), 0u);  // block lines are not keywords
  const arcdef& lha = tosser_cfg.arcdefs[2];    // the file ends before END: still counts
  // LHA's offset 65538 is stored as 2, only the first word after the offset becomes the hex id,
  // and PACK keeps 80 of its 90 characters.
  EXPECT_EQ(lha.offset, 2);
  EXPECT_STREQ(lha.hexid, "LH");
  EXPECT_EQ(std::string(lha.pack), std::string(80, 'c'));
}

TEST_F(ReadCfg, UsePackerMatchesEarlierProgramsByPrefix) {
  // USEPACKER finds only programs defined above it, so ZIP on the first line finds none and gives
  // ARCTYPE_NONE. zipx, in any case, takes index 0, the earlier ZIP whose name begins it. NONE and
  // an unknown name give ARCTYPE_NONE, the last line overriding 1:1/2. Lines with no address add
  // no record.
  read("USEPACKER ZIP 1:1/1\nPACKER ZIP 0 50\nEND\nPACKER ZIPX 0 50\nEND\nUSEPACKER zipx 1:1/2 1:1/3\n"
       "USEPACKER NONE 1:1/4\nUSEPACKER ZIP\nUSEPACKER\nUSEPACKER ARJ 1:1/2\n");
  EXPECT_EQ(node("1:1/1").arctype, ARCTYPE_NONE);
  EXPECT_EQ(node("1:1/2").arctype, ARCTYPE_NONE);
  EXPECT_EQ(node("1:1/3").arctype, 0);
  EXPECT_EQ(node("1:1/4").arctype, ARCTYPE_NONE);
  EXPECT_EQ(tosser_cfg.total_nodecfgs(), 4u);
}

TEST_F(ReadCfg, NodeKeywords) {
  // PKTPWD keeps the rest of the line up to 8 characters, blanks included (ab cd ef), and an
  // address alone makes a record with an empty password. PKTTYPE lines with no address add
  // nothing, and PKTTYPE 3 leaves 1:1/1 at 2.2.
  read("HOLD 1:1/1\nCRASH 1:1/1 1:1/2\nDIRECT 1:1/2\nPASSIVE ALL\nSEND_NOTIFY 1:2/ALL 1:2/3\n"
       "PKTPWD 1:1/1 ab cd ef gh\nPKTPWD 1:1/2 TOOLONGPASSWORD\nPKTPWD 1:1/5\nPKTPWD\n"
       "PKTTYPE 2+\nPKTTYPE 2.2 1:1/1\nPKTTYPE 2 1:1/2\nPKTTYPE 3 1:1/1 1:1/6\nPKTTYPE\n"
       "ROUTE_TO 1:1/100 1:1/1 1:1/2\nROUTE_TO 1:1/200\n");
  EXPECT_EQ(node("1:1/1").attr, ATTR_HOLD | ATTR_CRASH);
  EXPECT_EQ(node("1:1/2").attr, ATTR_CRASH | ATTR_DIRECT);
  EXPECT_EQ(node("ALL").attr, ATTR_PASSIVE);
  EXPECT_EQ(node("1:2/ALL").attr, ATTR_SEND_NOTIFY);  // wildcard and plain address: two records
  EXPECT_EQ(node("1:2/3").attr, ATTR_SEND_NOTIFY);
  EXPECT_STREQ(node("1:1/1").pktpwd, "ab cd ef");
  EXPECT_STREQ(node("1:1/2").pktpwd, "TOOLONGP");
  EXPECT_STREQ(node("1:1/5").pktpwd, "");
  EXPECT_EQ(node("1:1/1").pkttype, PKT_TYPE_2_2);
  EXPECT_EQ(node("1:1/2").pkttype, PKT_TYPE_2);
  EXPECT_EQ(node("1:1/6").pkttype, PKT_TYPE_2PLUS);
  EXPECT_EQ(node("1:1/1").route, (fido_addr{1, 1, 100, 0}));
  EXPECT_EQ(node("1:1/5").route, (fido_addr{0, 0, 0, 0}));
  // A new record is all zeros apart from its address.
  const nodecfg& fresh = node("1:1/6");
  EXPECT_EQ(fresh.arctype, 0);
  EXPECT_EQ(fresh.attr, 0);
  EXPECT_EQ(fresh.numflags(), 0u);
  // Records come in the order their addresses are first met.
  const char* order[] = {"1:1/1", "1:1/2", "ALL", "1:2/ALL", "1:2/3", "1:1/5", "1:1/6"};
  // There are seven records, so neither ROUTE_TO target, 1:1/100 or 1:1/200, was made a record of
  // its own.
  ASSERT_EQ(tosser_cfg.total_nodecfgs(), std::size(order));
  for (std::size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(tosser_cfg.nodecfgs[i].addr, parse_addr(order[i]));
}

TEST_F(ReadCfg, AreafixPasswordsAndFlags) {
  // The password is the first word, cut at 25 characters. A flag is kept only when no earlier
  // flag, compared in any case, equals or begins it, so A B a AB abcdef leaves A B. A second
  // AREAFIX line for 1:1/5 replaces both its password and its flags.
  read("AREAFIX 1:1/1 SECRET A B a AB abcdef\nAREAFIX 1:1/2 " + std::string(30, 'p') + " ABCDEF ABCD\n"
       "AREAFIX 1:1/3\nAREAFIX 1:1/4 PW\nAREAFIX\nAREAFIX 1:1/5 OLD X Y\nAREAFIX 1:1/5 NEW Z\n");
  EXPECT_STREQ(node("1:1/1").password, "SECRET");
  EXPECT_EQ(flags(node("1:1/1").flags), "A B");
  EXPECT_EQ(std::string(node("1:1/2").password), std::string(25, 'p'));
  EXPECT_EQ(flags(node("1:1/2").flags), "ABCD");
  EXPECT_STREQ(node("1:1/3").password, "");
  EXPECT_EQ(node("1:1/4").numflags(), 0u);
  EXPECT_STREQ(node("1:1/5").password, "NEW");
  EXPECT_EQ(flags(node("1:1/5").flags), "Z");
}

TEST_F(ReadCfg, EchoLists) {
  // Each ECHOLIST line makes one list, even an empty one, while FORWARD at the start of a line is
  // no keyword; the count of 7 rests on both.
  read("ECHOLIST C:\\LIST.TXT X\n"
       "ECHOLIST FORWARD 1:2/3 PASS C:\\LIST.TXT A b a\n"
       "ECHOLIST FORWARD 1:2/3 C:\\LIST.TXT\n"
       "ECHOLIST hub 1:2/4 C:\\HUB.NA B\n"
       "ECHOLIST\n"
       "ECHOLIST FORWARD\n"
       "ECHOLIST C:\\LIST.TXT X\n"
       "FORWARD 1:2/3 PASS C:\\X\n");
  const auto& l = tosser_cfg.echolists;
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(l[0].misc, NOFWD);
  EXPECT_EQ(l[0].hub.zone, 0);
  EXPECT_STREQ(l[0].path, "C:\\LIST.TXT");
  EXPECT_EQ(flags(l[0].flags), "X");
  EXPECT_EQ(l[1].misc, 0);
  EXPECT_EQ(l[1].hub, (fido_addr{1, 2, 3, 0}));
  EXPECT_STREQ(l[1].password, "PASS");
  EXPECT_EQ(flags(l[1].flags), "A b");
  // With a single word after FORWARD and the hub, that word becomes the password and the path
  // stays empty.
  EXPECT_STREQ(l[2].password, "C:\\LIST.TXT");
  EXPECT_STREQ(l[2].path, "");
  // HUB, matched here in lower case, sets the hub without forwarding: the list keeps NOFWD and has
  // no password.
  EXPECT_EQ(l[3].misc, NOFWD);
  EXPECT_EQ(l[3].hub, (fido_addr{1, 2, 4, 0}));
  EXPECT_STREQ(l[3].password, "");
  EXPECT_STREQ(l[3].path, "C:\\HUB.NA");
  EXPECT_EQ(l[4].misc, NOFWD);
  EXPECT_STREQ(l[4].path, "");
  EXPECT_STREQ(l[5].path, "FORWARD");  // no blank after FORWARD: it is the path
  // A repeated ECHOLIST line makes a second list rather than merging with the first.
  EXPECT_STREQ(l[6].path, l[0].path);
}

TEST_F(ReadCfg, ManyNodesKeepTheirFirstMentionOrder) {
  // The reader's address index must give exactly what a scan gives.
  std::string text;
  // 3000 lines cover 1000 distinct addresses 1:n/(n mod 7), each met three times. The CRASH line
  // then hits two existing records (999 mod 7 is 5), adds 1:5/ALL and adds nothing for 1:5/-1,
  // giving 1001.
  for (int i = 0; i < 3000; ++i) text += "HOLD 1:" + std::to_string(i % 1000) + "/" + std::to_string(i % 1000 % 7) + "\n";
  text += "CRASH 1:999/5 1:0/0 1:5/ALL 1:5/-1\n";
  read(text);
  ASSERT_EQ(tosser_cfg.total_nodecfgs(), 1001u);
  for (std::size_t i = 0; i < 1000; ++i)
    EXPECT_EQ(tosser_cfg.nodecfgs[i].addr, (fido_addr{1, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i % 7), 0}));
  EXPECT_EQ(tosser_cfg.nodecfgs[1000].addr, (fido_addr{1, 5, A, 0}));
  EXPECT_EQ(tosser_cfg.nodecfgs[999].attr, ATTR_HOLD | ATTR_CRASH);
  EXPECT_EQ(tosser_cfg.nodecfgs[0].attr, ATTR_HOLD | ATTR_CRASH);
  // Outside a reading the lookup is the plain scan.
  EXPECT_EQ(add_nodecfg(fido_addr{1, 5, A, 0}), 1000u);
  EXPECT_EQ(add_nodecfg(fido_addr{9, 9, 9, 9}), 1001u);
  EXPECT_EQ(tosser_cfg.nodecfgs[1001].addr, (fido_addr{9, 9, 9, 9}));
}

// A reading fills the record it is handed: the editor's record, read
// before, neither gives it nodes nor takes any of its settings.
TEST_F(ReadCfg, FillsTheRecordItIsHandedAndNoOther) {
  read("HOLD 1:2/3\nPACKER ZIP 0 504B\nEND\nNOTIFY 7\n");
  std::string text = "CRASH 1:2/4 1:2/3\nPKTPWD 1:2/3 SECRET\nUSEPACKER ZIP 1:2/3\n";
  std::FILE* in = fmemopen(text.data(), text.size(), "r");
  ASSERT_NE(in, nullptr);
  // The editor's record already holds ZIP, HOLD 1:2/3 and NOTIFY 7. A separate record read through
  // read_cfg_stream shows that none of it is used or changed.
  tosser_config own{};
  reading_trace trace;
  read_cfg_stream(in, own, &trace, nullptr);
  std::fclose(in);

  ASSERT_EQ(own.total_nodecfgs(), 2u);
  EXPECT_EQ(own.nodecfgs[1].addr, (fido_addr{1, 2, 3, 0}));
  EXPECT_EQ(own.nodecfgs[1].origin, 1u);
  EXPECT_EQ(own.nodecfgs[1].attr, ATTR_CRASH);
  EXPECT_STREQ(own.nodecfgs[1].pktpwd, "SECRET");
  EXPECT_EQ(own.nodecfgs[1].arctype, ARCTYPE_NONE) << "no program of its own text is named ZIP";
  EXPECT_EQ(own.notify, 0u);
  EXPECT_EQ(trace.pieces.size(), 3u);
  EXPECT_EQ(trace.words.size(), 4u);

  ASSERT_EQ(tosser_cfg.total_nodecfgs(), 1u);
  EXPECT_EQ(tosser_cfg.nodecfgs[0].attr, ATTR_HOLD);
  EXPECT_STREQ(tosser_cfg.nodecfgs[0].pktpwd, "");
  EXPECT_EQ(tosser_cfg.notify, 7u);
}

using ReadCfgDeath = ReadCfg;

// A pattern that matches text exactly where it stands.
std::string literally(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// The reader's fatal messages go to the standard output; the child sends
// them to the error stream where the death test looks.
void read_and_show(const std::string& path) {
  // In the death-test child the standard output becomes a copy of the error stream, where
  // EXPECT_EXIT looks for its pattern.
  dup2(STDERR_FILENO, STDOUT_FILENO);
  tosser_cfg.cfg_path = tosser_cfg.cfg_file = path;
  read_cfg();
  // A reading that does not end the program exits with 0, which fails the ExitedWithCode(1)
  // expectations.
  std::exit(0);
}

TEST_F(ReadCfgDeath, UnreadableFileEndsTheProgram) {
  // A missing file and a directory both end with code 1; the anchored pattern shows that the
  // banner comes before the failure message and that nothing follows it.
  EXPECT_EXIT(read_and_show(dir_ + "/MISSING.CFG"), ::testing::ExitedWithCode(1),
              "^\n\nReading .*/MISSING.CFG\nUnable to open .*/MISSING.CFG for read.\n$");
  EXPECT_EXIT(read_and_show(dir_), ::testing::ExitedWithCode(1), "Unable to open .* for read.");
}

TEST_F(ReadCfgDeath, AllocationFailuresEndTheProgramWithTheirMessages) {
  // As the expected messages show, fail_at counts every allocation of the reading. In the AREAFIX
  // case, 1:1/1 is the first, 1:1/2 the second, flag A the third and flag B the fourth, so failing
  // the fourth names nodecfg #2 flag #2.
  struct {
    const char* text;
    int fail_at;
    const char* message;
  } cases[] = {
      {"HOLD 1:1/1 1:1/2\n", 2, "\nError allocating memory for nodecfg #2.\n"},
      {"PACKER A\nEND\nPACKER B\nEND\n", 2, "\nError allocating 432 bytes of memory for arcdef #2.\n"},
      {"ECHOLIST X\n", 1, "\nError allocating memory for echolist cfg #1.\n"},
      {"HOLD 1:1/1\nAREAFIX 1:1/2 PW A B\n", 4, "\nError allocating memory for nodecfg #2 flag #2.\n"},
      {"ECHOLIST A\nECHOLIST P F G\n", 4, "\nError allocating memory for listcfg #2 flag #2.\n"},
  };
  for (const auto& c : cases) {
    // The file is written in the parent, and the fault is armed only inside the child's statement,
    // so the parent keeps allocating normally.
    std::ofstream(path_, std::ios::binary) << c.text;
    EXPECT_EXIT(
        {
          cfg_alloc_fault.fail_at(c.fail_at);
          read_and_show(path_);
        },
        ::testing::ExitedWithCode(1), literally(c.message))
        << c.text;
  }
}

}  // namespace

namespace {

TEST_F(ReadCfg, SampleFileUsesEveryKeyword) {
  const std::string text = e2e::read_file(std::string(KELPSET_SOURCE_DIR) + "/examples/KELPMAIL.CFG");
  // The sample must keep CR LF line ends, so reading it also covers that form.
  ASSERT_NE(text.find("\r\n"), std::string::npos);
  read(text);
  const tosser_config& c = tosser_cfg;
  EXPECT_EQ(c.notify, 1);
  EXPECT_EQ(c.log_mask, 0x030003FFu);
  EXPECT_EQ(c.swap, 0);
  EXPECT_EQ(c.misc, SECURE_ECHOMAIL | CHECKMEM | STORE_SEENBY | STORE_PATH | STORE_KLUDGE | FUZZY_ZONE | FLO_MAILER |
                        ELIST_ONLY);
  EXPECT_STREQ(c.inbound, "C:\\MAIL\\IN\\");
  EXPECT_EQ(c.arcsize, 512000u);
  EXPECT_EQ(c.pktsize, 128000u);
  EXPECT_EQ(c.total_arcdefs(), 3u);
  EXPECT_EQ(c.total_echolists(), 3u);
  // arctype is an index into the programs: 1 is the second PACKER block.
  EXPECT_EQ(node("2:250/200").arctype, 1);
  EXPECT_EQ(node("2:250/102").arctype, ARCTYPE_NONE);
  EXPECT_EQ(node("2:250/200").pkttype, PKT_TYPE_2_2);
  EXPECT_EQ(node("2:250/100").attr, ATTR_SEND_NOTIFY | ATTR_CRASH);
  EXPECT_EQ(node("2:250/300").attr, ATTR_PASSIVE);
  EXPECT_EQ(flags(node("2:250/100").flags), "A B");
  EXPECT_EQ(node("ALL").route, (fido_addr{2, 250, 1, 0}));
}

}  // namespace
