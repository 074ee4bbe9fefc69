// The real kelpset in every character set a terminal may speak: UTF-8, the
// line-drawing set of a terminal that is not UTF-8, plain ASCII, and code
// page 437 for BBS terminal programs; in colour and with NO_COLOR. What goes
// over the wire, and what the emulator shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/kelpset_e2e.h"
#include "tests/support/scratch_files.h"
#include "tests/support/terminal_session.h"

namespace e2e {
namespace {

const std::string fixture = "INBOUND C:\\MAIL\\IN\\\nPKTPWD 2:250/100 SECRET\n";

// The main menu on an 80x25 screen: its top-left corner and the bar's first
// text cell.
constexpr int corner_col = 15, corner_row = 6;
constexpr int bar_col = 18, bar_row = 9;

bool any_byte_above_127(const std::string& bytes) {
  for (unsigned char c : bytes)
    if (c > 127) return true;
  return false;
}

// UTF-8 box drawing, block and shade characters (U+2500 to U+25FF).
bool has_utf8_box_drawing(const std::string& bytes) {
  return bytes.find("\xE2\x94") != std::string::npos || bytes.find("\xE2\x95") != std::string::npos ||
         bytes.find("\xE2\x96") != std::string::npos;
}

struct charset_case {
  const char* name;
  std::vector<std::string> env;
  const char* corner;  // as the emulator shows it; nullptr where it cannot show the set
  bool ascii_only;     // no byte above 127 on the wire
  bool no_colour;
};

void PrintTo(const charset_case& c, std::ostream* os) { *os << c.name; }

class E2eCharset : public testing::TestWithParam<charset_case> {};

TEST_P(E2eCharset, TheMainMenuIsDrawnInTheTerminalsSet) {
  const charset_case& c = GetParam();
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, fixture);
  std::vector<std::string> env = c.env;
  if (c.no_colour) env.push_back("NO_COLOR=1");
  terminal_session s(kelpset_options({cfg}, env));
  ASSERT_TRUE(s.wait_for_text("Additional Echo Lists...")) << s.screen_text();
  ASSERT_TRUE(s.wait_for_text_at(bar_col, bar_row + 9, "Additional Echo Lists...")) << s.screen_text();
  s.down();
  ASSERT_TRUE(s.wait_until([&] { return s.at(bar_col, bar_row + 1).reverse || s.pc_attr(bar_col, bar_row + 1) == 0x71; }))
      << s.screen_text();

  if (c.corner) {
    EXPECT_EQ(s.text_at(corner_col, corner_row, 1), c.corner) << s.screen_text();
  }
  // The bar: black on light grey in colour; reverse video without colours.
  if (c.no_colour) {
    EXPECT_TRUE(s.at(bar_col, bar_row + 1).reverse);
    EXPECT_FALSE(s.at(bar_col, bar_row).reverse);
  } else {
    EXPECT_EQ(s.pc_attr(bar_col, bar_row + 1), 0x71);
  }
  // Show Changes, a window of the file's own text, in the same set.
  s.up().enter();  // Mailer Type
  ASSERT_TRUE(s.wait_for_text("Binkley/FLO")) << s.screen_text();
  s.esc();
  ASSERT_TRUE(s.wait_for_text("Save Config File")) << s.screen_text();
  s.down().down().enter();
  ASSERT_TRUE(s.wait_for_text("+FLO_MAILER")) << s.screen_text();
  EXPECT_TRUE(s.screen_contains(" INBOUND C:\\MAIL\\IN\\")) << s.screen_text();
  s.esc();
  ASSERT_TRUE(wait_gone(s, "+FLO_MAILER")) << s.screen_text();
  s.esc();
  ASSERT_TRUE(wait_gone(s, "Save Config File")) << s.screen_text();
  if (c.ascii_only) {
    EXPECT_FALSE(any_byte_above_127(s.transcript()));
  }
  leave_without_saving(s);
  EXPECT_EQ(read_file(cfg), fixture);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, E2eCharset,
    testing::Values(charset_case{"utf8", {}, "╔", false, false},
                    charset_case{"utf8_no_colour", {}, "╔", false, true},
                    // xterm's line-drawing set: ESC ( 0, shown as single lines.
                    charset_case{"c_locale_line_drawing", {"LC_ALL=C"}, "┌", true, false},
                    charset_case{"c_locale_line_drawing_no_colour", {"LC_ALL=C"}, "┌", true, true},
                    charset_case{"posix_locale_line_drawing", {"LC_ALL=POSIX"}, "┌", true, false},
                    charset_case{"ascii", {"KELPSET_CHARSET=ascii"}, "+", true, false},
                    charset_case{"ascii_no_colour", {"KELPSET_CHARSET=ascii"}, "+", true, true},
                    charset_case{"acs_forced_in_utf8", {"KELPSET_CHARSET=acs"}, "┌", true, false},
                    charset_case{"cp437", {"KELPSET_CHARSET=cp437"}, nullptr, false, false},
                    charset_case{"cp437_no_colour", {"KELPSET_CHARSET=cp437"}, nullptr, false, true}),
    [](const testing::TestParamInfo<charset_case>& info) { return std::string(info.param.name); });

// A BBS terminal program shows code page 437: the screen's own bytes go out
// (the backdrop is 0xB0), never UTF-8, and what it types is code page 437 too.
TEST(E2eCharsetCp437, TheScreensBytesGoOutAndTypedBytesAreKept) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, fixture);
  terminal_session s(kelpset_options({cfg}, {"KELPSET_CHARSET=cp437"}));
  ASSERT_TRUE(s.wait_for_text("Additional Echo Lists...")) << s.screen_text();
  EXPECT_NE(s.transcript().find('\xB0'), std::string::npos);
  EXPECT_NE(s.transcript().find('\xC9'), std::string::npos);  // ╔
  EXPECT_FALSE(has_utf8_box_drawing(s.transcript()));

  // Paths..., Inbound Directory: é typed as its code page 437 byte, 0x82.
  for (int i = 0; i < 5; ++i) s.down();
  s.enter();
  ASSERT_TRUE(s.wait_for_text("Paths and Filenames")) << s.screen_text();
  s.enter();
  ASSERT_TRUE(s.wait_for_text("Inbound:")) << s.screen_text();
  s.end().raw("\x82").enter();
  ASSERT_TRUE(s.wait_until([&] { return !s.screen_contains("Inbound:"); })) << s.screen_text();
  s.esc();
  ASSERT_TRUE(wait_gone(s, "Paths and Filenames")) << s.screen_text();
  EXPECT_TRUE(save_and_leave(s));
  EXPECT_EQ(read_file(cfg), "INBOUND C:\\MAIL\\IN\\\x82\nPKTPWD 2:250/100 SECRET\n");
  EXPECT_FALSE(has_utf8_box_drawing(s.transcript()));
  // Shown as its stand-in e: 0x80-0x9F are C1 controls on a console (0x9B a CSI).
  for (char c = '\x80'; c != '\xA0'; ++c) EXPECT_EQ(s.transcript().find(c), std::string::npos) << +c;
}

}  // namespace
}  // namespace e2e
