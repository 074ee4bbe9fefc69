// Which character set a terminal gets, and how the screen's characters go
// out in each: the line-drawing set of the terminal's acsc, ASCII stand-ins,
// code page 437 bytes, UTF-8.
#include "platform/charset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/key_decoder.h"

namespace plat {
namespace {

// The acsc strings of tmux (and GNU screen, the Linux console) and of xterm,
// which lacks the arrows, the board and the block.
constexpr const char* tmux_acsc = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
constexpr const char* xterm_acsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
// A PC ANSI terminal's set holds code page 437 bytes, which must not be sent.
constexpr const char* pc_ansi_acsc = "+\x10,\x11-\x18.\x19" "0\xDB`\x04" "a\xB1" "f\xF8" "j\xD9k\xBFl\xDAm\xC0q\xC4x\xB3";

TEST(Charset, TheSettingWinsThenTheLocaleThenTheTerminal) {
  struct choice {
    const char* setting;
    bool utf8_locale, has_acs;
    charset want;
  };
  const choice cases[] = {
      {nullptr, true, true, charset::utf8},   {nullptr, false, true, charset::acs},
      {nullptr, false, false, charset::ascii}, {"cp437", true, true, charset::cp437},
      {"CP437", false, false, charset::cp437}, {"utf8", false, false, charset::utf8},
      {"UTF-8", false, true, charset::utf8},   {"ascii", true, true, charset::ascii},
      {"acs", true, true, charset::acs},       {"acs", true, false, charset::ascii},
      {"latin1", true, true, charset::utf8},   {"", false, true, charset::acs},
  };
  for (const choice& c : cases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "(unset)") + (c.utf8_locale ? " utf8 locale" : " other locale") +
                 (c.has_acs ? " acs" : " no acs"));
    EXPECT_EQ(choose_charset(c.setting, c.utf8_locale, c.has_acs), c.want);
  }
}

// Whatever the screen holds, these sets send only ASCII.
TEST(Charset, LineDrawingAndAsciiSendNoByteAbove127) {
  for (const glyph_set& set : {glyph_set(charset::acs, tmux_acsc), glyph_set(charset::acs, xterm_acsc),
                               glyph_set(charset::acs, pc_ansi_acsc), glyph_set(charset::ascii)}) {
    for (int code = 0; code < 256; ++code) {
      const glyph& g = set[static_cast<std::uint8_t>(code)];
      ASSERT_EQ(g.size, 1) << code;
      EXPECT_GE(static_cast<unsigned char>(g.bytes[0]), 0x20) << code;
      EXPECT_LT(static_cast<unsigned char>(g.bytes[0]), 0x7F) << code;
    }
  }
}

TEST(Charset, EachSetSendsTheScreensGlyphs) {
  struct sent {
    const char* what;
    glyph_set set;
    std::uint8_t code;
    std::string bytes;
    bool acs;
  };
  const glyph_set tmux(charset::acs, tmux_acsc), xterm(charset::acs, xterm_acsc), pc_ansi(charset::acs, pc_ansi_acsc);
  const glyph_set ascii(charset::ascii), cp437(charset::cp437), utf8(charset::utf8);
  const sent cases[] = {
      {"double corner as a line-drawing corner", tmux, 201, "l", true},
      {"double line as a single one", tmux, 205, "q", true},
      {"tee", tmux, 204, "t", true},
      {"backdrop shade as the checkerboard", tmux, 176, "a", true},
      {"scroll mark up as the set's arrow", tmux, 30, "-", true},
      {"close box square as the block", tmux, 254, "0", true},
      {"letters stay letters", tmux, 'q', "q", false},
      {"no arrows in xterm's set", xterm, 31, "v", false},
      {"no block in xterm's set", xterm, 254, "#", false},
      {"vertical line in xterm's set", xterm, 186, "x", true},
      {"a set of code page 437 bytes is not used", pc_ansi, 201, "+", false},
      {"ascii corner", ascii, 187, "+", false},
      {"ascii horizontal", ascii, 205, "-", false},
      {"ascii vertical", ascii, 179, "|", false},
      {"ascii shade", ascii, 176, "#", false},
      {"ascii arrow", ascii, 30, "^", false},
      {"ascii e acute", ascii, 0x82, "e", false},
      {"cp437 shade as its byte", cp437, 176, "\xB0", false},
      {"cp437 a acute as its byte", cp437, 0xA0, "\xA0", false},
      {"cp437 e acute, a C1 control on a console, as a stand-in", cp437, 0x82, "e", false},
      {"cp437 0x9B, CSI on a console, as a stand-in", cp437, 0x9B, "c", false},
      {"cp437 control byte as a stand-in", cp437, 31, "v", false},
      {"utf8 corner", utf8, 201, "╔", false},
      {"utf8 arrow", utf8, 30, "▲", false},
  };
  for (const sent& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.set[c.code].text(), c.bytes);
    EXPECT_EQ(c.set[c.code].acs, c.acs);
  }
  std::string plain;
  tmux.append_plain(plain, 201);
  EXPECT_EQ(plain, "+");  // outside a frame no line-drawing mode is on
}

// A code page 437 terminal types code page 437 bytes; a Latin-1 one its own.
TEST(Charset, TypedCharactersOfOneByteSets) {
  const byte_charset cp437 = cp437_input();
  EXPECT_EQ(decode_input("\x82", true, {}, &cp437).events.at(0).code, 0x0082);
  EXPECT_EQ(decode_input("\xB0", true, {}, &cp437).events.at(0).code, 0x00B0);
  EXPECT_TRUE(decode_input("\033\x82", true, {}, &cp437).events.empty());  // an Alt key the PC lacks
  byte_charset latin1{};
  latin1.fill(-1);
  latin1[0xE9 - 0x80] = 0x82;  // é
  EXPECT_EQ(decode_input("\xE9", true, {}, &latin1).events.at(0).code, 0x0082);
  EXPECT_TRUE(decode_input("\xA4", true, {}, &latin1).events.empty());  // nothing in code page 437
  const decoded_input mixed = decode_input("a\xE9\033[B", true, {}, &latin1);
  ASSERT_EQ(mixed.events.size(), 3u);
  EXPECT_EQ(mixed.events[2].code, 0x5000);
}

TEST(Charset, TheLocalesCharactersAreItsOwn) {
  const char* before = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = before ? before : "C";
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  // A lone byte above 127 is no UTF-8 character.
  EXPECT_EQ(locale_input()[0xE9 - 0x80], -1);
  std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
}  // namespace plat
