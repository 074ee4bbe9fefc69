// A save patches the file: each case reads a file, makes an edit as the
// menus would, and compares the text a save writes with the file expected.
// Every case also reads that text back and must get the settings held.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "config/config.h"
#include "config/config_internal.h"
#include "config/read/settings_of_text.h"
#include "config/write/patch.h"
#include "config/write/settings_compare.h"
#include "config/edit/record_edits.h"
#include "tests/support/config_compare.h"
#include "tests/support/scratch_files.h"

namespace {

nodecfg& node(const char* address) {
  return tosser_cfg.nodecfgs[find_nodecfg(parse_addr(address), FIND_EXACT)];
}

struct patch_case {
  const char* name;
  std::string file;
  std::function<void()> edit;
  std::string expected;
};

void PrintTo(const patch_case& c, std::ostream* os) { *os << c.name; }

class Patch : public ::testing::TestWithParam<patch_case> {};

TEST_P(Patch, ChangesOnlyTheLinesOfTheSettingsChanged) {
  const patch_case& c = GetParam();
  cfgtest::read_cfg_text(c.file);
  c.edit();
  const std::string text = patched_cfg_text(c.file, tosser_cfg);
  EXPECT_EQ(text, c.expected);
  EXPECT_EQ(settings_differences(tosser_cfg, settings_of_text(text)), "");
  reset_tosser_cfg();
}

// 48 flags of four characters after a short address: 254 characters, which
// the writer's form of the address would take past what the reader takes.
std::string long_areafix_line() {
  std::string line = "AREAFIX 2/3 PW";
  for (int i = 0; i < 48; ++i) line += " F" + std::to_string(100 + i);
  return line;
}

const patch_case cases[] = {
    {"OneNumber", "; sysop's notes\r\nNOTIFY  1\t; user one\r\nPKTSIZE 128000\r\n",
     [] { tosser_cfg.notify = 5; }, "; sysop's notes\r\nNOTIFY 5\t; user one\r\nPKTSIZE 128000\r\n"},
    // What the reader does not read stays after the new text, byte for byte.
    {"CrOnlyLinesStayAfterTheNewText", "NOTIFY 1\rHOLD 1:1/1\rPKTPWD 1:2/1 CRPW1\rCRASH 1:1/1",
     [] { tosser_cfg.notify = 5; }, "NOTIFY 5\rHOLD 1:1/1\rPKTPWD 1:2/1 CRPW1\rCRASH 1:1/1"},
    {"CrOnlyLinesOfARemovedSettingStayBehindATab", "NOTIFY 1\rHOLD 1:1/1\r\nPKTSIZE 1\r\n",
     [] { tosser_cfg.notify = 0; }, "\t\rHOLD 1:1/1\r\nPKTSIZE 1\r\n"},
    {"NoteOfAPasswordLineStays", "PKTPWD 1:2/1 OLD\t; the hub's\n",
     [] { std::strcpy(node("1:2/1").pktpwd, "NEW"); }, "PKTPWD 1:2/1 NEW\t; the hub's\n"},
    // After a bare CR the reader reads on: a tab in front keeps it from the password.
    {"CrTailOfAPasswordLineStaysBehindATab", "PKTPWD 1:2/1 OLDPW123\rCRASH 1:1/1\n",
     [] { std::strcpy(node("1:2/1").pktpwd, "NEW"); }, "PKTPWD 1:2/1 NEW\t\rCRASH 1:1/1\n"},
    {"TextAfterANulStays", std::string("NOTIFY 1\0 old\n", 14),
     [] { tosser_cfg.notify = 2; }, std::string("NOTIFY 2\0 old\n", 14)},
    // New text and note past what the reader takes as one line: the note
    // goes on a line of its own, which begins with its tab.
    {"NoteThatNoLongerFitsGoesOnALineOfItsOwn", "AREAFIX 1:1/1 PW A\t" + std::string(230, 'n') + "\n",
     [] { std::strcpy(node("1:1/1").password, "LONGERPASSWORD"); },
     "AREAFIX    1:1/1 LONGERPASSWORD A\n\t" + std::string(230, 'n') + "\n"},
    // A kept line reads back as the reader reads it.
    {"NegativeLogMaskKept", "LOG -0x10\nNOTIFY 1\n", [] { tosser_cfg.notify = 2; }, "LOG -0x10\nNOTIFY 2\n"},
    {"SaturatedLogMaskKept", "LOG -80000000\nNOTIFY 1\n", [] { tosser_cfg.notify = 2; }, "LOG -80000000\nNOTIFY 2\n"},
    // A USEPACKER line naming a program the file did not define still says
    // none once the sysop defines it.
    {"UsepackerOfAProgramDefinedNowStillSaysNone", "PACKER ZIP 0 504B\nEND\nUSEPACKER RAR 1:1/2\nUSEPACKER ZIP 1:1/1\n",
     [] {
       arcdef a{};
       std::strcpy(a.name, "RAR");
       std::strcpy(a.hexid, "526172");
       insert_record(tosser_cfg.arcdefs, 1, a);
     },
     "PACKER ZIP 0 504B\nEND\nPACKER RAR 0 526172\n  PACK \n  UNPACK \nEND\nUSEPACKER ZIP 1:1/1\nUSEPACKER  NONE 1:1/2\n"},
    {"NewSettingWhereTheWriterPutsItInTheFilesLineEnds", "notify 1\nfast_open\npktsize 128000\n",
     [] { tosser_cfg.misc |= FLO_MAILER; }, "notify 1\nFLO_MAILER\nfast_open\npktsize 128000\n"},
    {"NewSettingAfterALastLineWithoutEnd", "; x\r\nNOTIFY 1",
     [] { tosser_cfg.arcsize = 1000; }, "; x\r\nNOTIFY 1\r\nARCSIZE 1000\r\n"},
    {"SettingGoneTakesEveryLineOfIt", "NOTIFY 2\n; keep\nNOTIFY 1\nNEWKEYWORD 3\n",
     [] { tosser_cfg.notify = 0; }, "; keep\nNEWKEYWORD 3\n"},
    {"DirectoryRetypedWithoutItsBackslashIsNoChange", "INBOUND  C:\\MAIL\\IN\\\n",
     [] { std::strcpy(tosser_cfg.inbound, "C:\\MAIL\\IN"); }, "INBOUND  C:\\MAIL\\IN\\\n"},
    {"RepeatedSettingRewritesTheLastLine", "LOG ALL\nLOG none\n",
     [] { tosser_cfg.log_mask = 0x1F; }, "LOG ALL\nLOG 0000001F\n"},
    {"NodeJoinsAGroupAfterTheNodeBeforeIt", "CRASH 1:1/1 1:1/2 1:1/3\nHOLD  1:1/1   1:1/3\n",
     [] { node("1:1/2").attr |= ATTR_HOLD; }, "CRASH 1:1/1 1:1/2 1:1/3\nHOLD  1:1/1 1:1/2   1:1/3\n"},
    {"NodeJoinsAGroupInFrontOfTheFirst", "CRASH 1:1/1\nHOLD 1:1/2\n",
     [] { node("1:1/1").attr |= ATTR_HOLD; }, "CRASH 1:1/1\nHOLD 1:1/1 1:1/2\n"},
    {"NodeLeavesAGroupAndTheOthersStayAsWritten", "HOLD  2:250/102   2:250/102.1  2:250/103\n",
     [] { node("2:250/102.1").attr = 0; node("2:250/102.1").arctype = ARCTYPE_NONE; },
     "HOLD  2:250/102  2:250/103\nUSEPACKER  NONE 2:250/102.1\n"},
    {"LastNodeOfALineTakesTheLineWithIt", "; holds\nHOLD 1:1/1\nPKTPWD 1:1/1 PW\n",
     [] { node("1:1/1").attr = 0; }, "; holds\nPKTPWD 1:1/1 PW\n"},
    {"AddressChangedWhereverTheFileNamesIt", "HOLD 1:1/1 1:1/2\nPKTPWD  1:1/1  PW\nAREAFIX 1:1/1 X A B\n",
     [] { node("1:1/1").addr = parse_addr("1:1/9"); },
     "HOLD 1:1/9 1:1/2\nPKTPWD  1:1/9  PW\nAREAFIX 1:1/9 X A B\n"},
    {"NodeRemovedTakesItsWordsAndLines", "HOLD 1:1/1 1:1/2\nPKTPWD 1:1/1 PW\nROUTE_TO 1:1/5 1:1/1\n",
     [] { delete_record(tosser_cfg.nodecfgs, find_nodecfg(parse_addr("1:1/1"), FIND_EXACT)); }, "HOLD 1:1/2\n"},
    {"NewNodeGetsItsLinesAfterTheNodeBeforeIt", "PKTPWD 1:1/1 A\nPKTPWD 1:1/3 C\nUSEPACKER NONE 1:1/1 1:1/3\n",
     [] {
       nodecfg n{};
       n.addr = parse_addr("1:1/2");
       n.arctype = ARCTYPE_NONE;
       std::strcpy(n.pktpwd, "B");
       insert_record(tosser_cfg.nodecfgs, 1, n);
     },
     // No program is defined, so naming the node is enough: no USEPACKER word.
     "PKTPWD 1:1/1 A\nPKTPWD 1:1/2 B\nPKTPWD 1:1/3 C\nUSEPACKER NONE 1:1/1 1:1/3\n"},
    {"FlagAddedKeepsTheOthersAsWritten", "AREAFIX 1:1/1 pw  a  B\n",
     [] { std::strcpy(node("1:1/1").flags.emplace_back().text, "C"); }, "AREAFIX 1:1/1 pw  a  B C\n"},
    {"LongAreafixLineSurvivesAnUnrelatedEdit", long_areafix_line() + "\r\nNOTIFY 1\r\n",
     [] { tosser_cfg.notify = 2; }, long_areafix_line() + "\r\nNOTIFY 2\r\n"},
    {"PackerWithoutANameSurvivesAnUnrelatedEdit", "PACKER\r\nEND\r\nUSEPACKER NONE 1:1/1\r\n",
     [] { tosser_cfg.notify = 2; }, "NOTIFY 2\r\nPACKER\r\nEND\r\nUSEPACKER NONE 1:1/1\r\n"},
    {"ProgramRenamedOnItsBlockAndItsUsepackerLines",
     "PACKER ZIP 0 504B\n  PACK pkzip\n  UNPACK pkunzip\nEND\nUSEPACKER zip 1:1/1\n",
     [] { std::strcpy(tosser_cfg.arcdefs[0].name, "RAR"); },
     "PACKER RAR 0 504B\n  PACK pkzip\n  UNPACK pkunzip\nEND\nUSEPACKER RAR 1:1/1\n"},
    {"ProgramCommandRewrittenInItsBlock", "PACKER ZIP 0 504B\n; the packer\n pack  pkzip\nEND\n",
     [] { std::strcpy(tosser_cfg.arcdefs[0].pack, "zip -9"); },
     "PACKER ZIP 0 504B\n; the packer\n  PACK zip -9\nEND\n"},
    {"EchoListInsertedAfterTheListBeforeIt", "ECHOLIST A.NA\n; between\nECHOLIST C.NA\n",
     [] {
       echolist e{};
       std::strcpy(e.path, "B.NA");
       e.misc = NOFWD;
       insert_record(tosser_cfg.echolists, 1, e);
     },
     "ECHOLIST A.NA\nECHOLIST   B.NA\n; between\nECHOLIST C.NA\n"},
    {"NodeJoinsAFullLineOnANewLineAfterIt", "HOLD" + std::string(" 1:1/1") + std::string(243, ' ') + "\n",
     [] {
       nodecfg n{};
       n.addr = parse_addr("1:1/2");
       n.attr = ATTR_HOLD;
       n.arctype = ARCTYPE_NONE;
       insert_record(tosser_cfg.nodecfgs, 1, n);
     },
     "HOLD 1:1/1" + std::string(243, ' ') + "\nHOLD 1:1/2\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Patch, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The sample with one number changed differs from it in exactly that line.
TEST(PatchSample, OneEditedNumberChangesOneLine) {
  const std::string sample = e2e::read_file(KELPSET_SOURCE_DIR "/examples/KELPMAIL.CFG");
  cfgtest::read_cfg_text(sample);
  tosser_cfg.pktsize = 64000;
  const std::string text = patched_cfg_text(sample, tosser_cfg);
  std::string expected = sample;
  const std::size_t at = expected.find("PKTSIZE 128000");
  expected.replace(at, std::strlen("PKTSIZE 128000"), "PKTSIZE 64000");
  EXPECT_EQ(text, expected);
  reset_tosser_cfg();
}

}  // namespace
