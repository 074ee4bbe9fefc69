// The input box and the line editor: box geometry, the first key of an edit,
// the key table, the filters, accept and cancel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/library_state.h"
#include "vuko/vuko.h"

namespace k = plat::key;

namespace {

// Window modes of the boxes tested here.
constexpr std::uint16_t at_offsets = 0;
// With both centring bits set the box places itself, so the tests that use this mode pass 0 for
// the left and top offsets.
constexpr std::uint16_t centred = LIST_CENTRE_X | LIST_CENTRE_Y;

// Every test starts from reset library state on a 25-row screen with the title drawn, so the box
// is drawn over the same title row and backdrop each time.
struct input_fixture : ::testing::Test {
  plat::headless h{25};
  void SetUp() override {
    reset_library_state();
    vuko_init();
    vuko_title("Kelpmail Configuration v1.20");
  }
  // Queues the keys in order for vuko_input to read; a test can check h.pending() afterwards to
  // see that the editor read every one of them and did not return early.
  void script(const std::vector<std::uint16_t>& keys) {
    for (std::uint16_t key : keys) h.key(key);
  }
};

// ---- box geometry -----------------------------------------------------------

using InputBox = input_fixture;

// The box runs from column 20 to 62 and row 12 to 14. Its shadow is two columns wide (63 and 64)
// on rows 13 and 14, and one row (15) from column 22 to 64, which is why the picture is 45 cells
// wide.
TEST_F(InputBox, NotificationUserBoxOnAColourScreen) {
  char value[6] = "250";
  h.then([&] {
    // The current value, highlighted, at the field's start with the cursor on it.
    EXPECT_EQ(h.text(56, 13, 3), "250");
    EXPECT_EQ(h.attr(56, 13), 0x71);
    EXPECT_EQ(h.cursor_y(), 13);
    EXPECT_EQ(h.cursor_x(), 59);
    EXPECT_EQ(h.cursor_shape(), plat::cursor_underline);
  });
  h.key(k::enter);
  // Enter as the first key keeps the highlighted value, so the result is its length, 3.
  EXPECT_EQ(vuko_input(centred, 0, 0, "Areafix Notification User Number", value, 5, INPUT_EDIT | INPUT_NUMBER), 3);

  // Saving nothing, the box stays on screen after it returns, with its
  // shadow: the backdrop characters stay, their attribute becomes 0x08.
  EXPECT_EQ(h.picture(20, 12, 45, 4),
            "╔═════════════════════════════════════════╗░░\n"
            "║ Areafix Notification User Number: 250   ║░░\n"
            "╚═════════════════════════════════════════╝░░\n"
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n");
  EXPECT_EQ(h.attr(20, 12), 0x1E);
  EXPECT_EQ(h.attr(62, 13), 0x1E);
  for (int col = 21; col <= 61; ++col) EXPECT_EQ(h.attr(col, 13), 0x1F) << col;
  for (int row : {13, 14}) {
    for (int col : {63, 64}) {
      EXPECT_EQ(h.attr(col, row), 0x08);
    }
    // Column 65 keeps the backdrop attribute, so the shadow stops after two columns.
    EXPECT_EQ(h.attr(65, row), 0x13);
  }
  for (int col = 22; col <= 64; ++col) EXPECT_EQ(h.attr(col, 15), 0x08) << col;
  // The bottom shadow starts two columns right of the box's left edge, so column 21 keeps the
  // backdrop attribute, as does the row above the box.
  EXPECT_EQ(h.attr(21, 15), 0x13);
  EXPECT_EQ(h.attr(20, 12 - 1), 0x13);

  EXPECT_STREQ(value, "250");
  // The value was kept, so input_changed stays 0, and the cursor is hidden again once the editor
  // returns.
  EXPECT_EQ(input_changed, 0);
  EXPECT_EQ(cursor_shape, CURSOR_NONE);
  EXPECT_EQ(h.cursor_shape(), plat::cursor_none);
}

TEST_F(InputBox, EmptyPromptLeavesOnlyTheField) {
  char value[9] = "";
  h.then([&] {
    // Row 9 is top 5 plus 4, the same offset that gives row 4 for top 0 in the key table.
    EXPECT_EQ(h.cursor_x(), 17);  // left + 7
    EXPECT_EQ(h.cursor_y(), 9);
  });
  h.type("ab").key(k::enter);
  // Mode 0 starts the field empty, so "ab" is the whole text and the result is 2.
  EXPECT_EQ(vuko_input(at_offsets, 10, 5, "", value, 8, 0), 2);
  // width = maximum + 4 = 12: columns 15 to 26
  EXPECT_EQ(h.ch(15, 9), 186);
  EXPECT_EQ(h.text(16, 9, 10), " ab       ");
  EXPECT_EQ(h.ch(26, 9), 186);
  EXPECT_EQ(h.ch(26, 8), 187);
  // The shadow starts right after the right frame at column 26.
  EXPECT_EQ(h.attr(27, 9), 0x08);
  EXPECT_STREQ(value, "ab");
  EXPECT_EQ(input_changed, 1);
}

// Takes the text of every row and the attribute of every cell before the box opens, for comparison
// after it closes.
TEST_F(InputBox, SavingBoxPutsTheScreenBack) {
  std::vector<std::string> before;
  std::vector<std::uint8_t> attrs;
  for (int row = 1; row <= 25; ++row) {
    before.push_back(h.row_text(row));
    for (int col = 1; col <= 80; ++col) attrs.push_back(h.attr(col, row));
  }
  char value[11] = "old";
  h.then([&] {
    // Centred: width 31, left 21, top 9.
    EXPECT_EQ(h.ch(26, 12), 201);
    EXPECT_EQ(h.ch(56, 14), 188);
    EXPECT_EQ(h.ch(43, 13), ':');
    EXPECT_EQ(h.attr(58, 15), 0x08);
  });
  h.type("new").key(k::enter);
  // LIST_SAVE makes the box put back what it covered, so every cell matches afterwards.
  // INPUT_UPPER turns the typed "new" into "NEW", and the result is 3.
  EXPECT_EQ(vuko_input(centred | LIST_SAVE, 0, 0, "Packet Password", value, 10, INPUT_EDIT | INPUT_UPPER), 3);
  EXPECT_STREQ(value, "NEW");
  std::size_t i = 0;
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(h.row_text(row), before[row - 1]) << row;
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(h.attr(col, row), attrs[i++]) << col << "," << row;
  }
  // Hiding and showing the mouse around drawing must balance back to level 0.
  EXPECT_EQ(h.mouse_hide_level(), 0);
}

// On a monochrome screen the frame is 0x0F and the inside 0x07. Where the colour screen had shadow
// attribute 0x08, at column 63 and on row 15, this screen shows 0x07. Esc returns -1.
TEST(InputBoxMono, NoShadowOnAMonochromeScreen) {
  plat::headless h(25, plat::video_mono);
  vuko_init();
  vuko_title("T");
  char value[6] = "";
  h.key(k::esc);
  EXPECT_EQ(vuko_input(centred, 0, 0, "Areafix Notification User Number", value, 5, INPUT_EDIT | INPUT_NUMBER), -1);
  EXPECT_EQ(h.attr(20, 12), 0x0F);
  EXPECT_EQ(h.attr(22, 13), 0x07);
  EXPECT_EQ(h.attr(63, 13), 0x07);
  EXPECT_EQ(h.attr(30, 15), 0x07);
}

// ---- editing ----------------------------------------------------------------

struct edit_case {
  const char* name;
  const char* initial;
  int max;
  std::uint16_t mode;
  std::vector<std::uint16_t> keys;
  // The value vuko_input returns: the text's length on accept, -1 on cancel, or INPUT_LOOKUP_ASKED
  // after F2.
  int result;
  const char* value;
  // The input_changed the run must leave: 1 only when the accepted text differs from the value it
  // started with.
  int changed;
  const char* field;  // the field's cells after the run (max + 1 of them)
};

// Casting through unsigned char keeps bytes above 127 from turning into negative key codes.
std::vector<std::uint16_t> chars(const char* text) {
  std::vector<std::uint16_t> keys;
  for (const char* p = text; *p; ++p) keys.push_back(k::of_char(static_cast<unsigned char>(*p)));
  return keys;
}

// Takes the left script by value, appends the right one to that copy and returns it.
std::vector<std::uint16_t> operator+(std::vector<std::uint16_t> a, const std::vector<std::uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::uint16_t EDIT = INPUT_EDIT;

// The result counts the text before trailing blanks are trimmed, while input_changed compares the
// trimmed text with the start value. Example: "ab", then End and two blanks, returns 4 but leaves
// "ab" with changed 0, because trimming gives back the start value. Two blanks typed over "ab"
// return 2 and leave "" with changed 1. A start value longer than the maximum is cut to it even on
// cancel: "1234567" with maximum 5 stays "12345".
const std::vector<edit_case> edit_cases = {
    // The first key of an edit keeps or replaces the highlighted value.
    {"enter at once keeps the value", "250", 5, 132, {k::enter}, 3, "250", 0, "250   "},
    {"printable first key replaces", "250", 5, 132, chars("1") + std::vector<std::uint16_t>{k::enter}, 1, "1", 1, "1     "},
    {"right first keeps", "250", 5, 132, {k::right, k::enter}, 3, "250", 0, "250   "},
    {"left first keeps", "250", 5, 132, {k::left, k::enter}, 3, "250", 0, "250   "},
    {"home first keeps", "250", 5, 132, {k::home, k::enter}, 3, "250", 0, "250   "},
    {"end first keeps", "250", 5, 132, {k::end, k::enter}, 3, "250", 0, "250   "},
    {"backspace first removes the last", "250", 5, 132, {k::backspace, k::enter}, 2, "25", 1, "25    "},
    {"del first erases", "250", 5, 132, {k::del, k::enter}, 0, "", 1, "      "},
    {"longer value is cut", "1234567", 5, EDIT, {k::enter}, 5, "12345", 0, "12345 "},
    {"longer value stays cut on cancel", "1234567", 5, EDIT, {k::esc}, -1, "12345", 0, "12345 "},
    {"blanks only empty the value", "250", 5, EDIT, chars("  ") + std::vector<std::uint16_t>{k::enter}, 2, "", 1, "      "},
    {"blanks over an empty value", "", 5, EDIT, chars(" ") + std::vector<std::uint16_t>{k::enter}, 1, "", 0, "      "},
    {"trailing blanks count before trimming", "ab", 5, EDIT, chars("  ") + std::vector<std::uint16_t>{k::enter}, 2, "", 1, "      "},
    {"typed blanks after the value", "ab", 5, EDIT, std::vector<std::uint16_t>{k::end} + chars("  ") + std::vector<std::uint16_t>{k::enter}, 4, "ab", 0, "ab    "},
    // Without INPUT_EDIT the field starts empty.
    {"enter at once without edit", "junk", 5, 0, {k::enter}, 0, "", 0, "      "},
    // Filters.
    {"number", "", 6, INPUT_NUMBER, chars("a1-b 2.") + std::vector<std::uint16_t>{k::enter}, 2, "12", 1, "12     "},
    {"upper", "", 6, INPUT_UPPER, chars("abZ1") + std::vector<std::uint16_t>{k::enter}, 4, "ABZ1", 1, "ABZ1   "},
    {"alpha", "", 6, INPUT_ALPHA, chars("a1B-c ") + std::vector<std::uint16_t>{k::enter}, 3, "aBc", 1, "aBc    "},
    {"ctrl-a refused", "", 6, 0, {k::ctrl_a, k::of_char('x'), k::enter}, 1, "x", 1, "x      "},
    {"ctrl-a accepted", "", 6, INPUT_CTRL_A, {k::ctrl_a, k::of_char('x'), k::enter}, 2, "\1x", 1, "\1x     "},
    {"other control characters refused", "", 6, INPUT_CTRL_A, {k::tab, k::of_char(2), k::of_char('y'), k::enter}, 1, "y", 1, "y      "},
    {"high codes pass", "", 6, 0, {0x0082, k::enter}, 1, "\x82", 1, "\x82      "},
    // Overwrite and insert at the maximum.
    {"overwrite stops at the maximum", "", 3, 0, chars("abcde") + std::vector<std::uint16_t>{k::enter}, 3, "abc", 1, "abc "},
    {"overwrite inside the text", "abc", 5, EDIT, std::vector<std::uint16_t>{k::home} + chars("X") + std::vector<std::uint16_t>{k::enter}, 3, "Xbc", 1, "Xbc   "},
    {"insert inside the text", "abc", 5, EDIT, std::vector<std::uint16_t>{k::home, k::right, k::ins} + chars("XY") + std::vector<std::uint16_t>{k::enter}, 5, "aXYbc", 1, "aXYbc "},
    {"insert refused at the maximum", "abc", 3, EDIT, std::vector<std::uint16_t>{k::home, k::ins} + chars("X") + std::vector<std::uint16_t>{k::enter}, 3, "abc", 0, "abc "},
    {"insert at the end", "ab", 5, EDIT, std::vector<std::uint16_t>{k::end, k::ins} + chars("c") + std::vector<std::uint16_t>{k::enter}, 3, "abc", 1, "abc   "},
    // Deletion and clearing in the middle.
    {"backspace in the middle", "abcd", 6, EDIT, {k::left, k::left, k::backspace, k::enter}, 3, "acd", 1, "acd    "},
    {"backspace at the start", "abcd", 6, EDIT, {k::home, k::backspace, k::enter}, 4, "abcd", 0, "abcd   "},
    {"del in the middle", "abcd", 6, EDIT, {k::home, k::right, k::del, k::enter}, 3, "acd", 1, "acd    "},
    {"del at the end", "abcd", 6, EDIT, {k::end, k::del, k::enter}, 4, "abcd", 0, "abcd   "},
    {"ctrl-x in the middle", "abcd", 6, EDIT, std::vector<std::uint16_t>{k::left, k::left, k::ctrl_x} + chars("z") + std::vector<std::uint16_t>{k::enter}, 1, "z", 1, "z      "},
    {"ctrl-y in the middle", "abcd", 6, EDIT, {k::left, k::left, k::ctrl_y, k::enter}, 2, "ab", 1, "ab     "},
    {"ctrl-y then typing", "abcd", 6, EDIT, std::vector<std::uint16_t>{k::left, k::left, k::ctrl_y} + chars("Z") + std::vector<std::uint16_t>{k::enter}, 3, "abZ", 1, "abZ    "},
    {"unknown extended keys ignored", "ab", 6, EDIT, {k::up, k::pgdn, k::f5, k::f2, k::enter}, 2, "ab", 0, "ab     "},
    // F2 with INPUT_LOOKUP hands the text as it stands back to be looked up.
    {"f2 asks for a look-up", "ab", 6, EDIT | INPUT_LOOKUP, std::vector<std::uint16_t>{k::end} + chars("c") + std::vector<std::uint16_t>{k::f2}, INPUT_LOOKUP_ASKED, "abc", 0, "abc    "},
    {"f2 as the first key keeps the value", "ab", 6, EDIT | INPUT_LOOKUP, {k::f2}, INPUT_LOOKUP_ASKED, "ab", 0, "ab     "},
    // Cancel.
    {"esc after changes", "250", 5, 132, chars("99") + std::vector<std::uint16_t>{k::esc}, -1, "250", 0, "99    "},
    {"ctrl-c after changes", "250", 5, 132, chars("7") + std::vector<std::uint16_t>{k::ctrl_c}, -1, "250", 0, "7     "},
};

using LineEditor = input_fixture;

TEST_F(LineEditor, KeyTable) {
  for (const edit_case& c : edit_cases) {
    SCOPED_TRACE(c.name);
    // Resets the flag for each case so that its expected value reflects that case's run alone.
    input_changed = 0;
    // 64 bytes hold every case's start value and its maximum, which is never more than 6 here.
    char value[64];
    std::strcpy(value, c.initial);
    script(c.keys);
    // Prompt "Value" at left 0, top 0: the field starts at column 14, row 4.
    EXPECT_EQ(vuko_input(0, 0, 0, "Value", value, c.max, c.mode), c.result);
    EXPECT_STREQ(value, c.value);
    EXPECT_EQ(input_changed, c.changed);
    // Checks max + 1 cells from column 14, so the blank cell after the field is checked too.
    EXPECT_EQ(h.text(14, 4, c.max + 1), c.field);
    EXPECT_EQ(h.pending(), 0u);
    EXPECT_EQ(cursor_shape, CURSOR_NONE);
    EXPECT_EQ(h.cursor_shape(), plat::cursor_none);
  }
}

// input_edited tells a key that changed the text from none, even where the
// text ends up as it was; every run sets it anew.
TEST_F(LineEditor, EditedTellsWhetherAKeyChangedTheText) {
  const struct {
    const char* name;
    int max;
    std::vector<std::uint16_t> keys;
    int edited;
  } cases[] = {
      {"enter at once", 3, {k::enter}, 0},
      {"cursor keys only", 3, {k::home, k::right, k::end, k::left, k::enter}, 0},
      {"the same text typed again", 3, chars("abc") + std::vector<std::uint16_t>{k::enter}, 1},
      {"a letter typed over itself", 3, std::vector<std::uint16_t>{k::home} + chars("a") + std::vector<std::uint16_t>{k::enter}, 1},
      {"backspace at the start", 3, {k::home, k::backspace, k::enter}, 0},
      {"del at the end", 3, {k::end, k::del, k::enter}, 0},
      {"ctrl-y at the end", 3, {k::end, k::ctrl_y, k::enter}, 0},
      {"ctrl-x", 3, {k::end, k::ctrl_x, k::enter}, 1},
      {"insert refused at the maximum", 3, std::vector<std::uint16_t>{k::home, k::ins} + chars("X") + std::vector<std::uint16_t>{k::enter}, 0},
      {"typed, then cancelled", 3, chars("x") + std::vector<std::uint16_t>{k::esc}, 0},
      {"typed, then accepted", 3, chars("x") + std::vector<std::uint16_t>{k::enter}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Preset to 1 so that a case expecting 0 shows that the run itself cleared the flag.
    input_edited = 1;
    char value[8] = "abc";
    script(c.keys);
    // With maximum 3 the text "abc" already fills the field, which is why Ins followed by X is
    // refused and leaves the flag at 0.
    vuko_input(0, 0, 0, "Value", value, c.max, INPUT_EDIT);
    EXPECT_EQ(input_edited, c.edited);
  }
}

TEST_F(LineEditor, CursorFollowsTheKeys) {
  char value[11] = "abcd";
  // at(pos) builds a check that the cursor stands at column 14 + pos on row 4; each then() runs
  // its check after the key queued before it.
  auto at = [&](int pos) { return [&, pos] { EXPECT_EQ(h.cursor_x(), 14 + pos); EXPECT_EQ(h.cursor_y(), 4); }; };
  h.key(k::home).then(at(0)).key(k::right).then(at(1)).key(k::end).then(at(4)).key(k::left).then(at(3));
  // On "abcd": End then Left stand at 3. Backspace removes 'c' and stands at 2. Ctrl-Y clears from
  // the cursor on, leaving "ab" at 2. Ctrl-X clears everything and returns the cursor to 0.
  h.key(k::backspace).then(at(2)).key(k::ctrl_y).then(at(2)).key(k::ctrl_x).then(at(0));
  h.key(k::enter);
  // Ctrl-X emptied the text, so accepting it returns 0.
  EXPECT_EQ(vuko_input(0, 0, 0, "Value", value, 10, INPUT_EDIT), 0);
}

TEST_F(LineEditor, InsTogglesBlockAndUnderlineCursor) {
  char value[6] = "";
  // Each check compares both the platform's cursor and the library's cursor_shape variable, which
  // must agree.
  auto shape = [&](int plat_shape, std::int16_t lib_shape) {
    return [&, plat_shape, lib_shape] {
      EXPECT_EQ(h.cursor_shape(), plat_shape);
      EXPECT_EQ(cursor_shape, lib_shape);
    };
  };
  // Overwrite starts with the underline cursor and each Ins flips it; after three flips Esc
  // cancels, and the cursor is hidden on return.
  h.then(shape(plat::cursor_underline, CURSOR_NORMAL)).key(k::ins).then(shape(plat::cursor_block, CURSOR_BLOCK));
  h.key(k::ins).then(shape(plat::cursor_underline, CURSOR_NORMAL)).key(k::ins).key(k::esc);
  EXPECT_EQ(vuko_input(0, 0, 0, "Value", value, 5, 0), -1);
  EXPECT_EQ(h.cursor_shape(), plat::cursor_none);
}

// ---- mouse --------------------------------------------------------------------

using LineEditorMouse = input_fixture;

TEST_F(LineEditorMouse, LeftButtonOnTheHighlightedValueAcceptsAtOnce) {
  // The click comes before any key, while the value is still highlighted, and its position (1,1)
  // lies outside the box. The value is accepted as it is, trailing blanks included, so the result
  // is 6.
  char value[10] = "250   ";  // not trimmed by the early accept
  h.click(0, 1, 1);
  EXPECT_EQ(vuko_input(0, 0, 0, "Value", value, 8, INPUT_EDIT), 6);
  EXPECT_STREQ(value, "250   ");
  EXPECT_EQ(input_changed, 0);
  EXPECT_EQ(h.attr(14, 4), 0x71);  // still shown highlighted
  EXPECT_EQ(h.cursor_shape(), plat::cursor_none);
}

TEST_F(LineEditorMouse, RightButtonCancels) {
  // With or without INPUT_EDIT, the right button cancels with -1 and leaves the value as it was.
  for (std::uint16_t mode : {std::uint16_t{INPUT_EDIT}, std::uint16_t{0}}) {
    char value[10] = "250";
    h.click(1, 1, 1);
    EXPECT_EQ(vuko_input(0, 0, 0, "Value", value, 8, mode), -1);
    EXPECT_STREQ(value, "250");
    EXPECT_EQ(input_changed, 0);
  }
}

TEST_F(LineEditorMouse, LeftButtonAfterTypingAccepts) {
  char value[10] = "250";
  // Typing replaced the highlighted value, so the later left click, far from the field, accepts
  // "12" and returns 2.
  h.type("12").click(0, 40, 20);
  EXPECT_EQ(vuko_input(0, 0, 0, "Value", value, 8, INPUT_EDIT), 2);
  EXPECT_STREQ(value, "12");
  EXPECT_EQ(input_changed, 1);
}

// ---- help from the editor --------------------------------------------------------

using LineEditorHelp = input_fixture;

TEST_F(LineEditorHelp, F1ShowsHelpAndEditingGoesOn) {
  help_text = "\2 Value \2";
  char value[10] = "";
  h.type("a").key(k::f1).then([&] {
    EXPECT_EQ(h.text(35, 3, 11), "Online Help");
    EXPECT_EQ(h.cursor_shape(), plat::cursor_none);
  });
  // This Ins only closes the help window. The editor never sees it, so the cursor stays an
  // underline at column 15, one cell past 'a' in the field that starts at column 14.
  h.key(k::ins).then([&] {
    // The key that closed the help window is not seen by the editor.
    EXPECT_EQ(h.cursor_shape(), plat::cursor_underline);
    EXPECT_EQ(h.cursor_x(), 15);
    EXPECT_EQ(h.ch(10, 3), 205);  // the box's frame is back
  });
  // The next Ins does reach the editor and switches to the block cursor.
  h.key(k::ins).then([&] { EXPECT_EQ(h.cursor_shape(), plat::cursor_block); });
  // Opening and closing help again gives back the block cursor of insert mode.
  h.key(k::f1).key(k::esc).then([&] { EXPECT_EQ(h.cursor_shape(), plat::cursor_block); });
  h.type("b").key(k::enter);
  EXPECT_EQ(vuko_input(0, 0, 0, "Value", value, 8, 0), 2);
  EXPECT_STREQ(value, "ab");
}

TEST_F(LineEditorHelp, HelpWithoutMemoryLeavesTheCursorOnTheField) {
  help_text = "\2 Value \2";
  char value[10] = "";
  // The first allocation after 'a' is made to fail, which makes the help window's 4000-byte save
  // fail while the box drawn before stays untouched.
  h.type("a").then([] { vuko_alloc_fault.fail_at(1); }).key(k::f1).type("b").key(k::enter);
  EXPECT_EQ(vuko_input(0, 0, 0, "Value", value, 8, 0), 2);
  EXPECT_STREQ(value, "ab");
  EXPECT_EQ(h.ch(15, 4), 'b');
  // The message stands where the cursor was (after 'a'), over the box.
  EXPECT_EQ(h.text(16, 4, 26), "UKO: error allocating 4000");
}

}  // namespace
