// Taking over the screen, the title line, legend, keyboard, trimming.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"
#include "vuko/vuko.h"

namespace {

// Every one of the 80 columns of the row must hold this character and attribute; an ASSERT failure
// returns from the helper at the first wrong cell, so one bad row reports a single column instead
// of eighty.
void expect_row(const plat::headless& h, int row, std::uint8_t ch, std::uint8_t attr) {
  for (int col = 1; col <= 80; ++col) {
    ASSERT_EQ(h.ch(col, row), ch) << "col " << col << " row " << row;
    ASSERT_EQ(h.attr(col, row), attr) << "col " << col << " row " << row;
  }
}

// On 25 rows the title text starts at column 3 of row 1, rows 2 to 24 hold the backdrop, and row
// 25 stays blank for the legend, so body_bottom is one less than the row count.
TEST(ScreenSetup, ColourScreenOf25RowsShowsTitleBackdropAndBlankLegend) {
  plat::headless h(25);
  vuko_init();
  vuko_title("Kelpmail Configuration v1.20");
  EXPECT_EQ(body_bottom, 24);
  EXPECT_EQ(h.text(3, 1, 28), "Kelpmail Configuration v1.20");
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(h.attr(col, 1), 0x31);
  for (int row = 2; row <= 24; ++row) expect_row(h, row, 176, 0x13);
  expect_row(h, 25, ' ', 0x31);
  // The library's own cursor record and the headless screen must both report the cursor hidden
  // once set-up is done.
  EXPECT_EQ(cursor_shape, CURSOR_NONE);
  EXPECT_EQ(h.cursor_shape(), plat::cursor_none);
}

// At 50 rows the layout scales the same way: the backdrop runs from row 2 to row 49, and row 50 is
// the legend row.
TEST(ScreenSetup, FiftyRowsAreAccepted) {
  plat::headless h(50);
  vuko_init();
  vuko_title("T");
  EXPECT_EQ(body_bottom, 49);
  expect_row(h, 2, 176, 0x13);
  expect_row(h, 49, 176, 0x13);
  expect_row(h, 50, ' ', 0x31);
}

// A global, because the atexit handler is a captureless lambda and can reach the child's screen
// only through it.
plat::headless* refused_screen;

// vuko_init ends the child with status 1; the atexit handler then prints the first 47 characters
// of row 1 in brackets on stderr, where EXPECT_EXIT matches them, and the brackets are escaped
// because the pattern is a regular expression.
TEST(ScreenSetupDeathTest, SixtyRowsAreRefusedWithTheMessageOnScreen) {
  // The child shows what is on its screen as it ends, so the parent can see it.
  EXPECT_EXIT(
      {
        plat::headless h(60);
        refused_screen = &h;
        std::atexit([] { std::fprintf(stderr, "[%s]", refused_screen->text(1, 1, 47).c_str()); });
        vuko_init();
      },
      testing::ExitedWithCode(1), "\\[VUKO: Can't operate in video modes beyond 80x50\\]");
}

// Both monochrome modes must give the same fixed attributes for the title row, the body, the frame
// and normal text, with color_back at 0.
TEST(ScreenSetup, MonochromeModesUseTheMonoScheme) {
  for (int mode : {plat::video_mono, plat::video_bw80}) {
    plat::headless h(25, mode);
    vuko_init();
    vuko_title("T");
    EXPECT_EQ(h.attr(1, 1), 0x70) << mode;
    EXPECT_EQ(h.attr(1, 2), 0x07) << mode;
    EXPECT_EQ(attr_frame(), 0x0F) << mode;
    EXPECT_EQ(attr_normal(), 0x07) << mode;
    EXPECT_EQ(color_back, 0) << mode;
  }
}

TEST(ScreenSetup, LegendShowsTheChosenKeys) {
  struct legend_case {
    std::uint16_t bits;
    const char* text;
    // Left null, F2 stays out of the legend even when LEGEND_LOOKUP is set, as the seventh case
    // shows.
    const char* lookup = nullptr;  // what F2 is called
  };
  const legend_case cases[] = {
      {0, "F1 Help  ESC Exit"},
      {LEGEND_INSERT | LEGEND_DELETE, "F1 Help  INS Add Item  DEL Delete Item  ESC Exit"},
      {LEGEND_GET | LEGEND_PUT | LEGEND_INSERT | LEGEND_DELETE,
       "F1 Help  F5 Get Item  F6 Put Item  INS Add Item  DEL Delete Item  ESC Exit"},
      {LEGEND_FIND | LEGEND_INSERT | LEGEND_DELETE, "F1 Help  INS Add Item  DEL Delete Item  / Find  ESC Exit"},
      // Find fits a full legend by one blank between the pairs, short of the last column.
      {LEGEND_GET | LEGEND_PUT | LEGEND_INSERT | LEGEND_DELETE | LEGEND_FIND,
       "F1 Help F5 Get Item F6 Put Item INS Add Item DEL Delete Item / Find ESC Exit"},
      // F2 when named: a short legend keeps its texts, a full one takes the short ones.
      {LEGEND_LOOKUP, "F1 Help  F2 Nodelist  ESC Exit", "Nodelist"},
      {LEGEND_LOOKUP, "F1 Help  ESC Exit"},
      {LEGEND_GET | LEGEND_PUT | LEGEND_INSERT | LEGEND_DELETE | LEGEND_FIND | LEGEND_LOOKUP,
       "F1 Help  F2 Nodelist  F5 Get  F6 Put  INS Add  DEL Delete  / Find  ESC Exit", "Nodelist"},
  };
  plat::headless h(25);
  vuko_init();
  for (const legend_case& c : cases) {
    vuko_legend(c.bits, c.lookup);
    // The row is three blanks, the text, then blanks up to column 80: "F1 Help  ESC Exit" is 17
    // characters, so 3 + 17 + 60 = 80.
    const std::string expected = std::string("   ") + c.text + std::string(77 - std::strlen(c.text), ' ');
    EXPECT_EQ(h.row_text(25), expected);
    // With three leading blanks, column 4 holds the "F" of F1 and column 7 the "H" of Help.
    EXPECT_EQ(h.attr(4, 25), 0x31);   // key name
    EXPECT_EQ(h.attr(7, 25), 0x30);   // description
    EXPECT_EQ(h.attr(80, 25), 0x30);  // rest of the row
  }
}

TEST(ScreenSetup, TrimCutsAtTabAndDropsTrailingBlanksAndControls) {
  struct trim_case {
    std::string in;
    std::string out;
  };
  const trim_case cases[] = {
      {"Alpha\tx  ", "Alpha"}, {"   ", ""},    {"LOG ALL\r\n", "LOG ALL"},
      {"a b \x01\x1f", "a b"}, {"\tafter", ""}, {"keep", "keep"},
      {std::string(190, 'x') + std::string(10, ' '), std::string(190, 'x')},
  };
  for (const trim_case& c : cases) {
    // 256 bytes hold the longest input, 200 characters, plus its terminator.
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%s", c.in.c_str());
    vuko_trim(buffer);
    EXPECT_EQ(buffer, c.out) << "input [" << c.in << "]";
  }
}

// vuko_key(1) only looks: it returns nonzero while a key waits and leaves it queued, so the two
// vuko_key(0) calls still read up arrow and then Enter, in that order.
TEST(ScreenSetup, KeyPollsWithoutRemovingAndReadsBiosCodes) {
  plat::headless h(25);
  vuko_init();
  EXPECT_EQ(vuko_key(1), 0);
  h.key(plat::key::up).key(plat::key::enter);
  EXPECT_NE(vuko_key(1), 0);
  EXPECT_EQ(vuko_key(0), 0x4800);
  EXPECT_EQ(vuko_key(0), 0x1C0D);
}

TEST(ScreenSetup, MouseHideAndShowFollowTheDriverOnlyWhenPresent) {
  {
    plat::headless h(25, plat::video_colour80, false);
    // The mode is cleared first, so a mouse bit left over from an earlier test cannot satisfy the
    // check that set-up found no driver.
    vuko_mode = 0;
    vuko_init();
    EXPECT_FALSE(vuko_mode & VUKO_MODE_MOUSE);
    const int level = h.mouse_hide_level();
    vuko_mouse_hide();
    EXPECT_EQ(h.mouse_hide_level(), level);
  }
  {
    plat::headless h(25, plat::video_colour80, true);
    vuko_init();
    EXPECT_TRUE(vuko_mode & VUKO_MODE_MOUSE);
    EXPECT_EQ(h.mouse_hide_level(), 0);  // shown after set-up
    vuko_mouse_hide();
    EXPECT_EQ(h.mouse_hide_level(), -1);
    vuko_mouse_show();
    EXPECT_EQ(h.mouse_hide_level(), 0);
  }
}

TEST(ScreenSetup, PrintfWritesAtTheCursorAndCountsCharacters) {
  plat::headless h(25);
  vuko_init();
  plat::goto_xy(10, 5);
  plat::set_attr(0x1F);
  // A precision of 6 cuts "abcdefgh" to "abcdef", and the "|" after it makes 7 characters written
  // and returned.
  EXPECT_EQ(vuko_printf("%-*.*s|", 6, 6, "abcdefgh"), 7);
  EXPECT_EQ(h.text(10, 5, 7), "abcdef|");
  EXPECT_EQ(h.attr(10, 5), 0x1F);
  const std::string huge(600, 'y');
  EXPECT_EQ(vuko_printf("%s", huge.c_str()), 511);  // cut to the buffer, never past it
}

// Bailing out gives the screen back, restores the underline cursor and blanks row 1, the title
// with it, in attribute 0x07.
TEST(ScreenSetup, BailGivesTheScreenBack) {
  plat::headless h(25);
  vuko_init();
  vuko_title("T");
  vuko_bail();
  EXPECT_TRUE(h.released());
  EXPECT_EQ(h.cursor_shape(), plat::cursor_underline);
  expect_row(h, 1, ' ', 0x07);
}

}  // namespace
