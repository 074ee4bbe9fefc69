// What kelpset --check prints is safe to print: every byte it quotes from
// the file reaches the terminal as printable text, and nothing of a line
// that may hold a password is quoted at all.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "tests/support/library_state.h"
#include "tests/support/scratch_files.h"

namespace {

struct check_run {
  int status;
  std::string out;
};

check_run check_text(const std::string& text) {
  reset_library_state();
  e2e::scratch_dir dir;
  const std::string path = dir / "KELPMAIL.CFG";
  e2e::write_file(path, text);
  testing::internal::CaptureStdout();
  const int status = check_cfg(path, path);
  return {status, testing::internal::GetCapturedStdout()};
}

// Each byte from 0 to 255 stands between X and Y on a line of a PACKER
// block, which --check quotes whole as ignored.
TEST(CheckOutput, EveryByteGoesOutPrintable) {
  std::string text = "PACKER ZIP 0 504B0304\n";
  for (int byte = 0; byte < 256; ++byte)
    if (byte != '\n') text += std::string("  X") + static_cast<char>(byte) + "Y\n";
  text += "END\n";
  const check_run run = check_text(text);
  EXPECT_EQ(run.status, 1);
  for (char c : run.out) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(c == '\n' || (byte >= 32 && byte < 127)) << "byte " << int(byte) << " in:\n" << run.out;
  }
  // Line 2 holds byte 0, line 3 byte 1, and so on; byte 10 ends a line, so
  // from line 12 on a line holds the byte one above its number less one.
  const struct {
    int byte;
    std::string shown;
  } cases[] = {
      {0, "X"},  // a NUL ends the line as the reader reads it
      {1, "X^AY"},
      {9, "X"},  // the reader cuts a line at a tab
      {13, "X^MY"},
      {27, "X^[Y"},
      {31, "X^_Y"},
      {32, "X Y"},
      {'"', "X\"Y"},
      {'\\', "X\\Y"},
      {126, "X~Y"},
      {127, "X^?Y"},
      {128, "X\\x80Y"},
      {155, "X\\x9BY"},  // the one-byte CSI
      {159, "X\\x9FY"},
      {160, "X\\xA0Y"},
      {255, "X\\xFFY"},
  };
  for (const auto& c : cases) {
    const int line = c.byte < '\n' ? c.byte + 2 : c.byte + 1;
    const std::string want =
        "line " + std::to_string(line) + ": line in a PACKER block is ignored: \"" + c.shown + "\"\n";
    EXPECT_NE(run.out.find(want), std::string::npos) << want << "in:\n" << run.out;
  }
}

// An escape sequence in an unknown keyword or after a tab is shown, not sent.
TEST(CheckOutput, EscapeSequencesAreShownNotSent) {
  const check_run run = check_text("KEY\x1b]0;title\x07 1\nPKTSIZE 1\tX\x1b[2J\n");
  EXPECT_EQ(run.out,
            "line 1: unknown keyword KEY^[]0;TITLE^G: kept as written, not understood\n"
            "line 2: text after a tab is ignored: \"X^[[2J\"\n"
            "What 1 line says is read otherwise than written; a save keeps every line it does not change.\n");
}

// Lines made so that a password would land in a quoted fragment: a word
// where a password may be is named by its number; an address before it is
// quoted.
TEST(CheckOutput, NoLineThatMayHoldAPasswordIsQuoted) {
  const std::string text =
      "PKTPWD:1:1/1:SECRET01\n"                    // 1 one word: an unknown keyword
      "pktpwd 1:1/1.0 SECRET02\n"                  // 2 an address written otherwise
      "PKTPWD SECRET03 1:1/1\n"                    // 3 words swapped
      "AREAFIX 1:1/1 PW SECRET04\n"                // 4 a password taken for a flag
      "AREAFIX 1:1/1 PW AB SECRET05 ab\n"          // 5 flags that merge
      "ECHOLIST FORWARD SECRET06 1:1/1 C:\\L\n"    // 6 the hub's place
      "NOTIFY 5 AREAFIX SECRET07\n"                // 7 another keyword's words
      "LOG SECRET08 ECHOLIST\n"                    // 8
      "PKTSIZE 1\rPKTPWD 1:1/2 SECRET09\r\n"       // 9 a CR where a line should end
      "XAREAFIXX SECRET10\n"                       // 10 inside an unknown keyword
      "PACKER ZIP 0 504B0304\n"                    // 11
      "  ECHOLIST SECRET11\n"                      // 12 a block line
      "END\n"                                      // 13
      "USEPACKER PKTPWD:SECRET12 1:1/3\n"          // 14 a program name
      "PKTTYPE SECRET13PKTPWD 1:1/4\n";            // 15 a packet type
  const check_run run = check_text(text);
  EXPECT_EQ(run.out.find("SECRET"), std::string::npos) << run.out;
  EXPECT_EQ(run.out,
            "line 1: unknown keyword, word 1: not quoted, as the line names a password's keyword: kept as written, not understood\n"
            "line 2: address \"1:1/1.0\" is read as 1:1/1\n"
            "line 3: address word 2 is read as 1:1/0\n"
            "line 4: flag word 4 is cut to 4 characters\n"
            "line 4: AREAFIX of 1:1/1 is set again on line 5, which wins\n"
            "line 5: flag word 5 is cut to 4 characters\n"
            "line 5: flag word 6 adds nothing: a flag before it is held\n"
            "line 6: address word 3 is read as 1:1/0\n"
            "line 7: NOTIFY: the text from word 3 on is ignored\n"
            "line 8: LOG word 2 is read as 00000000\n"
            "line 8: LOG: the text from word 3 on is ignored\n"
            "line 9: PKTSIZE: the text from word 3 on is ignored\n"
            "line 10: unknown keyword, word 1: not quoted, as the line names a password's keyword: kept as written, not understood\n"
            "line 12: line in a PACKER block is ignored: word 1\n"
            "line 14: archive program word 2 is not defined above: its nodes get NONE\n"
            "line 15: packet type word 2 is unknown: the nodes keep theirs\n"
            "What 11 lines say is read otherwise than written; a save keeps every line it does not change.\n");
}

// Addresses whose parts below an ALL matter, written as the writer spells
// them out, are read as written: nothing to report.
TEST(CheckOutput, SpelledOutAddressesAreReadAsWritten) {
  const check_run run = check_text("HOLD 1:5/ALL 1:5/ALL.3 2:ALL 2:ALL/7 ALL:2/3\r\nROUTE_TO 1:5/ALL.3 1:1/1\r\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "A save keeps every setting and every line as written.\n");
}

// The rest of a line past the reader's 255 characters is read as a line of
// its own; what it sets is named (by keyword alone where the line may hold a
// password), and where each piece begins.
TEST(CheckOutput, TheTailOfALongLineIsNamedByWhatItSets) {
  const std::string comment = ";" + std::string(254, 'x');
  const check_run run = check_text(comment + "NOTIFY 5\n" +                                  // 1
                                   comment + "PKTPWD 1:1/1 SECRET\n" +                       // 2
                                   "LOGFILE X" + std::string(501, ' ') + "ARCSIZE 1\n");   // 3, a third piece
  EXPECT_EQ(run.out.find("SECRET"), std::string::npos) << run.out;
  EXPECT_EQ(run.out,
            "line 1: line of 263 characters: the reader takes 255 at a time, the rest as lines of their own\n"
            "line 1: the text past 255 characters is read as NOTIFY 5\n"
            "line 2: line of 274 characters: the reader takes 255 at a time, the rest as lines of their own\n"
            "line 2: the text past 255 characters is read as a PKTPWD line\n"
            "line 3: line of 519 characters: the reader takes 255 at a time, the rest as lines of their own\n"
            "line 3: the text past 510 characters is read as ARCSIZE 1\n"
            "What 3 lines say is read otherwise than written; a save keeps every line it does not change.\n");
}

// A note that every piece of a very long line gives is named once, with
// how often; a megabyte of one character is four lines of report (its last
// piece is shorter).
TEST(CheckOutput, ANoteRepeatedOnALongLineIsNamedOnceWithACount) {
  const check_run run = check_text(std::string(1 << 20, 'x') + "\n");
  EXPECT_EQ(run.out,
            "line 1: line of 1048576 characters: the reader takes 255 at a time, the rest as lines of their own\n"
            "line 1: unknown keyword XXXXXXXXXXXXXXXXXXXXXXXXX: kept as written, not understood (4112 times on this line)\n"
            "line 1: unknown keyword XXXXXXXXXXXXXXXX: kept as written, not understood\n"
            "What 1 line says is read otherwise than written; a save keeps every line it does not change.\n");
}

// A program with an empty name takes every USEPACKER name: the note says so.
TEST(CheckOutput, AnEmptyProgramNameIsNamedAsEmpty) {
  const check_run run = check_text("PACKER\nEND\nUSEPACKER NONE 1:1/1\n");
  EXPECT_NE(run.out.find("line 3: archive program NONE is read as \"\" (an empty name, which every name begins with)\n"),
            std::string::npos)
      << run.out;
}

// A path in a message is upper-cased, as the title shows it, and printable;
// the reason is the system's.
TEST(CheckOutput, AMissingFileIsNamedPrintable) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(check_cfg("/tmp/no\x1b[2Jsuch/kelpmail.cfg", "/nonexistent/\x1b/KELPMAIL.CFG"), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open /TMP/NO^[[2JSUCH/KELPMAIL.CFG for read: No such file or directory\n");
}

}  // namespace
