// The PC services every back end shares, on the headless screen: text-window
// output, cell rectangles, key codes and the mouse driver.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {

using plat::headless;

// Lets the program take every scripted event, one per poll.
void take_script(headless& h) {
  while (h.pending() > 0) plat::key_waiting();
}

// Each case gets a fresh 25-row headless screen, so the cursor, the row text and the bell count
// never carry over from one case to the next.
TEST(TextWindow, ControlCharactersMoveTheCursorAsAPcConsoleDoes) {
  struct output_case {
    const char* text;
    int start_col, start_row;
    const char* row_start;  // the row's first characters afterwards
    int end_col, end_row;
    int bells;
  };
  // Worked case: "abc\b\bZ" from column 1 leaves the cursor at 4. The two backspaces bring it to
  // 2, where Z overwrites b, giving "aZc" with the cursor at 3.
  const output_case cases[] = {
      {"ab\rX", 1, 3, "Xb ", 2, 3, 0},      // CR: column 1, same row
      {"ab\n", 1, 3, "ab ", 3, 4, 0},       // LF: next row, same column
      {"ab\r\n", 1, 3, "ab ", 1, 4, 0},     // CR LF: start of the next row
      {"abc\b\bZ", 1, 3, "aZc", 3, 3, 0},   // backspace moves left only
      {"\b\bq", 1, 3, "q  ", 2, 3, 0},      // and stops at column 1
      {"a\ab", 1, 3, "ab ", 3, 3, 1},       // the bell rings and writes nothing
  };
  for (const output_case& c : cases) {
    SCOPED_TRACE(c.text);
    // The plat:: calls that follow act on the screen built here, which the h accessors then read
    // back.
    headless h(25);
    plat::goto_xy(c.start_col, c.start_row);
    plat::put_str(c.text);
    // Three characters are enough, since no case writes past column 3.
    EXPECT_EQ(h.text(1, c.start_row, 3), c.row_start);
    EXPECT_EQ(h.cursor_x(), c.end_col);
    EXPECT_EQ(h.cursor_y(), c.end_row);
    EXPECT_EQ(h.bells(), c.bells);
  }
}

TEST(TextWindow, WritesInTheCurrentAttributeAndWrapsAtColumn80) {
  headless h(25);
  plat::set_attr(0x1E);
  // From column 79, 'x' fills 79 and 'y' fills 80. 'z' then wraps to column 1 of row 3, in the
  // attribute set above, and leaves the cursor at 2.
  plat::goto_xy(79, 2);
  plat::put_str("xyz");
  EXPECT_EQ(h.ch(79, 2), 'x');
  EXPECT_EQ(h.ch(80, 2), 'y');
  EXPECT_EQ(h.ch(1, 3), 'z');
  EXPECT_EQ(h.attr(1, 3), 0x1E);
  EXPECT_EQ(h.cursor_x(), 2);
  EXPECT_EQ(h.cursor_y(), 3);
}

TEST(TextWindow, TheBottomRowScrollsTheScreenUp) {
  // A line feed on row 25 and a wrap past column 80 on row 25 must both scroll, so the loop runs
  // the same checks for each way.
  for (const char* way : {"\n", "wrap"}) {
    SCOPED_TRACE(way);
    headless h(25);
    plat::goto_xy(1, 1);
    plat::put_str("first");
    plat::goto_xy(1, 2);
    plat::put_str("second");
    plat::set_attr(0x1F);
    if (std::strcmp(way, "\n") == 0) {
      plat::goto_xy(1, 25);
      plat::put_str("last\n");
    } else {
      // "last" takes columns 77 to 80.
      plat::goto_xy(77, 25);
      plat::put_str("last");  // the fourth character fills column 80 and wraps
    }
    // One scroll moves row 2's "second" up to row 1 and drops "first".
    EXPECT_EQ(h.text(1, 1, 6), "second");
    EXPECT_EQ(h.row_text(25), std::string(80, ' '));
    EXPECT_EQ(h.attr(40, 25), 0x1F);  // the new row is blank in the current attribute
    EXPECT_EQ(h.cursor_y(), 25);
  }
  // This separate screen checks that the text written on row 25 itself moves up to row 24.
  headless h(25);
  plat::goto_xy(1, 25);
  plat::put_str("last\n");
  EXPECT_EQ(h.text(1, 24, 4), "last");
}

TEST(TextWindow, ClearScreenClearToEndOfRowAndImpossiblePositions) {
  headless h(25);
  plat::set_attr(0x17);
  plat::clear_screen();
  EXPECT_EQ(h.attr(80, 25), 0x17);
  EXPECT_EQ(h.cursor_x(), 1);
  EXPECT_EQ(h.cursor_y(), 1);

  plat::goto_xy(1, 5);
  plat::put_str(std::string(80, '#').c_str());
  plat::set_attr(0x30);
  plat::goto_xy(70, 5);
  // The cells from the cursor's column 70 through 80 are blanked, 11 in all, in the current
  // attribute 0x30. Column 69 keeps '#' and its old 0x17.
  plat::clear_eol();
  EXPECT_EQ(h.ch(69, 5), '#');
  EXPECT_EQ(h.attr(69, 5), 0x17);
  EXPECT_EQ(h.text(70, 5, 11), std::string(11, ' '));
  EXPECT_EQ(h.attr(70, 5), 0x30);
  EXPECT_EQ(h.attr(80, 5), 0x30);
  EXPECT_EQ(h.cursor_x(), 70);  // the cursor stays

  // A column outside 1..80 or a row outside 1..25 is ignored, so the cursor stays at 70,5 after
  // each call.
  for (auto [col, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}}) {
    plat::goto_xy(col, row);
    EXPECT_EQ(h.cursor_x(), 70);
    EXPECT_EQ(h.cursor_y(), 5);
  }
}

TEST(CellRectangles, ReadAndWriteBackRoundTrip) {
  headless h(25);
  plat::set_attr(0x1F);
  plat::goto_xy(3, 4);
  plat::put_str("abcd");
  plat::set_attr(0x4E);
  plat::goto_xy(3, 5);
  plat::put_str("WXYZ");

  // The buffer holds 2 rows of 4 cells at 2 bytes each, character then attribute, row by row.
  // saved[8] is therefore the first cell of the second row: 4 cells × 2 bytes.
  std::uint8_t saved[2 * 4 * 2];
  plat::get_text(3, 4, 6, 5, saved);
  const std::uint8_t expected_start[] = {'a', 0x1F, 'b', 0x1F};
  EXPECT_EQ(0, std::memcmp(saved, expected_start, sizeof expected_start));
  EXPECT_EQ(saved[8], 'W');
  EXPECT_EQ(saved[9], 0x4E);

  // The same bytes written to 50,20–53,21 rebuild both rows there.
  plat::put_text(50, 20, 53, 21, saved);
  EXPECT_EQ(h.text(50, 20, 4), "abcd");
  EXPECT_EQ(h.text(50, 21, 4), "WXYZ");
  EXPECT_EQ(h.attr(53, 21), 0x4E);
  EXPECT_EQ(h.ch(54, 20), ' ');  // nothing beyond the rectangle

  // A rectangle off the screen or turned around is left alone.
  std::uint8_t untouched[4] = {1, 2, 3, 4};
  // Column 81 lies off the screen, and in the next call left 5 is greater than right 4. Neither
  // call writes to the buffer, so untouched[0] keeps 1.
  plat::get_text(80, 1, 81, 1, untouched);
  plat::get_text(5, 5, 4, 5, untouched);
  EXPECT_EQ(untouched[0], 1);
  plat::put_text(80, 25, 81, 25, untouched);
  EXPECT_EQ(h.ch(80, 25), ' ');
}

TEST(Keyboard, CharactersGiveTheCodesOfAPcKeyboard) {
  struct key_case {
    unsigned char ch;
    std::uint16_t code;
  };
  // A code holds the scan code in its high byte and the character in its low byte. For example,
  // 'a' is 0x1E61, and 'A' shares scan code 0x1E. Characters from 0x80 up get scan code 0.
  const key_case cases[] = {
      {3, plat::key::ctrl_c},  {24, plat::key::ctrl_x}, {25, plat::key::ctrl_y}, {1, plat::key::ctrl_a},
      {'a', 0x1E61},           {'A', 0x1E41},           {'z', 0x2C7A},           {'1', 0x0231},
      {'!', 0x0221},           {'/', 0x352F},           {' ', 0x3920},           {'[', 0x1A5B},
      {13, plat::key::enter},  {10, plat::key::enter},  {27, plat::key::esc},    {8, plat::key::backspace},
      {9, plat::key::tab},     {0x82, 0x0082},          {0xB0, 0x00B0},
  };
  for (const key_case& c : cases) {
    EXPECT_EQ(plat::key::of_char(c.ch), c.code) << "character " << int(c.ch);
  }
  EXPECT_EQ(plat::key::ctrl_c, 0x2E03);
  EXPECT_EQ(plat::key::ctrl_x, 0x2D18);
  EXPECT_EQ(plat::key::ctrl_y, 0x1519);
  EXPECT_EQ(plat::key::ctrl_a, 0x1E01);
  EXPECT_EQ(plat::key::enter, 0x1C0D);
  EXPECT_EQ(plat::key::esc, 0x011B);
}

TEST(Keyboard, PollingLeavesTheKeyWaiting) {
  headless h(25);
  // key_waiting only looks, so two calls still leave the up key first. The 'x' after it reads as
  // 0x2D78.
  h.key(plat::key::up).type("x");
  EXPECT_TRUE(plat::key_waiting());
  EXPECT_TRUE(plat::key_waiting());
  EXPECT_EQ(plat::read_key(), plat::key::up);
  EXPECT_EQ(plat::read_key(), 0x2D78);
}

TEST(MouseDriver, ReleasesAreCountedPerButtonInDriverUnits) {
  headless h(25);
  // 0xFFFF means a mouse was found. The screen built without one, near the end of the file, gives
  // 0.
  ASSERT_EQ(plat::mouse_reset(), 0xFFFF);
  // The arguments are button, column and row. Positions come back from 0 at 8 units per cell, so
  // column 12 gives (12-1)*8 = 88.
  h.click(0, 10, 5).click(0, 12, 6).press(1, 3, 2);
  take_script(h);

  int x = -1, y = -1;
  // Two left-button releases give a count of 2, and x,y report where the last one happened.
  EXPECT_EQ(plat::mouse_releases(0, &x, &y), 2);
  EXPECT_EQ(x, (12 - 1) * 8);  // the last release
  EXPECT_EQ(y, (6 - 1) * 8);
  EXPECT_EQ(plat::mouse_releases(0, &x, &y), 0);  // the count starts again
  EXPECT_EQ(plat::mouse_releases(1, &x, &y), 0);  // the right button is still down

  const plat::mouse_status held = plat::mouse_state();
  // Button 1 held reads as 2, at the press position 3,2, which gives 16,8 in driver units.
  EXPECT_EQ(held.buttons, 2);
  EXPECT_EQ(held.x, 2 * 8);
  EXPECT_EQ(held.y, 1 * 8);

  h.release(1, 80, 25);
  take_script(h);
  EXPECT_EQ(plat::mouse_releases(1, &x, &y), 1);
  EXPECT_EQ(x, 79 * 8);
  EXPECT_EQ(y, 24 * 8);
  EXPECT_EQ(plat::mouse_state().buttons, 0);
}

TEST(MouseDriver, HideCounterAndDetection) {
  headless h(25);
  plat::mouse_reset();
  EXPECT_EQ(h.mouse_hide_level(), -1);  // hidden after a reset
  const int shows_and_hides[] = {+1, +1, -1, -1, +1, +1};
  // Trace from the reset's -1: show gives 0, a second show stays at 0, two hides give -1 then -2,
  // and two shows give -1 then 0.
  const int levels[] = {0, 0, -1, -2, -1, 0};  // showing never goes above 0
  for (int i = 0; i < 6; ++i) {
    if (shows_and_hides[i] > 0) plat::mouse_show(); else plat::mouse_hide();
    EXPECT_EQ(h.mouse_hide_level(), levels[i]) << "step " << i;
  }

  // The false builds a screen without a mouse.
  headless without_mouse(25, 3, false);
  EXPECT_EQ(plat::mouse_reset(), 0);
}

}  // namespace
