// The help window: frame, mark-up rendering, closing, the help files, and
// what it leaves behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/library_state.h"
#include "tests/support/scratch_files.h"
#include "vuko/vuko.h"

namespace k = plat::key;

namespace {

constexpr std::uint8_t NORMAL = 0x1F, BRIGHT = 0x1E, INVERSE = 0x31, FRAME = 0x1E;

// Everything on the screen: characters and attributes.
std::vector<std::uint8_t> snapshot(const plat::headless& h, int rows) {
  std::vector<std::uint8_t> cells;
  for (int row = 1; row <= rows; ++row)
    for (int col = 1; col <= 80; ++col) {
      cells.push_back(h.ch(col, row));
      cells.push_back(h.attr(col, row));
    }
  return cells;
}

struct help_fixture : ::testing::Test {
  plat::headless h{25};
  void SetUp() override {
    reset_library_state();
    vuko_init();
    vuko_title("Kelpmail Configuration v1.20");
  }
  // Opens the help window on the text, runs the checks while it is shown,
  // and closes it with a key.
  void show(const char* text, const std::function<void()>& checks) {
    help_text = text;
    h.then(checks).key(k::enter);
    vuko_help();
    EXPECT_EQ(h.pending(), 0u);
  }
};

// ---- the window ----------------------------------------------------------------

using HelpWindow = help_fixture;

TEST_F(HelpWindow, FrameTitleAndBottomText) {
  show("", [&] {
    // Columns 3 to 78, rows 3 to 23.
    std::string inside;
    for (int row = 4; row <= 22; ++row) inside += "│" + std::string(74, ' ') + "│\n";
    EXPECT_EQ(h.picture(3, 3, 76, 21),
              "┌─────────────────────────────┤ Online Help ├──────────────────────────────┐\n" + inside +
                  "└───────────────────────┤ Hit any key to continue ├────────────────────────┘\n");
    for (int row = 3; row <= 23; ++row)
      for (int col = 3; col <= 78; ++col) ASSERT_EQ(h.attr(col, row), FRAME) << col << "," << row;
    // Nothing outside the window changes.
    EXPECT_EQ(h.ch(2, 3), 176);
    EXPECT_EQ(h.ch(79, 23), 176);
    EXPECT_EQ(h.ch(3, 24), 176);
    EXPECT_EQ(h.cursor_shape(), plat::cursor_none);
  });
}

TEST_F(HelpWindow, AnyKeyOrButtonClosesAndEverythingIsAsBefore) {
  struct closing {
    const char* name;
    std::function<void(plat::headless&)> act;
  };
  const std::vector<closing> closings = {
      {"key", [](plat::headless& s) { s.key(k::of_char('q')); }},
      {"extended key", [](plat::headless& s) { s.key(k::f1); }},
      {"left button", [](plat::headless& s) { s.click(0, 40, 12); }},
      {"right button", [](plat::headless& s) { s.click(1, 2, 2); }},
  };
  for (const closing& c : closings) {
    SCOPED_TRACE(c.name);
    plat::goto_xy(17, 9);
    cursor_shape = CURSOR_BLOCK;
    plat::set_cursor_shape(plat::cursor_block);
    const auto before = snapshot(h, 25);
    const int hidden = h.mouse_hide_level();
    help_text = "\2 Nodes... \2";
    h.then([&] { EXPECT_EQ(h.text(5, 5, 10), " Nodes... "); });
    c.act(h);
    vuko_help();
    EXPECT_EQ(h.pending(), 0u);
    EXPECT_EQ(snapshot(h, 25), before);
    EXPECT_EQ(h.cursor_x(), 17);
    EXPECT_EQ(h.cursor_y(), 9);
    EXPECT_EQ(h.cursor_shape(), plat::cursor_block);
    EXPECT_EQ(cursor_shape, CURSOR_BLOCK);
    EXPECT_EQ(h.mouse_hide_level(), hidden);
  }
}

TEST(HelpWindowTall, FiftyRowScreenKeepsRowsBelow25Untouched) {
  plat::headless h(50);
  vuko_init();
  vuko_title("T");
  const auto top_before = snapshot(h, 25);
  help_text = "\2 Nodes... \2";
  // Rows 26 to 50 change while the help is up; the help window must not
  // put back an old copy of them.
  h.then([&] {
    EXPECT_EQ(h.text(35, 3, 11), "Online Help");
    plat::goto_xy(1, 30);
    plat::put_str("written under the help");
    plat::goto_xy(1, 50);
    plat::put_str("last row");
  });
  h.key(k::esc);
  vuko_help();
  EXPECT_EQ(snapshot(h, 25), top_before);
  EXPECT_EQ(h.text(1, 30, 22), "written under the help");
  EXPECT_EQ(h.text(1, 50, 8), "last row");
  help_text = nullptr;
}

// A 24-row terminal: the window (rows 3 to 23) fits above the legend, and
// closing it puts back every row there is.
TEST(HelpWindowShort, TwentyFourRowScreenGetsEveryRowBack) {
  plat::headless h(24);
  reset_library_state();
  vuko_init();
  vuko_title("T");
  vuko_legend(0);
  const auto before = snapshot(h, 24);
  help_text = "\2 Nodes... \2";
  h.then([&] {
    EXPECT_EQ(h.text(35, 3, 11), "Online Help");
    EXPECT_EQ(h.text(29, 23, 23), "Hit any key to continue");
    EXPECT_EQ(h.text(4, 24, 7), "F1 Help");
  });
  h.key(k::esc);
  vuko_help();
  EXPECT_EQ(snapshot(h, 24), before);
  help_text = nullptr;
}

TEST_F(HelpWindow, AllocationFailureWritesTheMessageAtTheCursor) {
  cursor_shape = CURSOR_NORMAL;
  plat::goto_xy(10, 20);
  plat::set_attr(0x4E);
  help_text = "\2 Nodes... \2";
  vuko_alloc_fault.fail_at(1);
  vuko_help();  // an empty script: a wait for a key would throw
  EXPECT_EQ(h.text(10, 20, 33), "VUKO: error allocating 4000 bytes");
  EXPECT_EQ(h.attr(10, 20), 0x4E);
  EXPECT_EQ(h.ch(35, 3), 176);  // no window
  EXPECT_EQ(h.cursor_shape(), plat::cursor_underline);
  EXPECT_FALSE(vuko_alloc_fault.armed());
}

// ---- mark-up ---------------------------------------------------------------------

using HelpMarkup = help_fixture;

TEST_F(HelpMarkup, NodesHelpText) {
  show("\2 Nodes... \2\r\n\r\nFrom this menu you can configure the area manager options for your\r\nuplink nodes.\r\n", [&] {
    EXPECT_EQ(h.text(4, 5, 12), " " " Nodes... " " ");
    for (int col = 5; col <= 14; ++col) EXPECT_EQ(h.attr(col, 5), INVERSE) << col;
    EXPECT_EQ(h.attr(15, 5), FRAME);  // the CR's cell: left blank
    EXPECT_EQ(h.text(4, 6, 74), std::string(74, ' '));
    EXPECT_EQ(h.text(4, 7, 68), " From this menu you can configure the area manager options for your ");
    EXPECT_EQ(h.attr(5, 7), NORMAL);
    EXPECT_EQ(h.attr(70, 7), NORMAL);
    EXPECT_EQ(h.attr(71, 7), FRAME);
    EXPECT_EQ(h.text(4, 8, 15), " uplink nodes. ");
    EXPECT_EQ(h.text(4, 9, 74), std::string(74, ' '));
  });
}

TEST_F(HelpMarkup, NestedHighlights) {
  // Inside an inverse run the bright state is ignored; a \1 inside the run
  // shows after it ends.
  show("a\1b\2c\1d\2e\1f\r\n\2g\2\1h\1i", [&] {
    EXPECT_EQ(h.text(5, 5, 6), "abcdef");
    const std::uint8_t want[] = {NORMAL, BRIGHT, INVERSE, INVERSE, NORMAL, BRIGHT};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(h.attr(5 + i, 5), want[i]) << i;
    EXPECT_EQ(h.text(5, 6, 3), "ghi");
    EXPECT_EQ(h.attr(5, 6), INVERSE);
    EXPECT_EQ(h.attr(6, 6), NORMAL);  // the last \1 of the row above turned bright off
    EXPECT_EQ(h.attr(7, 6), BRIGHT);
  });
}

TEST_F(HelpMarkup, LineOf73CharactersAndLongerLines) {
  const std::string line73(73, 'x');
  const std::string text73 = line73 + "\r\nb";
  show(text73.c_str(), [&] {
    EXPECT_EQ(h.text(5, 5, 73), line73);  // cells 2 to 74
    EXPECT_EQ(h.ch(78, 5), 179);          // the CR's cell: the frame, unchanged
    EXPECT_EQ(h.attr(78, 5), FRAME);
    EXPECT_EQ(h.ch(5, 6), 'b');
  });
  // Longer lines run over the right frame into the next row.
  const std::string text76 = std::string(76, 'y') + "\r\nz";
  show(text76.c_str(), [&] {
    EXPECT_EQ(h.ch(78, 5), 'y');
    EXPECT_EQ(h.text(3, 6, 2), "yy");
    EXPECT_EQ(h.ch(5, 6), ' ');
    EXPECT_EQ(h.ch(5, 7), 'z');
  });
}

TEST_F(HelpMarkup, LfAtTheStartOfARowStaysOnIt) {
  // 74 characters end exactly on the right frame; the position then stands
  // at the start of the next row, and LF only moves two cells on.
  const std::string text = std::string(74, 'w') + "\nv";
  show(text.c_str(), [&] {
    EXPECT_EQ(h.ch(78, 5), 'w');
    EXPECT_EQ(h.ch(5, 6), 'v');
  });
}

TEST_F(HelpMarkup, TextPastTheWindowLeavesTheBottomFrameAlone) {
  std::string lines;
  for (int i = 1; i <= 25; ++i) lines += "line " + std::to_string(i) + "\r\n";
  const std::string endless(3000, 'e');
  for (const std::string* text : std::initializer_list<const std::string*>{&lines, &endless}) {
    const auto below = snapshot(h, 25);
    show(text->c_str(), [&] {
      if (text == &lines) {
        EXPECT_EQ(h.text(5, 5, 6), "line 1");
        EXPECT_EQ(h.text(5, 22, 7), "line 18");  // window row 19, the last text row
      } else {
        EXPECT_EQ(h.ch(77, 22), 'e');    // the last text cell
        EXPECT_EQ(h.ch(78, 22), 'e');    // the text goes on below the window
      }
      EXPECT_EQ(h.text(3, 23, 26), std::string("\xC0").append(23, '\xC4').append("\xB4 "));
      EXPECT_EQ(h.text(27, 23, 27), "\xB4 Hit any key to continue \xC3");
      EXPECT_EQ(h.ch(78, 23), 217);
      EXPECT_EQ(h.ch(3, 24), 176);
    });
    EXPECT_EQ(snapshot(h, 25), below);
  }
}

// The wheel scrolls a text longer than the window by a row a notch, from
// its first rows to its last and back; a text that fits does not move, and
// only a key or a button closes the window.
TEST_F(HelpMarkup, TheWheelScrollsALongTextByARow) {
  std::string lines;
  for (int i = 1; i <= 25; ++i) lines += "line " + std::to_string(i) + "\r\n";
  help_text = lines.c_str();
  const auto before = snapshot(h, 25);
  const auto shows = [&](int row, const std::string& text) {
    h.then([&, row, text] { EXPECT_EQ(h.text(5, row, static_cast<int>(text.size())), text) << "row " << row; });
  };
  h.wheel(3);
  shows(5, "line 4 ");
  shows(22, "line 21");
  h.wheel(100);  // as far as the last line on the last text row
  shows(22, "line 25");
  shows(21, "line 24");
  h.wheel(-1);
  shows(22, "line 24");
  h.wheel(-100);
  shows(5, "line 1 ");
  h.then([&] {
    EXPECT_EQ(h.text(27, 23, 27), "\xB4 Hit any key to continue \xC3");
    EXPECT_EQ(h.ch(5, 4), ' ');
    EXPECT_EQ(h.cursor_x(), 5);  // the hidden cursor on the top text row
    EXPECT_EQ(h.cursor_y(), 5);
  });
  h.key(k::enter);
  plat::goto_xy(30, 20);
  vuko_help();
  EXPECT_EQ(h.pending(), 0u);
  EXPECT_EQ(snapshot(h, 25), before);
  EXPECT_EQ(h.cursor_x(), 30);  // given back where it was
  EXPECT_EQ(h.cursor_y(), 20);

  show("\2 Short \2\r\n\r\nOne line.", [&] {});
  const auto short_text = snapshot(h, 25);
  h.wheel(2).then([&] { EXPECT_EQ(h.text(5, 7, 9), "One line."); }).key(k::enter);
  vuko_help();
  EXPECT_EQ(snapshot(h, 25), short_text);
}

TEST_F(HelpMarkup, HostTextOf4000BytesOrMoreIsCutToTheBuffer) {
  // 3998 toggles leave the highlight off; X is byte 3998 and stays, Y is
  // byte 3999 and is cut.
  const std::string text = std::string(3998, '\1') + "XY";
  show(text.c_str(), [&] {
    EXPECT_EQ(h.ch(5, 5), 'X');
    EXPECT_EQ(h.attr(5, 5), NORMAL);
    EXPECT_EQ(h.ch(6, 5), ' ');
  });
}

// ---- help files -----------------------------------------------------------------

std::string index_record(const std::string& name, std::uint16_t line, std::int32_t offset) {
  std::string r(18, '\0');
  std::memcpy(r.data(), name.data(), std::min<std::size_t>(name.size(), 12));
  r[12] = static_cast<char>(line & 0xFF);
  r[13] = static_cast<char>(line >> 8);
  const auto u = static_cast<std::uint32_t>(offset);
  for (int i = 0; i < 4; ++i) r[14 + i] = static_cast<char>(u >> (8 * i) & 0xFF);
  return r;
}

std::string nul_text(const char* text) { return std::string(text) + '\0'; }

struct help_file_case {
  const char* name;
  std::optional<std::string> index;  // nullopt: no index file
  std::optional<std::string> data;   // nullopt: no data file
  const char* key_file;
  std::uint16_t key_line;
  std::string row5;  // window row 2, from column 5
  std::string row6;  // window row 3, from column 5 (paths use @INDEX@ and @DATA@)
};

// Data: "\2 First \2" at 0, "Second" at 10, "Third" at 17 (no NUL: the file ends).
const std::string data_file = nul_text("\2 First \2") + nul_text("Second") + "Third";

const std::vector<help_file_case> help_file_cases = {
    {"match", index_record("NODES", 3, 10), data_file, "NODES", 3, "Second", ""},
    {"name case is ignored", index_record("NODES", 3, 0), data_file, "nodes", 3, " First ", ""},
    {"lower-case record, upper-case key", index_record("nodes.hlp", 3, 10), data_file, "NODES.HLP", 3, "Second", ""},
    {"first match wins",
     index_record("PATHS", 1, 10) + index_record("NODES", 3, 0) + index_record("nodes", 3, 10), data_file, "Nodes", 3,
     " First ", ""},
    {"twelve characters without a NUL", index_record("ABCDEFGHIJKL", 7, 10), data_file, "abcdefghijkl", 7, "Second", ""},
    {"bytes after the NUL are not looked at", index_record(std::string("AB\0junk", 7), 7, 10), data_file, "ab", 7,
     "Second", ""},
    {"text without a NUL ends with the file", index_record("END", 9, 17), data_file, "END", 9, "Third", ""},
    {"offset past the end of the data", index_record("END", 9, 500), data_file, "END", 9, "", ""},
    {"line must be equal", index_record("NODES", 4, 0), data_file, "NODES", 3,
     " ERROR  Cannot locate help key (NODES:3) in:", "         @INDEX@"},
    {"longer key does not match", index_record("ABCDEFGHIJKL", 7, 10), data_file, "ABCDEFGHIJKLM", 7,
     " ERROR  Cannot locate help key (ABCDEFGHIJKLM:7) in:", "         @INDEX@"},
    {"short last record matches nothing", index_record("NODES", 3, 0).substr(0, 14), data_file, "NODES", 3,
     " ERROR  Cannot locate help key (NODES:3) in:", "         @INDEX@"},
    {"line shown in decimal", std::string(), data_file, "MAIN", 65535,
     " ERROR  Cannot locate help key (MAIN:65535) in:", "         @INDEX@"},
    {"missing index", std::nullopt, data_file, "NODES", 3, " ERROR  Cannot open help index:", "          @INDEX@"},
    {"missing data file", index_record("NODES", 3, 0), std::nullopt, "NODES", 3, " ERROR  Cannot open help file:",
     "          @DATA@"},
};

std::string with_paths(std::string text, const std::string& index, const std::string& data) {
  for (auto [mark, path] : {std::pair{std::string("@INDEX@"), index}, std::pair{std::string("@DATA@"), data}}) {
    if (auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), path);
  }
  return text;
}

using HelpFiles = help_fixture;

TEST_F(HelpFiles, IndexSearch) {
  for (const help_file_case& c : help_file_cases) {
    SCOPED_TRACE(c.name);
    e2e::scratch_dir dir;
    const std::string index = dir / "vuko.idx";
    const std::string data = dir / "vuko.hlp";
    if (c.index) e2e::write_file(index, *c.index);
    if (c.data) e2e::write_file(data, *c.data);
    std::snprintf(help_index_path, sizeof help_index_path, "%s", index.c_str());
    std::snprintf(help_data_path, sizeof help_data_path, "%s", data.c_str());
    help_key_file = c.key_file;
    help_key_line = c.key_line;
    help_text = nullptr;
    h.then([&] {
      const std::string row5 = with_paths(c.row5, index, data);
      const std::string row6 = with_paths(c.row6, index, data);
      EXPECT_EQ(h.text(5, 5, static_cast<int>(row5.size()) + 1), row5 + " ");
      EXPECT_EQ(h.text(5, 6, static_cast<int>(row6.size()) + 1), row6 + " ");
      if (row5.rfind(" ERROR ", 0) == 0) {
        EXPECT_EQ(h.attr(5, 5), INVERSE);
        EXPECT_EQ(h.attr(11, 5), INVERSE);
        EXPECT_EQ(h.attr(12, 5), NORMAL);
        EXPECT_EQ(h.attr(5, 6), NORMAL);
      }
    });
    h.key(k::esc);
    vuko_help();
    EXPECT_EQ(h.pending(), 0u);
  }
}

TEST_F(HelpFiles, AHostTextIsUsedEvenWhenAKeyIsSet) {
  help_key_file = "NODES";
  std::snprintf(help_index_path, sizeof help_index_path, "/nonexistent/kelpset/vuko.idx");
  show("\2 Host \2", [&] { EXPECT_EQ(h.text(5, 5, 6), " Host "); });
}

}  // namespace
