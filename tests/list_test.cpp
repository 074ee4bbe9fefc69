// The list menu: geometry and attributes, saved windows, keys, scrolling,
// typed search and the mouse, on the headless screen.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/library_state.h"
#include "vuko/vuko.h"

namespace {

namespace key = plat::key;

// Mutable item strings, as a caller's option buffers are, ended by "".
class item_list {
 public:
  // Each pointer aims at one string's own buffer inside store_, which is never resized afterwards,
  // so the pointers stay valid as long as the object lives. The last pointer is end_, which gives
  // the empty-string end marker the list walks up to.
  explicit item_list(std::vector<std::string> texts) : store_(std::move(texts)) {
    for (std::string& s : store_) ptrs_.push_back(s.data());
    ptrs_.push_back(end_);
  }
  // Copying is deleted because a copy's ptrs_ would still aim into the original's store_ and end_.
  item_list(const item_list&) = delete;
  item_list& operator=(const item_list&) = delete;
  // Hands out the caller-style array: one writable char* per item, then the pointer to end_.
  char** get() { return ptrs_.data(); }
  // Reads through the pointer rather than through store_, so it sees text the library shortened in
  // place. A trimmed item ends at an earlier nul even though store_ keeps its old length.
  std::string text(int i) const { return ptrs_[i]; }

 private:
  std::vector<std::string> store_;
  std::vector<char*> ptrs_;
  // Kept inside the object, so the end marker lives exactly as long as the item pointers.
  char end_[1] = "";
};

std::vector<std::string> numbered(int count) {
  std::vector<std::string> out;
  // Numbers below ten get a leading zero, so up to 100 items every text is seven characters long
  // ("Item 05", "Item 17"). Windows of numbered items therefore all share one width.
  for (int i = 0; i < count; ++i) out.push_back("Item " + std::string(i < 10 ? "0" : "") + std::to_string(i));
  return out;
}

// Clears the library's globals between tests, then gives it a help text so that F1 and the help
// box have something to open.
void reset_display_state() {
  reset_library_state();
  help_text = "\2 Test help \2\r\n\r\nSome help.";
}

// A full copy of the cell buffer, for comparing the screen before and after a step.
std::vector<std::uint8_t> screen_copy() { return plat::the_screen().cells; }

// Rows 2 to 24: what a window covers (the title line keeps the clock and the
// bottom row the legend).
std::vector<std::uint8_t> work_area() {
  // At 160 bytes a row, offset 160 skips row 1 and 24 * 160 ends after row 24, which leaves the
  // legend row out.
  const auto& cells = plat::the_screen().cells;
  return {cells.begin() + 160, cells.begin() + 24 * 160};
}

// A 25-row screen taken over by the library, with or without a mouse.
struct screen {
  // Declared first so the headless screen exists before the constructor body runs vuko_init, which
  // then takes over this screen.
  plat::headless h;
  explicit screen(int video_mode = plat::video_colour80, bool mouse = true, int rows = 25) : h(rows, video_mode, mouse) {
    // Globals are reset before vuko_init, so a previous test's settings do not reach the new
    // setup.
    reset_display_state();
    vuko_init();
    vuko_title("List test");
  }
};

// The window read back from the screen: frame corner at (col, row).
struct window_seen {
  // w and h count the frame cells inclusively; all four are 0 when no window was found.
  int col, row, w, h;
};

// Scans rows 2 to 25 left to right and takes the first top-left corner code, then reads the width
// from the first top-right code to its right and the height from the first bottom-left code below
// it. For example, a corner at column 5 and a top-right corner at column 20 give w = 16.
window_seen find_window(const plat::headless& h) {
  for (int row = 2; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col)
      if (h.ch(col, row) == 201) {
        window_seen win{col, row, 0, 0};
        for (int c = col; c <= 80 && !win.w; ++c) if (h.ch(c, row) == 187) win.w = c - col + 1;
        for (int r = row; r <= 25 && !win.h; ++r) if (h.ch(col, r) == 200) win.h = r - row + 1;
        return win;
      }
  // Returned when nothing was drawn, as after a failed allocation.
  return {0, 0, 0, 0};
}

// Text cells of item row r of a window at the default place (left 0, top 0).
std::string item_text(const plat::headless& h, int r, int w) { return h.text(8, 6 + r, w - 4); }

// Item rows are compared including the blank cells after the text, so the expected item is padded
// to the row's text width.
std::string padded(const std::string& s, int width) { return s + std::string(width - s.size(), ' '); }

// ---- geometry ------------------------------------------------------------------

struct geometry_case {
  const char* name;
  std::vector<std::string> items;
  std::uint16_t mode;
  int left, top, width;
  const char* title;
  // The current item passed in; bar, when absent, means a null bar pointer is passed.
  int cur;
  std::optional<int> bar;
  int col, row, w, h;      // frame corner and size expected
  int cur_after, first;    // current item and the item on the first row
  // Left unchecked when empty.
  std::optional<int> bar_after;
};

// CTest and a failure show the case by its name.
void PrintTo(const geometry_case& c, std::ostream* os) { *os << c.name; }

class ListGeometry : public testing::TestWithParam<geometry_case> {};

TEST_P(ListGeometry, SizesPlacesAndSettles) {
  const geometry_case& c = GetParam();
  screen s;
  item_list items(c.items);
  // The bar value is only passed when the case has one; otherwise a null pointer tells the list
  // there is no bar to read or write.
  std::int16_t cur = static_cast<std::int16_t>(c.cur);
  std::int16_t bar = static_cast<std::int16_t>(c.bar.value_or(0));
  // Esc is queued before the call, so the list draws, settles cur and bar, then returns -1
  // straight away.
  s.h.key(key::esc);
  EXPECT_EQ(vuko_list(c.mode, c.left, c.top, c.width, &cur, c.bar ? &bar : nullptr, c.title, items.get()), -1);
  const window_seen win = find_window(s.h);
  EXPECT_EQ(win.col, c.col);
  EXPECT_EQ(win.row, c.row);
  EXPECT_EQ(win.w, c.w);
  EXPECT_EQ(win.h, c.h);
  EXPECT_EQ(cur, c.cur_after);
  if (c.bar_after) {
    EXPECT_EQ(bar, *c.bar_after);
  }
  // A window taller than four rows has item rows below the top frame, title and separator. The
  // first shown item starts three cells right of and three rows below the corner, past the frame,
  // mark cell and separator, and is cut to the w - 4 text cells.
  if (win.h > 4 && c.first < static_cast<int>(c.items.size())) {
    const std::string shown = c.items[c.first].substr(0, win.w - 4);
    EXPECT_EQ(s.h.text(win.col + 3, win.row + 3, static_cast<int>(shown.size())), shown);
  }
}

// Built once and shared by every case that needs a list longer than one page.
const std::vector<std::string> thirty = numbered(30);

// In ThirtyItemsGet17Rows, h 21 is 17 item rows plus 4. With cur 29 and bar 3 the page must start
// at 13 (30 - 17), so the bar lands on row 16. BarKeepsRowNearEnd keeps bar 2 on that same last
// page and moves cur to 15 instead. Without a bar pointer, cur 25 is pulled back to 16, the first
// page's last row.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListGeometry,
    testing::Values(
        geometry_case{"EmptyList", {}, 0, 0, 0, 0, "Empty", 3, {}, 5, 3, 11, 4, 0, 0, {}},
        geometry_case{"TitleOfTenTwoShortItems", {"abc", "def"}, 0, 0, 0, 0, "0123456789", 0, {}, 5, 3, 16, 6, 0, 0, {}},
        geometry_case{"WidthBelowTitleIsAutomatic", {"abc"}, 0, 0, 0, 7, "Title", 0, {}, 5, 3, 11, 5, 0, 0, {}},
        geometry_case{"ExplicitWidth", {"abc"}, 0, 0, 0, 30, "Title", 0, {}, 5, 3, 30, 5, 0, 0, {}},
        geometry_case{"WidestIs72", {std::string(90, 'x')}, 0, 0, 0, 0, "T", 0, {}, 5, 3, 72, 5, 0, 0, {}},
        geometry_case{"CentreX", {"abc"}, LIST_CENTRE_X, 9, 0, 20, "T", 0, {}, 31, 3, 20, 5, 0, 0, {}},
        geometry_case{"FromRightShadowAt77", {"abc"}, LIST_FROM_RIGHT, 0, 0, 20, "T", 0, {}, 57, 3, 20, 5, 0, 0, {}},
        geometry_case{"Offsets", {"abc"}, 0, 10, 4, 20, "T", 0, {}, 15, 7, 20, 5, 0, 0, {}},
        geometry_case{"FromBottom", {"abc"}, LIST_FROM_BOTTOM, 0, 2, 20, "T", 0, {}, 5, 17, 20, 5, 0, 0, {}},
        geometry_case{"CentreY", {"abc"}, LIST_CENTRE_Y, 0, 7, 20, "T", 0, {}, 5, 11, 20, 5, 0, 0, {}},
        geometry_case{"ThirtyItemsGet17Rows", thirty, 0, 0, 0, 0, "Long", 0, {}, 5, 3, 12, 21, 0, 0, {}},
        geometry_case{"CurBeyondFirstPageWithoutBar", thirty, 0, 0, 0, 0, "Long", 25, {}, 5, 3, 12, 21, 16, 0, {}},
        geometry_case{"CurPastEndIsLastItem", {"a1", "b2", "c3"}, 0, 0, 0, 0, "T", 9, {}, 5, 3, 8, 7, 2, 0, {}},
        geometry_case{"LastItemWithBarFillsPage", thirty, 0, 0, 0, 0, "Long", 29, 3, 5, 3, 12, 21, 29, 13, 16},
        geometry_case{"BarKeepsRowNearEnd", thirty, 0, 0, 0, 0, "Long", 20, 2, 5, 3, 12, 21, 15, 13, 2},
        geometry_case{"NegativeBarIsZero", thirty, 0, 0, 0, 0, "Long", 5, -4, 5, 3, 12, 21, 5, 5, 0}),
    [](const testing::TestParamInfo<geometry_case>& info) { return std::string(info.param.name); });

// The automatic width writes into the caller's item text, which is why item_list hands out
// writable buffers.
TEST(ListWindow, AutomaticWidthTrimsTheCallersItems) {
  screen s;
  item_list items({"Alpha\tx  ", "b"});
  std::int16_t cur = 0;
  s.h.key(key::esc);
  vuko_list(0, 0, 0, 0, &cur, nullptr, "Tt", items.get());
  // The tab and everything after it are gone from the caller's own string.
  EXPECT_EQ(items.text(0), "Alpha");
  // Width 10 follows the five-character trimmed item, not its nine untrimmed characters; the
  // two-character title is narrower.
  EXPECT_EQ(find_window(s.h).w, 10);
}

// With a fixed width the same item is left untouched.
TEST(ListWindow, ExplicitWidthLeavesItemsAlone) {
  screen s;
  item_list items({"Alpha\tx  "});
  std::int16_t cur = 0;
  s.h.key(key::esc);
  vuko_list(0, 0, 0, 30, &cur, nullptr, "T", items.get());
  EXPECT_EQ(items.text(0), "Alpha\tx  ");
}

TEST(ListWindow, ImageCellsAndAttributesOnAColourScreenWithMouse) {
  screen s;
  item_list items({"abc", "def"});
  std::int16_t cur = 1;
  s.h.key(key::esc);
  vuko_list(0, 0, 0, 0, &cur, nullptr, "0123456789", items.get());
  // The top frame with the close and help boxes; the title with two spaces
  // either side; item rows of frame, mark cell, separator, text, frame; the
  // shadow keeps the backdrop's characters.
  EXPECT_EQ(s.h.picture(5, 3, 18, 7),
            "╔[■][?]════════╗░░\n"
            "║  0123456789  ║░░\n"
            "╠══════════════╣░░\n"
            "║ │abc         ║░░\n"
            "║ │def         ║░░\n"
            "╚══════════════╝░░\n"
            "░░░░░░░░░░░░░░░░░░\n");
  // The close box's bracket and its symbol carry different attributes.
  EXPECT_EQ(s.h.attr(6, 3), 0x1E);
  EXPECT_EQ(s.h.attr(7, 3), 0x1F);
  // The whole title row, frame included, shares one attribute.
  for (int col = 5; col <= 20; ++col) EXPECT_EQ(s.h.attr(col, 4), 0x1E);
  // Row 6 holds item 0, which is not current (cur is 1): its mark cell and separator share one
  // attribute and its text has another.
  EXPECT_EQ(s.h.attr(6, 6), 0x1E);
  EXPECT_EQ(s.h.attr(7, 6), 0x1F);
  EXPECT_EQ(s.h.attr(8, 6), 0x1F);
  // Row 7 is the bar on item 1. The bar spans only the twelve text cells, from column 8 to the
  // cell before the right frame at 20.
  for (int col = 8; col <= 19; ++col) EXPECT_EQ(s.h.attr(col, 7), 0x71) << col;
  // Shadow: two columns on the right from the title row, one row below.
  for (int row = 4; row <= 8; ++row) {
    EXPECT_EQ(s.h.attr(21, row), 0x08);
    EXPECT_EQ(s.h.attr(22, row), 0x08);
  }
  // The top frame row has no shadow beside it, so column 21 keeps the backdrop attribute there.
  EXPECT_EQ(s.h.attr(21, 3), 0x13);
  // The shadow row under the window is shifted two columns right, so it starts at column 7 and
  // column 6 stays backdrop.
  for (int col = 7; col <= 22; ++col) EXPECT_EQ(s.h.attr(col, 9), 0x08);
  EXPECT_EQ(s.h.attr(6, 9), 0x13);
  // Key legend with only F1 and ESC; the clock on the title line.
  EXPECT_EQ(s.h.text(4, 25, 19), "F1 Help  ESC Exit  ");
  EXPECT_EQ(s.h.text(55, 1, 24), "Sun Jan 01 1995 12:00 am");
  // Every hide of the mouse during drawing was matched by a show.
  EXPECT_EQ(s.h.mouse_hide_level(), 0);
}

// The title is empty, so only the minimum width counts. With a mouse the width grows from 6 to 8
// to fit the boxes; without one, the second top cell is a plain frame line.
TEST(ListWindow, NarrowWindowIsWidenedForTheMouseBoxes) {
  for (bool mouse : {true, false}) {
    screen s(3, mouse);
    item_list items({"a"});
    std::int16_t cur = 0;
    s.h.key(key::esc);
    vuko_list(0, 0, 0, 0, &cur, nullptr, "", items.get());
    const window_seen win = find_window(s.h);
    EXPECT_EQ(win.w, mouse ? 8 : 6);
    EXPECT_EQ(s.h.ch(6, 3), mouse ? '[' : 205);
  }
}

TEST(ListWindow, LongTitleIsCutToTheTitleRow) {
  screen s(3, false);
  // An 80-character title is wider than the 72-cell widest window.
  const std::string title(80, 'T');
  item_list items({"a"});
  std::int16_t cur = 0;
  s.h.key(key::esc);
  vuko_list(0, 0, 0, 0, &cur, nullptr, title.c_str(), items.get());
  // 70 title cells between the two frame cells fill the whole 72-cell row, with no spaces kept
  // around the title.
  EXPECT_EQ(s.h.text(5, 4, 72), "\xBA" + std::string(70, 'T') + "\xBA");
  EXPECT_EQ(s.h.ch(77, 4), 176);  // nothing written past the window and its shadow
  // Column 77 is the first shadow column and 79 lies past the shadow.
  EXPECT_EQ(s.h.attr(77, 4), 0x08);
  EXPECT_EQ(s.h.attr(79, 4), 0x13);
}

TEST(ListWindow, BlankLastItemCountsAsOneMore) {
  screen s;
  item_list none({});
  std::int16_t cur = 5;
  s.h.key(key::esc);
  // With no items the blank last item is the only one, so the window has one item row (h 5) and
  // cur 5 is pulled down to 0.
  vuko_list(LIST_BLANK_LAST, 0, 0, 0, &cur, nullptr, "T", none.get());
  const window_seen win = find_window(s.h);
  EXPECT_EQ(win.h, 5);
  EXPECT_EQ(cur, 0);
  // The blank item is drawn as spaces and carries the bar.
  EXPECT_EQ(s.h.text(8, 6, win.w - 4), std::string(win.w - 4, ' '));
  EXPECT_EQ(s.h.attr(8, 6), 0x71);
}

TEST(ListWindow, ShowFreeMemoryReplacesTheClock) {
  screen s;
  show_free_memory = 1;
  item_list items({"a"});
  std::int16_t cur = 0;
  s.h.key(key::esc);
  vuko_list(0, 0, 0, 0, &cur, nullptr, "T", items.get());
  // The clock's place on the title line shows the free-memory text instead.
  EXPECT_EQ(s.h.text(69, 1, 10), "bytes free");
  EXPECT_EQ(s.h.attr(58, 1), 0x31);
  EXPECT_EQ(s.h.ch(55, 1), ' ');  // no clock
}

TEST(ListWindow, BackdropWipesLeftoversAroundTheWindow) {
  screen s;
  item_list wide(numbered(12));
  item_list small({"a"});
  std::int16_t cur = 0;
  // One Esc for each of the two calls.
  s.h.key(key::esc).key(key::esc);
  // Fills much of the work area with a 60-wide window of twelve items, leaving leftovers the
  // second call must clear.
  vuko_list(0, 0, 0, 60, &cur, nullptr, "Leftover", wide.get());
  // At left 10, top 4 and width 20, the window covers columns 15 to 34 and rows 7 to 11, with
  // shadow columns 35 and 36 and shadow row 12 from column 17. Every other work-area cell must be
  // backdrop again.
  vuko_list(LIST_BACKDROP, 10, 4, 20, &cur, nullptr, "T", small.get());
  for (int row = 2; row <= 24; ++row)
    for (int col = 1; col <= 80; ++col) {
      const bool in_window = col >= 15 && col <= 34 && row >= 7 && row <= 11;
      const bool in_shadow = (col >= 35 && col <= 36 && row >= 8 && row <= 11) || (row == 12 && col >= 17 && col <= 36);
      if (in_window) continue;
      EXPECT_EQ(s.h.ch(col, row), 176) << col << "," << row;
      EXPECT_EQ(s.h.attr(col, row), in_shadow ? 0x08 : 0x13) << col << "," << row;
    }
}

TEST(ListWindow, BellAtTheLastSlot) {
  screen s;
  // Both counters are set to 6 before a saving call, and exactly one bell is expected.
  save_level = save_depth = 6;
  item_list items({"a"});
  std::int16_t cur = 0;
  s.h.key(key::esc);
  vuko_list(LIST_SAVE, 0, 0, 0, &cur, nullptr, "T", items.get());
  EXPECT_EQ(s.h.bells(), 1);
}

// ---- navigation ------------------------------------------------------------------

struct move_case {
  const char* name;
  int count;             // items
  int cur, bar;          // start
  std::vector<std::uint16_t> keys;
  int cur_after, bar_after;
  // Whether the scroll marks are expected on the first and the last item row.
  bool up_mark, down_mark;
};

// CTest and a failure show the case by its name.
void PrintTo(const move_case& c, std::ostream* os) { *os << c.name; }

class ListNavigation : public testing::TestWithParam<move_case> {};

// Checks every row of the page, the bar and both marks after the keys.
TEST_P(ListNavigation, MovesScrollsAndMarks) {
  const move_case& c = GetParam();
  screen s;
  item_list items(numbered(c.count));
  std::int16_t cur = static_cast<std::int16_t>(c.cur), bar = static_cast<std::int16_t>(c.bar);
  for (std::uint16_t k : c.keys) s.h.key(k);
  // Esc follows the case's keys, so the list returns once they are handled.
  s.h.key(key::esc);
  EXPECT_EQ(vuko_list(0, 0, 0, 0, &cur, &bar, "Navigation", items.get()), -1);
  EXPECT_EQ(cur, c.cur_after);
  EXPECT_EQ(bar, c.bar_after);
  const window_seen win = find_window(s.h);
  // rows is the number of item rows on the page; first is the item on the top row, since the bar
  // sits bar rows below it.
  const int rows = win.h - 4, first = cur - bar;
  for (int r = 0; r < rows; ++r) {
    EXPECT_EQ(item_text(s.h, r, win.w), padded(items.text(first + r), win.w - 4)) << "row " << r;
    // The first and last text cells of each row are both checked, so the bar's attribute must fill
    // the whole row. Column win.w + 3 is the last text cell only because the window starts at
    // column 5.
    EXPECT_EQ(s.h.attr(8, 6 + r), r == bar ? 0x71 : 0x1F) << "row " << r;
    EXPECT_EQ(s.h.attr(win.w + 3, 6 + r), r == bar ? 0x71 : 0x1F) << "row " << r;
  }
  // The up mark sits in the mark cell of the first item row, the down mark in that of the last.
  EXPECT_EQ(s.h.ch(6, 6), c.up_mark ? 30 : ' ');
  EXPECT_EQ(s.h.ch(6, 5 + rows), c.down_mark ? 31 : ' ');
}

// In PgDnFromTheTop, cur moves from 0 to 17, but the page can start no later than 13, so the bar
// is row 4. UpFromLastPageDrawsDownMark starts on the last page (first item 13); Up scrolls it to
// 12, which pushes item 29 off and brings in the down mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListNavigation,
    testing::Values(
        move_case{"ShortUpWrapsToLast", 3, 0, 0, {key::up}, 2, 2, false, false},
        move_case{"ShortDownWrapsToFirst", 3, 2, 2, {key::down}, 0, 0, false, false},
        move_case{"ShortHomeEnd", 3, 1, 1, {key::end, key::home, key::end}, 2, 2, false, false},
        move_case{"DownInsidePage", 30, 0, 0, {key::down, key::down}, 2, 2, false, true},
        move_case{"DownPastLastRowScrolls", 30, 16, 16, {key::down}, 17, 16, true, true},
        move_case{"DownScrollsTwice", 30, 16, 16, {key::down, key::down}, 18, 16, true, true},
        move_case{"DownOntoLastItemErasesDownMark", 30, 28, 16, {key::down}, 29, 16, true, false},
        move_case{"DownOnLastItemGoesHome", 30, 29, 16, {key::down}, 0, 0, false, true},
        move_case{"UpOnFirstItemGoesToEnd", 30, 0, 0, {key::up}, 29, 16, true, false},
        move_case{"UpPastFirstRowScrolls", 30, 5, 0, {key::up}, 4, 0, true, true},
        move_case{"UpOntoFirstItemErasesUpMark", 30, 1, 0, {key::up}, 0, 0, false, true},
        move_case{"UpFromLastPageDrawsDownMark", 30, 13, 0, {key::up}, 12, 0, true, true},
        move_case{"UpInsidePage", 30, 20, 7, {key::up}, 19, 6, true, false},
        move_case{"HomeAndEnd", 30, 20, 7, {key::end}, 29, 16, true, false},
        move_case{"Home", 30, 20, 7, {key::home}, 0, 0, false, true},
        move_case{"SideKeysDoNothing", 30, 20, 7, {key::left, key::right, key::f2}, 20, 7, true, false},
        // PgDn and PgUp move by the 17 rows shown; the page moves with the bar as far as it goes.
        move_case{"PgDnFromTheTop", 30, 0, 0, {key::pgdn}, 17, 4, true, false},
        move_case{"PgDnThenPgUp", 30, 0, 0, {key::pgdn, key::pgup}, 0, 0, false, true},
        move_case{"PgUpFromTheEnd", 30, 29, 16, {key::pgup}, 12, 12, false, true},
        move_case{"PgDnStopsAtTheEnd", 30, 20, 7, {key::pgdn, key::pgdn}, 29, 16, true, false},
        move_case{"PgUpStopsAtTheTop", 30, 5, 5, {key::pgup}, 0, 0, false, true},
        move_case{"PgDnInAShortListDoesNothing", 3, 1, 1, {key::pgdn, key::pgup}, 1, 1, false, false},
        move_case{"RoundTripThroughBothEnds", 30, 0, 0, {key::up, key::down, key::down}, 1, 1, false, true}),
    [](const testing::TestParamInfo<move_case>& info) { return std::string(info.param.name); });

TEST(ListNavigation, WithoutBarPointerTheUpMarkAppearsOnScroll) {
  screen s;
  item_list items(numbered(30));
  // Without a bar pointer, cur 16 starts on the first page's last row, screen row 22. Down scrolls
  // by one, so row 22 shows item 17 and the up mark appears.
  std::int16_t cur = 16;
  s.h.key(key::down).key(key::esc);
  vuko_list(0, 0, 0, 0, &cur, nullptr, "Navigation", items.get());
  EXPECT_EQ(cur, 17);
  EXPECT_EQ(s.h.ch(6, 6), 30);
  EXPECT_EQ(s.h.ch(6, 22), 31);
  EXPECT_EQ(s.h.text(8, 22, 7), "Item 17");
}

// ---- typed search --------------------------------------------------------------------

struct search_case {
  const char* name;
  std::vector<std::string> items;
  std::string typed;
  std::vector<int> visits;  // the current item after each keystroke
};

// CTest and a failure show the case by its name.
void PrintTo(const search_case& c, std::ostream* os) { *os << c.name; }

class ListSearch : public testing::TestWithParam<search_case> {};

TEST_P(ListSearch, VisitsItemsInOrder) {
  const search_case& c = GetParam();
  screen s;
  item_list items(c.items);
  std::int16_t cur = 0, bar = 0;
  std::vector<int> seen;
  // Each keystroke is followed by a step that records cur once the list has handled it.
  for (char ch : c.typed) s.h.type(std::string(1, ch)).then([&] { seen.push_back(cur); });
  s.h.key(key::esc);
  vuko_list(0, 0, 0, 0, &cur, &bar, "Search", items.get());
  EXPECT_EQ(seen, c.visits);
  // These lists fit on one page, so the bar row equals the item number.
  EXPECT_EQ(bar, cur);
  EXPECT_EQ(s.h.attr(8, 6 + cur), 0x71);
}

const std::vector<std::string> fruit = {"Apple", "Banana", "Berry", "Cherry"};
const std::vector<std::string> paths = {"Inbound", "Outbound", "Log File", "Logging"};

// With paths, "l" goes to Log File (2), and "lo" is looked for after it, finding Logging (3).
// "log" is then found only by going round to Log File, and "logg" matches only Logging. With
// fruit, "bb" matches nothing, so the b alone is looked for after Banana and lands on Berry.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListSearch,
    testing::Values(search_case{"FirstLetter", fruit, "b", {1}},
                    search_case{"PrefixFallsBackToLastKey", fruit, "bb", {1, 2}},
                    search_case{"LaterPositionSkipsCurrent", fruit, "bbe", {1, 2, 3}},
                    search_case{"CaseIgnored", fruit, "C", {3}},
                    search_case{"NoMatchStays", fruit, "z", {0}},
                    search_case{"PrefixLooksAfterCurrent", paths, "logg", {2, 3, 2, 3}},
                    search_case{"SecondCharacter", paths, "u", {1}},
                    search_case{"PrefixFoundLaterInItem", {"Apple", "Banana", "Cab", "Xba"}, "ba", {1, 3}},
                    search_case{"Digits", {"Node 1", "Node 2", "x3"}, "3", {2}},
                    search_case{"SingleItem", {"Only"}, "o", {0}},
                    search_case{"PunctuationIgnored", fruit, ".b", {0, 1}}),
    [](const testing::TestParamInfo<search_case>& info) { return std::string(info.param.name); });

TEST(ListSearch, LandingBelowAndAboveTheWindowRedrawsThePage) {
  screen s;
  std::vector<std::string> texts = numbered(30);
  texts[25] = "Zulu";
  texts[2] = "Quebec";
  item_list items(texts);
  std::int16_t cur = 0, bar = 0;
  bool checked = false;
  // z finds Zulu (item 25), below the first page. The page is redrawn with Zulu on the last row
  // (bar 16), starting at item 9 (25 - 16), and both marks are shown.
  s.h.type("z").then([&] {
    EXPECT_EQ(cur, 25);
    EXPECT_EQ(bar, 16);
    EXPECT_EQ(s.h.text(8, 22, 4), "Zulu");
    EXPECT_EQ(s.h.text(8, 6, 7), "Item 09");
    EXPECT_EQ(s.h.ch(6, 6), 30);
    EXPECT_EQ(s.h.ch(6, 22), 31);
    checked = true;
  });
  // q then finds Quebec (item 2), above that page. The page comes back with Quebec on the top row,
  // and items 0 and 1 above it give the up mark.
  s.h.type("q").key(key::esc);
  vuko_list(0, 0, 0, 0, &cur, &bar, "Search", items.get());
  EXPECT_TRUE(checked);
  EXPECT_EQ(cur, 2);
  EXPECT_EQ(bar, 0);
  EXPECT_EQ(s.h.text(8, 6, 6), "Quebec");
  EXPECT_EQ(s.h.attr(8, 6), 0x71);
  EXPECT_EQ(s.h.ch(6, 6), 30);
  EXPECT_EQ(s.h.ch(6, 22), 31);
}

// Items far longer than the prefix buffer: the prefix keeps matching and
// never grows past its 75 characters.
TEST(ListSearch, PrefixNeverOutgrowsItsBuffer) {
  screen s;
  // Three 200-character runs of a, and only the middle item holds a b after them.
  item_list items({std::string(200, 'a'), std::string(200, 'a') + "b", std::string(200, 'a')});
  std::int16_t cur = 0, bar = 0;
  std::vector<int> seen;
  // Every item matches the a's, and each search starts after the current item. So the 90
  // keystrokes cycle 1, 2, 0, 1 and so on, which is (i + 1) % 3.
  for (int i = 0; i < 90; ++i) s.h.type("a").then([&] { seen.push_back(cur); });
  s.h.type("b").key(key::esc);
  // The fixed width 60 keeps the items untrimmed, so the b survives.
  vuko_list(0, 0, 0, 60, &cur, &bar, "Long", items.get());
  ASSERT_EQ(seen.size(), 90u);
  for (int i = 0; i < 90; ++i) EXPECT_EQ(seen[i], (i + 1) % 3) << i;
  EXPECT_EQ(cur, 1);  // the only item holding a b
}

TEST(ListSearch, ExtendedKeyResetsThePrefix) {
  screen s;
  item_list items({"Apple", "Banana", "Cab", "Xba"});
  std::int16_t cur = 0, bar = 0;
  // b goes to Banana; after PgDn the a is looked for alone (Apple), not as "ba" (Xba).
  s.h.type("b").key(key::pgdn).type("a").key(key::esc);
  vuko_list(0, 0, 0, 0, &cur, &bar, "Search", items.get());
  EXPECT_EQ(cur, 0);
}

// ---- results and window actions -----------------------------------------------------

struct result_case {
  const char* name;
  std::uint16_t mode;
  int count;
  int cur;
  std::vector<std::uint16_t> keys;
  int result;
};

// CTest and a failure show the case by its name.
void PrintTo(const result_case& c, std::ostream* os) { *os << c.name; }

class ListResults : public testing::TestWithParam<result_case> {};

TEST_P(ListResults, KeysGiveTheirCodes) {
  const result_case& c = GetParam();
  screen s;
  item_list items(numbered(c.count));
  std::int16_t cur = static_cast<std::int16_t>(c.cur);
  // No Esc is added, because each case's key list ends with the key that makes the list return.
  for (std::uint16_t k : c.keys) s.h.key(k);
  EXPECT_EQ(vuko_list(c.mode, 0, 0, 0, &cur, nullptr, "Ops", items.get()), c.result);
}

constexpr std::uint16_t all_ops = LIST_INSERT | LIST_DELETE | LIST_GET | LIST_PUT;

// Each operation returns its code in the upper bits with the current item in the low ones: Insert
// on item 3 gives 0x1003, and on an empty list 0x1000. With LIST_BLANK_LAST and cur 2 of 2 items,
// the blank item is current, so Enter, Del, F5 and F6 are passed over and only Ins returns.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListResults,
    testing::Values(
        result_case{"EnterSelects", 0, 5, 3, {key::enter}, 3},
        result_case{"EscLeaves", 0, 5, 3, {key::esc}, -1},
        result_case{"OpsNeedTheirBits", 0, 5, 3, {key::ins, key::del, key::f5, key::f6, key::esc}, -1},
        result_case{"Insert", all_ops, 5, 3, {key::ins}, 0x1003},
        result_case{"Delete", all_ops, 5, 3, {key::del}, 0x2003},
        result_case{"Get", all_ops, 5, 3, {key::f5}, 0x3003},
        result_case{"Put", all_ops, 5, 3, {key::f6}, 0x4003},
        result_case{"BlankLastIgnoresEnterDelGetPut", all_ops | LIST_BLANK_LAST, 2, 2,
                    {key::enter, key::del, key::f5, key::f6, key::ins}, 0x1002},
        result_case{"BlankLastEscStillLeaves", LIST_BLANK_LAST, 2, 2, {key::enter, key::esc}, -1},
        result_case{"EmptyEnterDoesNothing", all_ops, 0, 0, {key::enter, key::down, key::end, key::esc}, -1},
        result_case{"EmptyInsert", all_ops, 0, 0, {key::ins}, 0x1000},
        result_case{"EmptyDelete", all_ops, 0, 0, {key::del}, 0x2000},
        result_case{"EmptyGet", all_ops, 0, 0, {key::f5}, 0x3000},
        result_case{"EmptyPut", all_ops, 0, 0, {key::f6}, 0x4000},
        result_case{"EmptyTypingDoesNothing", 0, 0, 0, {key::of_char('a'), key::esc}, -1}),
    [](const testing::TestParamInfo<result_case>& info) { return std::string(info.param.name); });

TEST(ListResults, EmptyFirstItemWithBlankLastIsNeverSearched) {
  screen s;
  item_list none({});
  std::int16_t cur = 0;
  // Typing and Enter both leave the lone blank item alone, so only Esc ends the call.
  s.h.type("a").key(key::enter).key(key::esc);
  EXPECT_EQ(vuko_list(LIST_BLANK_LAST, 0, 0, 0, &cur, nullptr, "T", none.get()), -1);
}

// Every cell of the window in one attribute, except the marked bar's text.
void expect_dimmed(const plat::headless& h, const window_seen& win, std::optional<int> marked_row, std::uint8_t dim,
                   std::uint8_t mark) {
  // Walks every cell of the frame rectangle; the shadow lies outside it.
  for (int row = win.row; row < win.row + win.h; ++row)
    for (int col = win.col; col < win.col + win.w; ++col) {
      // The bar's text lies on row win.row + 3 + marked_row, from three cells in to the cell
      // before the right frame.
      const bool in_mark = marked_row && row == win.row + 3 + *marked_row && col >= win.col + 3 && col <= win.col + win.w - 2;
      // ASSERT leaves the helper at the first bad cell, so one fault does not report the whole
      // window.
      ASSERT_EQ(h.attr(col, row), in_mark ? mark : dim) << col << "," << row;
    }
}

TEST(ListDim, ColourAndMonochrome) {
  struct dim_case {
    int video_mode;
    std::uint16_t mode;
    std::uint16_t key;
    bool marked;
    std::uint8_t dim, mark;
  };
  // Each case pairs a dimming mode with the key that triggers it. Marked cases expect the bar's
  // text to keep its own attribute.
  const dim_case cases[] = {
      {plat::video_colour80, LIST_DIM_SELECT, key::enter, true, 0x3F, 0x3E},
      {plat::video_mono, LIST_DIM_SELECT, key::enter, true, 0x77, 0x7F},
      {plat::video_colour80, LIST_DIM_ESC, key::esc, false, 0x3F, 0},
      {plat::video_bw80, LIST_DIM_ESC, key::esc, false, 0x77, 0},
      {plat::video_colour80, LIST_INSERT | LIST_DIM_INSERT, key::ins, true, 0x3F, 0x3E},
      {plat::video_colour80, LIST_DELETE | LIST_DIM_DELETE, key::del, true, 0x3F, 0x3E},
  };
  for (const dim_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " video " << c.video_mode);
    screen s(c.video_mode);
    item_list items(numbered(5));
    std::int16_t cur = 2;
    // One key is enough, since each of these keys ends the call.
    s.h.key(c.key);
    vuko_list(c.mode, 0, 0, 0, &cur, nullptr, "Dim", items.get());
    const window_seen win = find_window(s.h);
    // cur 2 sits on item row 2 of the first page.
    expect_dimmed(s.h, win, c.marked ? std::optional<int>(2) : std::nullopt, c.dim, c.mark);
    // Shadow on colour screens only.
    EXPECT_EQ(s.h.attr(win.col + win.w, win.row + 1), c.video_mode == plat::video_colour80 ? 0x08 : 0x07);
  }
}

TEST(ListDim, ChangedInputDimsOnlyWithoutSave) {
  for (std::uint16_t save : {std::uint16_t{0}, LIST_SAVE}) {
    screen s;
    // Set after the screen constructor has reset the globals, so the call sees changed input.
    input_changed = 1;
    item_list items(numbered(3));
    std::int16_t cur = 0;
    const auto before = work_area();
    s.h.key(key::esc);
    vuko_list(LIST_DIM_CHANGED | save, 0, 0, 0, &cur, nullptr, "Dim", items.get());
    if (save) {
      // With LIST_SAVE, the saved background comes back over the window.
      EXPECT_EQ(work_area(), before);
    } else {
      // Without it the window stays, with its corner in the dimmed attribute.
      EXPECT_EQ(s.h.attr(5, 3), 0x3F);
    }
  }
}

// ---- saved windows ------------------------------------------------------------------------

TEST(ListSave, RestoreBringsBackTheScreen) {
  screen s;
  item_list items(numbered(4));
  std::int16_t cur = 0;
  const auto before = work_area();
  s.h.key(key::enter);
  // With LIST_SAVE, Enter returns the item and restores everything under the window.
  EXPECT_EQ(vuko_list(LIST_SAVE, 3, 2, 0, &cur, nullptr, "Save", items.get()), 0);
  EXPECT_EQ(work_area(), before);
  // The slot is released: depth is back to 0 and its buffer is gone.
  EXPECT_EQ(save_depth, 0);
  EXPECT_FALSE(saved_windows[0].cells);
}

TEST(ListSave, SameGeometryReusesTheSlotAndTheFinalRestoreBringsBackTheStart) {
  screen s;
  item_list items(numbered(4));
  std::int16_t cur = 0;
  const auto before = work_area();
  s.h.key(key::esc);
  // Esc with LIST_DIM_ESC leaves the window dimmed and its background held in slot 0.
  vuko_list(LIST_SAVE | LIST_DIM_ESC, 3, 2, 0, &cur, nullptr, "Save", items.get());
  EXPECT_EQ(save_depth, 1);
  ASSERT_TRUE(saved_windows[0].cells);
  // The slot covers the window plus its shadow. Left 3 and top 2 put the corner at column 8, row
  // 5. Four items make 8 rows (5 to 12) plus shadow row 13, and the 12-wide window ends at column
  // 19, with shadow to 21.
  EXPECT_EQ(saved_windows[0].left, 8);
  EXPECT_EQ(saved_windows[0].top, 5);
  EXPECT_EQ(saved_windows[0].right, 21);
  EXPECT_EQ(saved_windows[0].bottom, 13);
  const std::uint8_t* first_buffer = saved_windows[0].cells.get();
  EXPECT_EQ(s.h.attr(8, 5), 0x3F);

  // The second call at the same place keeps the first background, even with
  // an allocation that would fail.
  vuko_alloc_fault.fail_at(1);
  s.h.key(key::down).key(key::esc);
  vuko_list(LIST_SAVE | LIST_DIM_ESC, 3, 2, 0, &cur, nullptr, "Save", items.get());
  vuko_alloc_fault.fail_at(0);
  // The same buffer: the slot was reused, not replaced.
  EXPECT_EQ(saved_windows[0].cells.get(), first_buffer);
  EXPECT_EQ(save_depth, 1);

  s.h.key(key::enter);
  // Returns 1 because the second call's Down left cur on item 1.
  EXPECT_EQ(vuko_list(LIST_SAVE, 3, 2, 0, &cur, nullptr, "Save", items.get()), 1);
  EXPECT_EQ(work_area(), before);
  EXPECT_EQ(save_depth, 0);
}

TEST(ListSave, DifferentGeometryPutsTheOldBackgroundBackFirst) {
  screen s;
  item_list four(numbered(4));
  item_list six(numbered(6));
  std::int16_t cur = 0;
  const auto before = work_area();
  s.h.key(key::esc).key(key::esc).key(key::esc);
  vuko_list(LIST_SAVE | LIST_DIM_ESC, 3, 2, 0, &cur, nullptr, "Save", six.get());
  vuko_list(LIST_SAVE | LIST_DIM_ESC, 3, 2, 0, &cur, nullptr, "Save", four.get());
  EXPECT_EQ(save_depth, 1);
  // Bottom 13 is the four-item rectangle, so the slot now holds the smaller geometry.
  EXPECT_EQ(saved_windows[0].bottom, 13);
  // Rows 14 to 16 held the larger window and its shadow: back to the backdrop.
  for (int row = 14; row <= 16; ++row) EXPECT_EQ(s.h.attr(10, row), 0x13) << row;
  // The third Esc, without dimming, restores the starting screen from the slot.
  vuko_list(LIST_SAVE, 3, 2, 0, &cur, nullptr, "Save", four.get());
  EXPECT_EQ(work_area(), before);
  EXPECT_EQ(save_depth, 0);
}

TEST(ListSave, FailedAllocationOfAFreshSlot) {
  screen s;
  item_list items(numbered(4));
  std::int16_t cur = 0;
  vuko_alloc_fault.fail_at(1);
  // Allocation fails for the very first slot, so the call gives up before drawing and returns -1.
  EXPECT_EQ(vuko_list(LIST_SAVE, 3, 2, 0, &cur, nullptr, "Save", items.get()), -1);
  EXPECT_EQ(save_depth, 0);
  EXPECT_FALSE(saved_windows[0].cells);
  // At the cursor, which the legend left on the bottom row.
  EXPECT_NE(s.h.row_text(25).find("ESC ExitVUKO: error allocating 300 bytes."), std::string::npos) << s.h.row_text(25);
  EXPECT_EQ(find_window(s.h).w, 0);  // nothing drawn
  // The error path leaves the mouse show/hide count balanced.
  EXPECT_EQ(s.h.mouse_hide_level(), 0);
}

// After a failed replacement the slot holds nothing: the old background is
// back, nothing is ever written from the slot, and the next call fills it.
TEST(ListSave, FailedReplacementLeavesAnEmptySlotThatIsRefilled) {
  screen s;
  item_list four(numbered(4));
  item_list six(numbered(6));
  std::int16_t cur = 0;
  const auto before = work_area();
  s.h.key(key::esc);
  // Leaves the six-item window dimmed, with its background in slot 0.
  vuko_list(LIST_SAVE | LIST_DIM_ESC, 3, 2, 0, &cur, nullptr, "Save", six.get());
  vuko_alloc_fault.fail_at(1);
  // The smaller geometry needs a new buffer and that allocation fails. The old background is put
  // back and the slot is left empty while the depth stays 1.
  EXPECT_EQ(vuko_list(LIST_SAVE, 3, 2, 0, &cur, nullptr, "Save", four.get()), -1);
  vuko_alloc_fault.fail_at(0);
  EXPECT_FALSE(saved_windows[0].cells);
  EXPECT_EQ(save_depth, 1);
  EXPECT_EQ(work_area(), before);  // the dimmed window is gone

  s.h.key(key::esc);
  // This call fills the slot again, and Esc without dimming restores and releases it.
  vuko_list(LIST_SAVE, 3, 2, 0, &cur, nullptr, "Save", four.get());
  EXPECT_EQ(work_area(), before);
  EXPECT_EQ(save_depth, 0);
}

TEST(ListSave, OperationKeysKeepTheSlot) {
  screen s;
  item_list items(numbered(4));
  std::int16_t cur = 1;
  s.h.key(key::ins);
  // Ins returns its code with item 1 and leaves the window drawn, its slot still held.
  EXPECT_EQ(vuko_list(LIST_SAVE | LIST_INSERT, 3, 2, 0, &cur, nullptr, "Save", items.get()), 0x1001);
  EXPECT_EQ(save_depth, 1);
  EXPECT_TRUE(saved_windows[0].cells);
  EXPECT_EQ(s.h.attr(8, 5), 0x1E);  // left as drawn
}

// ---- mouse ----------------------------------------------------------------------------------

struct mouse_fixture {
  screen s;
  item_list items{numbered(30)};
  // Bar 0 with cur 10 puts item 10 on the top row, so the page shows items 10 to 26.
  std::int16_t cur = 10, bar = 0;  // items 10 to 26 shown
  // Mode defaults to 0: no saving and no blank item.
  std::int16_t run(std::uint16_t mode = 0) { return vuko_list(mode, 0, 0, 0, &cur, &bar, "Mouse", items.get()); }
};

TEST(ListMouse, PressMovesTheBarAndReleaseSelects) {
  mouse_fixture m;
  bool checked = false;
  // Row 9 is item row 3 (item rows start at 6). So the press alone moves cur to 13 and the bar to
  // row 3, before any release.
  m.s.h.press(0, 10, 9).then([&] {
    EXPECT_EQ(m.cur, 13);
    EXPECT_EQ(m.bar, 3);
    EXPECT_EQ(m.s.h.attr(8, 9), 0x71);
    EXPECT_EQ(m.s.h.attr(8, 6), 0x1F);
    checked = true;
  });
  // Releasing on the same item selects it.
  m.s.h.release(0, 10, 9);
  EXPECT_EQ(m.run(), 13);
  EXPECT_TRUE(checked);
}

TEST(ListMouse, ItemAreaTakesTheShadowColumnsButNotTheLeftFrame) {
  struct where {
    int col, row;
    int result;
  };
  // Window columns 5 to 16, shadow 17 and 18; item rows 6 to 22.
  const where cases[] = {{6, 7, 11}, {18, 22, 26}, {5, 7, -1}, {19, 7, -1}, {10, 23, -1}, {10, 5, -1}, {60, 15, -1}};
  for (const where& c : cases) {
    SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
    mouse_fixture m;
    m.s.h.click(0, c.col, c.row);
    EXPECT_EQ(m.run(), c.result);
  }
}

TEST(ListMouse, CloseBoxAndRightButtonLeave) {
  for (int button : {0, 1}) {
    mouse_fixture m;
    // Button 0 goes to the close box at column 7 of the top frame. Button 1 clicks inside the item
    // rows, which also leaves without changing cur.
    m.s.h.click(button, button == 0 ? 7 : 10, button == 0 ? 3 : 8);
    EXPECT_EQ(m.run(), -1);
    EXPECT_EQ(m.cur, 10);
  }
}

TEST(ListMouse, HelpBoxShowsHelpAndTheWindowStays) {
  mouse_fixture m;
  bool shown = false;
  const auto before_help = std::make_shared<std::vector<std::uint8_t>>();
  // Captures the screen while the list waits, then clicks the help box's ? at column 10 and checks
  // the help window. After Esc closes it, the screen must be exactly as before.
  m.s.h.then([&] { *before_help = screen_copy(); })
      .click(0, 10, 3)
      .then([&] {
        EXPECT_EQ(m.s.h.text(35, 3, 11), "Online Help");
        shown = true;
      })
      .key(key::esc)  // closes the help window
      .then([&] { EXPECT_EQ(screen_copy(), *before_help); })
      .key(key::enter);
  // Enter after the help returns the unchanged item 10.
  EXPECT_EQ(m.run(), 10);
  EXPECT_TRUE(shown);
}

TEST(ListMouse, F1ShowsHelp) {
  mouse_fixture m;
  bool shown = false;
  m.s.h.key(key::f1).then([&] {
    EXPECT_EQ(m.s.h.text(35, 3, 11), "Online Help");
    shown = true;
  });
  // The first Esc closes the help window and the second leaves the list.
  m.s.h.key(key::esc).key(key::esc);
  EXPECT_EQ(m.run(), -1);
  EXPECT_TRUE(shown);
}

TEST(ListMouse, ReleaseOnTheBlankLastItemStays) {
  screen s;
  item_list items(numbered(2));
  std::int16_t cur = 0;
  // Row 8 is item row 2, the blank item after two numbered ones. Releasing there does not select
  // it, so Esc is still needed.
  s.h.click(0, 10, 8).then([&] { EXPECT_EQ(cur, 2); }).key(key::esc);
  EXPECT_EQ(vuko_list(LIST_BLANK_LAST, 0, 0, 0, &cur, nullptr, "Blank", items.get()), -1);
  EXPECT_EQ(cur, 2);
}

TEST(ListMouse, ReleasesBeforeTheWindowOpenedAreForgotten) {
  mouse_fixture m;
  // A button-1 release delivered before vuko_list starts must have no effect once the window is
  // open.
  plat::deliver_mouse_button(1, false, 40, 12);
  m.s.h.key(key::enter);
  EXPECT_EQ(m.run(), 10);
}

// The wheel moves the bar a notch an item, scrolling as Up and Down do,
// but stops at either end instead of going round.
TEST(ListMouse, TheWheelMovesTheBarWithoutGoingRound) {
  struct turn {
    int notches;
    std::int16_t cur, bar;
  };
  // Items 10 to 26 are shown with the bar on item 10, on the first row.
  const turn turns[] = {{1, 11, 1}, {-1, 10, 0}, {-3, 7, 0}, {40, 29, 16}, {1, 29, 16}, {-100, 0, 0}, {-1, 0, 0}};
  // One fixture serves all turns, so each turn starts where the last left the bar. +40 from item 7
  // stops on item 29, bar 16, and a further notch changes nothing; -100 stops on item 0.
  mouse_fixture m;
  for (const turn& t : turns) {
    // t is captured by value, so each step keeps its own expectations.
    m.s.h.wheel(t.notches).then([&m, t] {
      SCOPED_TRACE(t.notches);
      EXPECT_EQ(m.cur, t.cur);
      EXPECT_EQ(m.bar, t.bar);
      EXPECT_EQ(m.s.h.attr(8, 6 + t.bar), 0x71);  // the bar
    });
  }
  m.s.h.key(key::enter);
  // The last turns left cur at 0, so Enter returns 0.
  EXPECT_EQ(m.run(), 0);
}

TEST(ListMouse, NotchesTurnedBeforeTheWindowOpenedAreForgotten) {
  mouse_fixture m;
  // Five notches are queued before the list opens.
  plat::deliver_mouse_wheel(5);
  m.s.h.key(key::enter);
  EXPECT_EQ(m.run(), 10);
}

// While the list waits for a key the hidden cursor stays on the bar's first
// text cell, where a screen reader or braille display looks for the focus.
TEST(ListNavigation, TheCursorWaitsOnTheBar) {
  mouse_fixture m;
  m.s.h.then([&] {
    // Before any key the bar is on item 10, on row 6, with the cursor at the first text column, 8.
    EXPECT_EQ(m.s.h.cursor_x(), 8);
    EXPECT_EQ(m.s.h.cursor_y(), 6);
  });
  m.s.h.key(key::down).then([&] { EXPECT_EQ(m.s.h.cursor_y(), 7); });
  m.s.h.key(key::end).then([&] { EXPECT_EQ(m.s.h.cursor_y(), 22); });
  // Two notches up from item 29 on row 16 leave the bar on row 14, which is screen row 20.
  m.s.h.wheel(-2).then([&] { EXPECT_EQ(m.s.h.cursor_y(), 20); });
  m.s.h.key(key::esc);
  EXPECT_EQ(m.run(), -1);
  // The cursor shape is left hidden after the call returns.
  EXPECT_EQ(plat::the_screen().cursor_shape, plat::cursor_none);
}

TEST(ListMouse, WithoutAMouseClicksAreIgnored) {
  // Video mode 3 without a mouse: the right click is dropped and Enter selects item 0.
  screen s(3, false);
  item_list items(numbered(3));
  std::int16_t cur = 0;
  s.h.click(1, 40, 12).key(key::enter);
  EXPECT_EQ(vuko_list(0, 0, 0, 0, &cur, nullptr, "T", items.get()), 0);
}

// ---- one-row scroll ---------------------------------------------------------------------------

TEST(ScrollLine, MovesTheRectangleOneRowAndKeepsTheUncoveredRow) {
  for (int down : {0, 1}) {
    // A bare headless screen; no library setup is done before the scroll.
    plat::headless h(25);
    for (int row = 1; row <= 5; ++row) {
      plat::goto_xy(1, row);
      // Labels rows 1 to 5 so each row's movement can be read back.
      plat::put_str(("row" + std::to_string(row)).c_str());
    }
    // The expected rows show the rectangle spans rows 2 to 4. Up copies rows 3 and 4 onto 2 and 3,
    // down copies 2 and 3 onto 3 and 4, and the row left uncovered keeps its old text.
    vuko_scroll_line(1, 2, 4, 4, down);
    const std::vector<std::string> expected =
        down ? std::vector<std::string>{"row1", "row2", "row2", "row3", "row5"}
             : std::vector<std::string>{"row1", "row3", "row4", "row4", "row5"};
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(h.text(1, row, 4), expected[row - 1]) << down << " " << row;
  }
}

}  // namespace
