// The real kelpset in the terminals people run it in: tmux (Debian's) with
// TERM set to xterm-256color, tmux-256color and screen-256color, and GNU
// screen inside a tmux pane. A walk through the menus is made twice: once by
// the editor itself on the headless screen, which gives the screen model at
// every step, and once in the pane, whose captured text must match the model
// at every step. Job control, sizes and terminals that cannot do the job are
// tested in a pane as well.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "config/config.h"
#include "editor/editor.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/kelpset_e2e.h"
#include "tests/support/scratch_files.h"
#include "tests/support/tmux_session.h"
#include "tests/support/library_state.h"
#include "vuko/vuko.h"

namespace e2e {
namespace {

using plat::key::down;
using plat::key::end;
using plat::key::enter;
using plat::key::esc;
using plat::key::up;

// Thirty nodes, so that the node list scrolls on a 25-row screen.
std::string thirty_nodes() {
  std::string text = "; the multiplexer tests' configuration\nINBOUND C:\\MAIL\\IN\\\nPKTSIZE 128000\n";
  for (int node = 1; node <= 30; ++node) text += "PKTPWD 2:250/" + std::to_string(node) + " SECRET\n";
  return text;
}

// The screen as a terminal should show it: rows of UTF-8 without trailing
// blanks, the clock's columns left out (its time is not the test's), and
// where the cursor shows.
struct screen_shot {
  std::vector<std::string> lines;
  bool cursor_shown = false;
  int cursor_col = 1, cursor_row = 1;
};

std::string without_clock(std::string line) {
  line = line.substr(0, 54);  // the title row is ASCII; the clock starts at column 55
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

screen_shot model_shot(const plat::headless& h, int rows) {
  screen_shot s;
  for (int row = 1; row <= rows; ++row) {
    std::string line;
    for (int col = 1; col <= 80; ++col) plat::append_utf8(line, h.ch(col, row));
    line.erase(line.find_last_not_of(' ') + 1);
    s.lines.push_back(row == 1 ? without_clock(line) : line);
  }
  s.cursor_shown = h.cursor_shape() != plat::cursor_none;
  s.cursor_col = h.cursor_x();
  s.cursor_row = h.cursor_y();
  return s;
}

screen_shot pane_shot(tmux_session& t, int model_rows) {
  screen_shot s;
  std::vector<std::string> lines = t.lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (static_cast<int>(i) >= model_rows && !lines[i].empty()) s.lines.push_back("(below the screen) " + lines[i]);
    if (static_cast<int>(i) < model_rows) s.lines.push_back(i == 0 ? without_clock(lines[i]) : lines[i]);
  }
  const std::string cursor = t.format("#{cursor_flag} #{cursor_x} #{cursor_y}");
  int shown = 0, x = 0, y = 0;
  if (std::sscanf(cursor.c_str(), "%d %d %d", &shown, &x, &y) == 3) {
    s.cursor_shown = shown != 0;
    s.cursor_col = x + 1;
    s.cursor_row = y + 1;
  }
  return s;
}

bool same(const screen_shot& a, const screen_shot& b) {
  if (a.lines != b.lines || a.cursor_shown != b.cursor_shown) return false;
  return !a.cursor_shown || (a.cursor_col == b.cursor_col && a.cursor_row == b.cursor_row);
}

std::string describe(const screen_shot& s) {
  std::string out;
  for (const std::string& line : s.lines) out += "|" + line + "\n";
  if (s.cursor_shown) out += "cursor at " + std::to_string(s.cursor_col) + "," + std::to_string(s.cursor_row) + "\n";
  return out;
}

// One step of a walk: the keys as tmux names them and as BIOS codes.
struct step {
  const char* what;
  std::vector<std::string> tmux_keys;
  std::vector<std::uint16_t> codes;
  const char* bottom_text = nullptr;  // on the lowest row of the window the step opens
};

// The main menu, an input box, a scrolling list and a sub-menu; Alt keys
// where a PC ignores them.
const std::vector<step> walk = {
    {"the main menu", {}, {}},
    {"the bar on the second item", {"Down"}, {down}},
    {"the packet size's input box", {"Enter"}, {enter}},
    {"Alt-X ignored in the box, 7 typed over the value", {"M-x", "7"}, {0x2D00, plat::key::of_char('7')}},
    {"the box cancelled", {"Escape"}, {esc}},
    {"Alt-N ignored in the main menu, the bar on Nodes...", {"M-n", "Down", "Down", "Down"}, {0x3100, down, down, down}},
    {"the node list", {"Enter"}, {enter}},
    {"its last page", {"End"}, {end}},
    {"round to the first page", {"Down", "Down"}, {down, down}},
    {"back to the last item", {"Up"}, {up}},
    {"back in the main menu", {"Escape"}, {esc}},
    {"Mailer Type switched", {"Home", "Enter"}, {plat::key::home, enter}},
    {"what Yes would change", {"Escape", "Down", "Down", "Enter"}, {esc, down, down, enter}},
    {"back in the main menu again", {"Escape", "Escape"}, {esc, esc}},
};

// Every menu, a help window, input boxes, a list scrolled to its end and the
// save question: on a 24-row screen each must stay whole.
const std::vector<step> every_window = {
    {"the main menu", {}, {}, "│Additional Echo Lists..."},
    {"its help", {"F1"}, {plat::key::f1}, "Hit any key to continue"},
    {"the help closed, the node list",
     {"Escape", "Down", "Down", "Down", "Down", "Enter"}, {esc, down, down, down, down, enter}, "▼│2:250/16"},
    {"its last page", {"End"}, {end}, "│2:250/30"},
    {"the last node's menu", {"Up", "Enter"}, {up, enter}, "│Send Notify List"},
    {"its archive type picker", {"Down", "Enter"}, {down, enter}, "│None"},
    {"its help", {"F1"}, {plat::key::f1}, "Hit any key to continue"},
    {"back in the main menu, the bar on Paths",
     {"Escape", "Escape", "Escape", "Escape", "Down"}, {esc, esc, esc, esc, down}, "│Additional Echo Lists..."},
    {"the paths", {"Enter"}, {enter}, "│Log File"},
    {"the inbound directory's box", {"Enter"}, {enter}, "Inbound:"},
    {"the log options", {"Escape", "Escape", "Down", "Enter"}, {esc, esc, down, enter}, "▼│"},
    {"their last item", {"End"}, {end}, "│Over-All Totals"},
    {"the toggle options", {"Escape", "Down", "Enter"}, {esc, down, enter}, "│Allow Nodes to Add Areas"},
    {"the archive programs", {"Escape", "Down", "Enter"}, {esc, down, enter}, "│ZIP"},
    {"the box for a new one", {"IC"}, {plat::key::ins}, "Packer Name:"},
    {"the echo lists", {"Escape", "Escape", "Down", "Enter"}, {esc, esc, down, enter}, "LOCAL.NA"},
    {"the save question", {"Escape", "Escape"}, {esc, esc}, "│No"},
    {"what Yes would change",
     {"Escape", "Home", "Enter", "Escape", "Down", "Down", "Enter"},
     {esc, plat::key::home, enter, esc, down, down, enter},
     "│ PKTSIZE 128000"},
    {"back at the save question", {"Escape"}, {esc}, "│Show Changes"},
};

// The editor itself, on the headless screen, through the same keys: the
// screen model after each step. The walk ends when its keys run out.
std::vector<screen_shot> model_walk(const std::string& cfg, int rows, std::size_t steps, bool mouse = true,
                                    const std::vector<step>& keys = walk) {
  plat::headless h(rows, plat::headless::video_colour80_default, mouse);
  std::vector<screen_shot> shots;
  for (std::size_t i = 0; i < steps && i < keys.size(); ++i) {
    for (std::uint16_t code : keys[i].codes) h.key(code);
    h.then([&] { shots.push_back(model_shot(h, rows)); });
  }
  // As a fresh start finds the library and the editor.
  reset_library_state();
  tosser_cfg.cfg_path = upper(cfg);
  tosser_cfg.cfg_file = cfg;
  read_cfg();
  remember_settings_as_read();
  try {
    run_editor();
  } catch (const plat::script_exhausted&) {
  }
  return shots;
}

bool wait_for_shot(tmux_session& t, const screen_shot& want, int rows, std::string& last) {
  const bool ok = t.wait_until([&] { return same(pane_shot(t, rows), want); });
  if (!ok) last = "pane:\n" + describe(pane_shot(t, rows)) + "model:\n" + describe(want);
  return ok;
}

void leave_without_saving(tmux_session& t) {
  t.keys({"Escape"});
  ASSERT_TRUE(t.wait_until([&] { return t.text().find("Save Config File") != std::string::npos; })) << t.text();
  t.keys({"Down", "Enter"});
}

std::string kelpset_command(const std::string& cfg) { return quoted(KELPSET_BINARY) + " " + quoted(cfg); }

// A shell for the pane, so that Ctrl-Z has a shell with job control to go back to.
const std::string shell = "PS1='$ ' exec bash --norc --noprofile -i";

void run_in_shell(tmux_session& t, const std::string& command) {
  ASSERT_TRUE(t.wait_until([&] { return t.text().find("$") != std::string::npos; })) << t.text();
  t.keys({"-l", command});
  t.keys({"Enter"});
}

void wait_stopped(tmux_session& t) {
  ASSERT_TRUE(t.wait_until([&] { return t.text().find("Stopped") != std::string::npos; })) << t.text();
}

void resume(tmux_session& t) {
  t.keys({"-l", "fg"});
  t.keys({"Enter"});
}

struct terminal_case {
  const char* name;
  const char* term;  // nullptr: inside GNU screen, which chooses it
};

void PrintTo(const terminal_case& c, std::ostream* os) { *os << c.name; }

// A scratch directory with the thirty-node configuration; skipped without tmux.
class Multiplexer : public testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_session::available()) GTEST_SKIP() << "tmux is not installed";
    write_file(cfg, thirty_nodes());
  }
  scratch_dir dir;
  const std::string cfg = dir / "kelpmail.cfg";
};

class MultiplexerWalk : public Multiplexer, public testing::WithParamInterface<terminal_case> {};

TEST_P(MultiplexerWalk, ThePaneShowsTheScreenModelAtEveryStep) {
  // Inside GNU screen there is no mouse: the windows have no mouse boxes.
  const std::vector<screen_shot> model = model_walk(cfg, 25, walk.size(), GetParam().term != nullptr);
  ASSERT_EQ(model.size(), walk.size());

  std::string command;
  if (GetParam().term) {
    command = "TERM=" + std::string(GetParam().term) + " " + kelpset_command(cfg);
  } else {
    const std::string screens = dir / "screens";
    mkdir(screens.c_str(), 0700);
    write_file(dir / "screenrc", "startup_message off\ndefutf8 on\nvbell off\n");
    command = "SCREENDIR=" + quoted(screens) + " SYSSCREENRC=/dev/null screen -U -c " +
              quoted(dir / "screenrc") + " " + kelpset_command(cfg);
  }
  tmux_session t(dir.path(), 80, 25, tmux_session::with_status(command));
  for (std::size_t i = 0; i < walk.size(); ++i) {
    SCOPED_TRACE(walk[i].what);
    if (!walk[i].tmux_keys.empty()) t.keys(walk[i].tmux_keys);
    std::string difference;
    ASSERT_TRUE(wait_for_shot(t, model[i], 25, difference)) << difference;
  }
  leave_without_saving(t);
  EXPECT_EQ(t.exit_status(), 0) << t.text();
  EXPECT_EQ(read_file(cfg), thirty_nodes());
}

INSTANTIATE_TEST_SUITE_P(Terminals, MultiplexerWalk,
                         testing::Values(terminal_case{"tmux_xterm_256color", "xterm-256color"},
                                         terminal_case{"tmux_tmux_256color", "tmux-256color"},
                                         terminal_case{"tmux_screen_256color", "screen-256color"},
                                         terminal_case{"gnu_screen_in_tmux", nullptr}),
                         [](const testing::TestParamInfo<terminal_case>& info) { return std::string(info.param.name); });

// Ctrl-Z gives the terminal back as on exit; fg brings the whole screen back.
TEST_F(Multiplexer, CtrlZSuspendsAndFgRepaints) {
  const std::vector<screen_shot> model = model_walk(cfg, 25, 2);
  tmux_session t(dir.path(), 80, 25, shell);
  run_in_shell(t, kelpset_command(cfg));
  std::string difference;
  ASSERT_TRUE(wait_for_shot(t, model[0], 25, difference)) << difference;

  t.keys({"C-z"});
  wait_stopped(t);
  // Main screen, cursor shown, no mouse reporting, normal cursor keys.
  EXPECT_EQ(t.format("#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{keypad_cursor_flag}"), "0 1 0 0");

  resume(t);
  ASSERT_TRUE(wait_for_shot(t, model[0], 25, difference)) << difference;
  t.keys({"Down"});
  ASSERT_TRUE(wait_for_shot(t, model[1], 25, difference)) << difference;
  // Ctrl-L draws the whole screen again, the same.
  t.keys({"C-l"});
  ASSERT_TRUE(wait_for_shot(t, model[1], 25, difference)) << difference;
  leave_without_saving(t);
  EXPECT_TRUE(t.wait_until([&] { return t.format("#{alternate_on}") == "0" && t.text().find("$ ") != std::string::npos; }));
  EXPECT_EQ(read_file(cfg), thirty_nodes());
}

// Sixty rows: the 50-row screen in the top rows, the rest blank. A window
// shrunk below the screen shows a notice; grown again, the screen.
TEST_F(Multiplexer, TallTerminalsRunAndAShrunkWindowShowsANotice) {
  {
    const std::vector<screen_shot> model = model_walk(cfg, 50, 1);
    tmux_session tall(dir.path(), 80, 60, kelpset_command(cfg));
    std::string difference;
    EXPECT_TRUE(wait_for_shot(tall, model[0], 50, difference)) << difference;
  }
  const std::vector<screen_shot> model = model_walk(cfg, 25, 2);
  tmux_session t(dir.path(), 80, 25, kelpset_command(cfg));
  std::string difference;
  ASSERT_TRUE(wait_for_shot(t, model[0], 25, difference)) << difference;
  t.resize(80, 20);
  ASSERT_TRUE(t.wait_until([&] { return t.text().find("Enlarge the window to 80x24") != std::string::npos; }))
      << t.text();
  EXPECT_NE(t.text().find("(it is 80x20)"), std::string::npos) << t.text();
  t.resize(80, 25);
  ASSERT_TRUE(wait_for_shot(t, model[0], 25, difference)) << difference;
  t.keys({"Down"});
  EXPECT_TRUE(wait_for_shot(t, model[1], 25, difference)) << difference;
}

// A window that did not fit would be missing (the screen writes whole
// rectangles only) or cover the legend: the text on its lowest rows shows,
// with its bottom frame on or below its row, above the legend.
bool window_whole(const screen_shot& s, const char* bottom_text) {
  if (s.lines.size() < 2 || s.lines.back().find("ESC Exit") == std::string::npos) return false;
  for (std::size_t row = 0; row + 1 < s.lines.size(); ++row) {
    if (s.lines[row].find(bottom_text) == std::string::npos) continue;
    for (std::size_t below = row; below + 1 < s.lines.size(); ++below)
      if (s.lines[below].find("╚") != std::string::npos || s.lines[below].find("└") != std::string::npos)
        return true;
  }
  return false;
}

// The default window of most terminals: a 24-row screen, every window whole.
TEST_F(Multiplexer, EveryWindowFitsEightyByTwentyFour) {
  const std::string text = thirty_nodes() + "PACKER ZIP 0 504B0304\nEND\nECHOLIST C:\\LISTS\\LOCAL.NA\n";
  write_file(cfg, text);
  const std::vector<screen_shot> model = model_walk(cfg, 24, every_window.size(), true, every_window);
  ASSERT_EQ(model.size(), every_window.size());
  tmux_session t(dir.path(), 80, 24, tmux_session::with_status(kelpset_command(cfg)));
  for (std::size_t i = 0; i < every_window.size(); ++i) {
    SCOPED_TRACE(every_window[i].what);
    EXPECT_TRUE(window_whole(model[i], every_window[i].bottom_text)) << describe(model[i]);
    if (!every_window[i].tmux_keys.empty()) t.keys(every_window[i].tmux_keys);
    std::string difference;
    ASSERT_TRUE(wait_for_shot(t, model[i], 24, difference)) << difference;
  }
  t.keys({"Up", "Enter"});  // No: after Show Changes the bar is on it
  EXPECT_EQ(t.exit_status(), 0) << t.text();
  EXPECT_EQ(read_file(cfg), text);
}

// A window of 80x25 made 80x24 while kelpset runs is drawn at 24 rows as a
// start at 80x24 is, and at 25 again when it grows back: the list shown
// then is laid out anew, whole, above the legend. Where a start at that
// size shows the same screen (a list with nothing under it), the pane
// matches that start's screen model.
TEST_F(Multiplexer, AWindowResizedBetweenTwentyFiveAndTwentyFourRowsIsDrawnAtItsNewHeight) {
  const std::string text = thirty_nodes() + "PACKER ZIP 0 504B0304\nEND\nECHOLIST C:\\LISTS\\LOCAL.NA\n";
  write_file(cfg, text);
  const std::vector<screen_shot> at_24 = model_walk(cfg, 24, every_window.size(), true, every_window);
  const std::vector<screen_shot> at_25 = model_walk(cfg, 25, every_window.size(), true, every_window);
  ASSERT_EQ(at_24.size(), every_window.size());
  tmux_session t(dir.path(), 80, 25, tmux_session::with_status(kelpset_command(cfg)));
  const std::vector<std::string> alone = {"the main menu", "the help closed, the node list", "its last page",
                                          "the archive programs", "the echo lists"};
  // A window laid out anew stands on the backdrop: the windows that were
  // under it come back when their menus draw them again.
  bool under_as_started = true;
  auto shows = [&](const screen_shot& model, int rows, std::size_t i, bool exact) {
    if (exact) {
      std::string difference;
      EXPECT_TRUE(wait_for_shot(t, model, rows, difference)) << difference;
      return;
    }
    // The bottom texts are those of a 24-row screen (25 rows may show more).
    const char* bottom_text = rows == 24 ? every_window[i].bottom_text : "│";
    EXPECT_TRUE(t.wait_until([&] {
      const screen_shot pane = pane_shot(t, rows);
      return pane.lines.size() == static_cast<std::size_t>(rows) && window_whole(pane, bottom_text);
    })) << describe(pane_shot(t, rows));
  };
  for (std::size_t i = 0; i < every_window.size(); ++i) {
    SCOPED_TRACE(every_window[i].what);
    if (!every_window[i].tmux_keys.empty()) t.keys(every_window[i].tmux_keys);
    const std::string what = every_window[i].what;
    const bool alone_on_screen = std::find(alone.begin(), alone.end(), what) != alone.end();
    if (alone_on_screen) under_as_started = true;
    shows(at_25[i], 25, i, under_as_started);
    if (what.find("help") != std::string::npos || what.find("box") != std::string::npos) continue;  // no list open
    for (const int rows : {24, 25}) {
      SCOPED_TRACE(rows);
      t.resize(80, rows);
      shows((rows == 24 ? at_24 : at_25)[i], rows, i, alone_on_screen);
      EXPECT_EQ(t.text().find("Enlarge"), std::string::npos) << t.text();
    }
    if (!alone_on_screen) under_as_started = false;
  }
  t.keys({"Up", "Enter"});  // No: after Show Changes the bar is on it
  EXPECT_EQ(t.exit_status(), 0) << t.text();
  EXPECT_EQ(read_file(cfg), text);
}

// Keys typed while the notice covers the screen act on nothing (Esc, Down,
// Enter would leave without saving); Ctrl-Z still suspends, and the screen
// comes back as it was.
TEST_F(Multiplexer, KeysTypedWhileTheNoticeShowsAreDropped) {
  const std::vector<screen_shot> model = model_walk(cfg, 25, 2);
  tmux_session t(dir.path(), 80, 25, shell);
  run_in_shell(t, kelpset_command(cfg));
  std::string difference;
  ASSERT_TRUE(wait_for_shot(t, model[0], 25, difference)) << difference;
  t.resize(80, 20);
  ASSERT_TRUE(t.wait_until([&] { return t.text().find("Enlarge the window") != std::string::npos; })) << t.text();
  t.keys({"Escape", "Down", "Enter"});
  // Read after those keys, so they have been dropped when the stop shows.
  t.keys({"C-z"});
  wait_stopped(t);
  t.resize(80, 25);
  resume(t);
  ASSERT_TRUE(wait_for_shot(t, model[0], 25, difference)) << difference;
  t.keys({"Down"});
  ASSERT_TRUE(wait_for_shot(t, model[1], 25, difference)) << difference;
  leave_without_saving(t);
  EXPECT_EQ(read_file(cfg), thirty_nodes());
}

// The Linux console has no alternate screen: a stop inside a password box,
// and the end, leave nothing of the program on the screen or in the
// scrollback.
TEST_F(Multiplexer, NoPasswordStaysBehindOnATerminalWithoutAnAlternateScreen) {
  write_file(cfg, thirty_nodes() + "AREAFIX 2:250/1 NETPASS\n");
  tmux_session t(dir.path(), 80, 25, shell);
  run_in_shell(t, "TERM=linux " + kelpset_command(cfg));
  const auto shows = [&](const char* what) {
    return t.wait_until([&] { return t.text().find(what) != std::string::npos; });
  };
  ASSERT_TRUE(shows("Nodes...")) << t.text();
  t.keys({"Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(shows("2:250/1")) << t.text();
  t.keys({"Enter"});
  ASSERT_TRUE(shows("Areafix Password")) << t.text();
  t.keys({"Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(shows("NETPASS")) << t.text();  // its own box shows the text

  t.keys({"C-z"});
  wait_stopped(t);
  EXPECT_EQ(t.text_with_history().find("NETPASS"), std::string::npos) << t.text_with_history();
  EXPECT_EQ(t.text_with_history().find("Node Options"), std::string::npos) << t.text_with_history();

  resume(t);
  ASSERT_TRUE(shows("NETPASS")) << t.text();
  t.keys({"Escape", "Escape", "Escape"});
  ASSERT_TRUE(t.wait_until([&] { return t.text().find("Node Options") == std::string::npos; })) << t.text();
  leave_without_saving(t);
  ASSERT_TRUE(t.wait_until([&] { return t.text().find("Save Config File") == std::string::npos; })) << t.text();
  EXPECT_EQ(t.text_with_history().find("NETPASS"), std::string::npos) << t.text_with_history();
  EXPECT_EQ(t.text_with_history().find("Nodes..."), std::string::npos) << t.text_with_history();
}

// The pane as a terminal shows it: tmux's SO ... SI around characters of
// the line-drawing set turned into the glyphs their letters stand for, the
// other escape sequences left out.
std::string as_shown(const std::string& escaped) {
  static const std::pair<char, const char*> line_drawing[] = {
      {'l', "┌"}, {'k', "┐"}, {'m', "└"}, {'j', "┘"}, {'q', "─"}, {'x', "│"},
      {'t', "├"}, {'u', "┤"}, {'a', "▒"}, {'0', "█"}, {'-', "↑"}, {'.', "↓"}};
  std::string out;
  bool shifted = false;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    if (c == '\016' || c == '\017') {
      shifted = c == '\016';
    } else if (c == '\033' && i + 1 < escaped.size() && escaped[i + 1] == '[') {
      for (i += 2; i < escaped.size() && (escaped[i] < 0x40 || escaped[i] > 0x7E); ++i) {
      }
    } else if (c == '\033') {
      i += 2;  // ESC ( B and the like
    } else {
      const char* glyph = nullptr;
      for (const auto& [letter, shown] : line_drawing)
        if (shifted && letter == c) glyph = shown;
      if (glyph) out += glyph; else out += c;
    }
  }
  return out;
}

// A tmux started from inside GNU screen inherits STY; its panes are tmux's,
// where the mouse works.
TEST_F(Multiplexer, InsideTmuxTheMouseIsUsedEvenWithAnInheritedSty) {
  const std::vector<screen_shot> model = model_walk(cfg, 25, 1);  // with the mouse boxes
  tmux_session t(dir.path(), 80, 25, "STY=4242.pts-9.outer " + kelpset_command(cfg));
  std::string difference;
  ASSERT_TRUE(wait_for_shot(t, model[0], 25, difference)) << difference;
  EXPECT_EQ(t.format("#{mouse_button_flag}"), "1");
  leave_without_saving(t);
}

// What the terminal sends for a notch of the wheel (SGR mouse reports), as
// tmux send-keys -H wants it: one hexadecimal byte a key.
std::vector<std::string> wheel_notch(bool down) {
  const std::string report = std::string("\033[<") + (down ? "65" : "64") + ";40;12M";
  std::vector<std::string> keys = {"-H"};
  for (unsigned char c : report) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", c);
    keys.push_back(hex);
  }
  return keys;
}

// The hidden cursor waits on the bar's first text cell (where a screen
// reader looks), and the wheel moves the bar an item a notch, not round.
TEST_F(Multiplexer, TheHiddenCursorFollowsTheBarAndTheWheelMovesIt) {
  tmux_session t(dir.path(), 80, 25, kelpset_command(cfg));
  const auto cursor_at = [&](const char* where) {
    return t.wait_until([&] { return t.format("#{cursor_flag} #{cursor_x} #{cursor_y}") == where; });
  };
  // The main menu's first item is on row 9 from column 18 (counted from 1).
  ASSERT_TRUE(cursor_at("0 17 8")) << t.format("#{cursor_flag} #{cursor_x} #{cursor_y}") << "\n" << t.text();
  t.keys({"Down"});
  EXPECT_TRUE(cursor_at("0 17 9")) << t.format("#{cursor_x} #{cursor_y}");
  t.keys(wheel_notch(true));
  EXPECT_TRUE(cursor_at("0 17 10")) << t.format("#{cursor_x} #{cursor_y}");
  for (int i = 0; i < 4; ++i) t.keys(wheel_notch(false));
  EXPECT_TRUE(cursor_at("0 17 8")) << t.format("#{cursor_x} #{cursor_y}");  // the first item: no further
  const std::string before = t.text();
  t.keys({"Enter"});  // Mailer Type switches; the bar stays on it
  EXPECT_TRUE(t.wait_until([&] { return t.text() != before; })) << t.text();
  EXPECT_TRUE(cursor_at("0 17 8")) << t.format("#{cursor_x} #{cursor_y}");
  leave_without_saving(t);
}

// Under the C locale the terminal is not taken to speak UTF-8: the frames go
// out in its line-drawing set, and not one byte above 127 is sent.
TEST_F(Multiplexer, TerminalsThatAreNotUtf8GetTheirLineDrawingSet) {
  struct terminal {
    const char* term;
    const char* top_left;  // with the mouse boxes where the terminal reports the mouse
  };
  for (const terminal& term : {terminal{"tmux-256color", "┌[█][?]───"}, terminal{"vt100", "┌──────"}}) {
    SCOPED_TRACE(term.term);
    tmux_session t(dir.path(), 80, 25, shell);
    ASSERT_TRUE(t.wait_until([&] { return t.text().find("$") != std::string::npos; })) << t.text();
    const std::string wire = dir / (std::string("wire-") + term.term);
    t.record_output(wire);
    run_in_shell(t, "LC_ALL=C TERM=" + std::string(term.term) + " " + kelpset_command(cfg));
    ASSERT_TRUE(t.wait_until([&] { return t.text().find("Additional Echo Lists...") != std::string::npos; }))
        << t.text();
    t.keys({"Down"});
    std::string shown;
    EXPECT_TRUE(t.wait_until([&] {
      shown = as_shown(t.text_with_attributes());
      return shown.find(term.top_left) != std::string::npos && shown.find("│ │Additional Echo Lists...") != std::string::npos &&
             shown.find("└──────") != std::string::npos;
    })) << shown;
    EXPECT_NE(shown.find("▒▒▒▒▒▒"), std::string::npos) << shown;  // the backdrop
    leave_without_saving(t);
    ASSERT_TRUE(t.wait_until([&] { return read_file(wire).find("Save Config File") != std::string::npos; }));
    const std::string bytes = read_file(wire);
    for (std::size_t i = 0; i < bytes.size(); ++i)
      ASSERT_LT(static_cast<unsigned char>(bytes[i]), 0x80) << "byte " << i << " of " << bytes.size();
  }
  EXPECT_EQ(read_file(cfg), thirty_nodes());
}

// Refused at start, with how to fix it, status 1.
TEST_F(Multiplexer, TerminalsThatCannotDoTheJobAreRefused) {
  struct refusal {
    const char* name;
    int rows;
    std::string prefix;
    const char* message;
  };
  const refusal cases[] = {
      {"23 rows", 23, "", "at least 80x24"},
      {"TERM=dumb", 25, "TERM=dumb ", "cannot move the cursor"},
  };
  for (const refusal& r : cases) {
    SCOPED_TRACE(r.name);
    tmux_session t(dir.path(), 80, r.rows, tmux_session::with_status(r.prefix + kelpset_command(cfg)));
    EXPECT_EQ(t.exit_status(), 1) << t.text();
    EXPECT_NE(t.text().find(r.message), std::string::npos) << t.text();
  }
  EXPECT_EQ(read_file(cfg), thirty_nodes());
}

}  // namespace
}  // namespace e2e
