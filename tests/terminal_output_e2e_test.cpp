// What the terminal back end sends, seen through a terminal emulator
// (libvterm): after any sequence of frames the emulator's screen is the
// screen model, cell by cell, whatever the terminal description; and in the
// real program a screen reached by many small updates is the one a fresh
// start draws.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cctype>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/terminal_output.h"
#include "tests/support/kelpset_e2e.h"
#include "tests/support/scratch_files.h"
#include "tests/support/terminal_session.h"

namespace {

// ---- the frame writer against the emulator ---------------------------------------

struct emulator {
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt;
  VTermScreen* screen;
  emulator(int lines, int cols) : vt(vterm_new(lines, cols), vterm_free) {
    vterm_set_utf8(vt.get(), 1);
    screen = vterm_obtain_screen(vt.get());
    vterm_screen_reset(screen, 1);
  }
  void feed(const std::string& bytes) { vterm_input_write(vt.get(), bytes.data(), bytes.size()); }
  VTermScreenCell cell(int col, int row) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen, VTermPos{row - 1, col - 1}, &c);
    return c;
  }
  VTermPos cursor() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt.get()), &p);
    return p;
  }
};

constexpr int ansi_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int palette(const VTermColor& c, bool fg) {
  if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -2;
}

// How a PC attribute must show: colours where the terminal has them (bright
// foregrounds as 8-15, or bold with 8 colours), otherwise bold, reverse and
// underline.
std::string expected_look(std::uint8_t attr, int colours) {
  const int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  const bool blink = attr & 0x80;
  int want_fg = -1, want_bg = -1;
  bool bold = false, rev = false, ul = false;
  if (colours > 0) {
    want_fg = ansi_of_pc[fg & 7] + ((fg & 8) && colours >= 16 ? 8 : 0);
    bold = (fg & 8) && colours < 16;
    want_bg = ansi_of_pc[bg];
  } else {
    bold = fg & 8;
    rev = bg != 0;
    ul = bg == 0 && (fg & 7) == 1;
  }
  return "fg " + std::to_string(want_fg) + " bg " + std::to_string(want_bg) + (bold ? " bold" : "") +
         (blink ? " blink" : "") + (rev ? " rev" : "") + (ul ? " ul" : "");
}

std::string shown_look(const VTermScreenCell& c) {
  return "fg " + std::to_string(palette(c.fg, true)) + " bg " + std::to_string(palette(c.bg, false)) +
         (c.attrs.bold ? " bold" : "") + (c.attrs.blink ? " blink" : "") + (c.attrs.reverse ? " rev" : "") +
         (c.attrs.underline ? " ul" : "");
}

// A screen model small enough to hold runs, boxes and changes of every kind.
struct model {
  int rows;
  std::vector<plat::cell_look> looks;
  int shape = plat::cursor_none, cx = 1, cy = 1;
  explicit model(int r) : rows(r), looks(static_cast<std::size_t>(r) * 80, plat::look_of(' ', 7)) {}
  plat::cell_look& at(int col, int row) { return looks[static_cast<std::size_t>(row - 1) * 80 + (col - 1)]; }
};

const std::uint8_t some_chars[] = {' ', 176, 'A', 'b', 205, 186, 0, 255, 7, 0x7F, 'x', 219};
const std::uint8_t some_attrs[] = {0x07, 0x13, 0x1E, 0x1F, 0x31, 0x30, 0x08, 0x8F, 0x70, 0x01, 0x71, 0xC4, 0x0F};

// One random change as programs make them: a filled rectangle, a shifted
// block of rows, scattered cells, the cursor.
void change(model& m, std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::uint8_t ch = some_chars[pick(0, sizeof some_chars - 1)];
  const std::uint8_t attr = some_attrs[pick(0, sizeof some_attrs - 1)];
  switch (pick(0, 4)) {
    case 0: {  // a rectangle, often reaching the last column or row
      const int left = pick(1, 80), top = pick(1, m.rows);
      const int right = pick(0, 1) ? 80 : pick(left, 80), bottom = pick(0, 2) ? pick(top, m.rows) : m.rows;
      for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) m.at(col, row) = plat::look_of(ch, attr);
      break;
    }
    case 1: {  // the text of some rows moves up or down by one, as a list scrolls
      const int left = pick(1, 70), right = pick(left, 80), top = pick(1, m.rows - 1), bottom = pick(top + 1, m.rows);
      const bool up = pick(0, 1);
      for (int i = 0; i < bottom - top; ++i) {
        const int row = up ? top + i : bottom - i;
        for (int col = left; col <= right; ++col) m.at(col, row) = m.at(col, up ? row + 1 : row - 1);
      }
      break;
    }
    case 2:  // scattered cells
      for (int i = pick(1, 30); i > 0; --i) m.at(pick(1, 80), pick(1, m.rows)) = plat::look_of(ch, attr);
      break;
    case 3: {  // text in changing attributes
      const int row = pick(1, m.rows);
      for (int col = pick(1, 80); col <= 80; col += pick(1, 3))
        m.at(col, row) = plat::look_of(some_chars[pick(0, 11)], some_attrs[pick(0, 12)]);
      break;
    }
    default:
      m.shape = pick(0, 2);
      m.cx = pick(1, 80);
      m.cy = pick(1, m.rows);
      break;
  }
}

// What the emulator shows for a screen character sent as `glyphs` says: a
// line-drawing one is what the terminal's own set gives for its letter.
struct expected_glyphs {
  plat::glyph_set glyphs;
  char32_t line_drawing[128] = {};
  expected_glyphs(plat::glyph_set set, const plat::terminal_caps& caps) : glyphs(set) {
    for (int letter = 0x21; letter < 0x7F; ++letter) {
      emulator e(1, 4);
      e.feed(caps.enacs + caps.smacs + static_cast<char>(letter));
      line_drawing[letter] = static_cast<char32_t>(e.cell(1, 1).chars[0]);
    }
  }
  char32_t of(std::uint8_t code) const {
    const plat::glyph& g = glyphs[code];
    if (glyphs.set() == plat::charset::utf8) return plat::cp437_glyph(code);
    if (g.acs) return line_drawing[static_cast<unsigned char>(g.bytes[0])];
    return static_cast<unsigned char>(g.bytes[0]);
  }
};

void expect_same_screen(const emulator& e, model& m, int colours, const std::string& where,
                        const expected_glyphs& glyphs) {
  int wrong = 0;
  for (int row = 1; row <= m.rows; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const plat::cell_look look = m.at(col, row);
      const VTermScreenCell c = e.cell(col, row);
      const char32_t glyph = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
      const char32_t want = glyphs.of(static_cast<std::uint8_t>(look & 0xFF));
      const bool same = glyph == want && shown_look(c) == expected_look(static_cast<std::uint8_t>(look >> 8), colours);
      if (!same && ++wrong <= 3) {
        ADD_FAILURE() << where << ": cell " << col << "," << row << " shows U+" << std::hex << static_cast<std::uint32_t>(glyph) << " "
                      << shown_look(c) << ", model has U+" << static_cast<std::uint32_t>(want) << " "
                      << expected_look(static_cast<std::uint8_t>(look >> 8), colours);
      }
    }
  }
  if (m.shape != plat::cursor_none) {
    EXPECT_EQ(e.cursor().row + 1, m.cy) << where;
    EXPECT_EQ(e.cursor().col + 1, m.cx) << where;
  }
}

struct terminal_case {
  const char* term;
  int lines, cols;  // the terminal's size
  int rows;         // the model's
  int colours;      // 0: black and white
  bool newline_returns = false;  // the tty turns LF into CR LF on the way
  plat::charset set = plat::charset::utf8;
};

// Where the output uses rep (CSI n b), what precedes it is one printable
// ASCII byte: tmux and other terminals repeat nothing else, so any other
// glyph before a rep garbles the row there. Returns the offending offset.
std::size_t rep_after_non_ascii(const std::string& out) {
  for (std::size_t at = out.find("\033["); at != std::string::npos; at = out.find("\033[", at + 1)) {
    std::size_t end = at + 2;
    while (end < out.size() && std::isdigit(static_cast<unsigned char>(out[end]))) ++end;
    if (end == at + 2 || end >= out.size() || out[end] != 'b') continue;
    const unsigned char before = at > 0 ? static_cast<unsigned char>(out[at - 1]) : 0;
    if (before < 0x20 || before >= 0x7F) return at;
  }
  return std::string::npos;
}

TEST(TerminalOutput, EveryFrameLeavesTheEmulatorShowingTheModel) {
  const terminal_case cases[] = {
      {"xterm-256color", 25, 80, 25, 256},  // rep, 16 colours
      {"xterm", 25, 80, 25, 8},             // bright as bold
      {"tmux-256color", 25, 80, 25, 256},   // neither rep nor bce
      {"screen-256color", 25, 80, 25, 256},
      {"vt100", 25, 80, 25, 0},             // no colours at all
      {"xterm-256color", 25, 80, 25, 0},    // NO_COLOR
      {"xterm-256color", 30, 100, 25, 256}, // wider and taller than the model
      {"xterm-256color", 50, 80, 50, 256},
      {"xterm-256color", 25, 80, 25, 256, true},
      // Not UTF-8: the line-drawing set (shifted in with SO, or chosen with
      // ESC ( 0), or ASCII alone.
      {"tmux-256color", 25, 80, 25, 256, false, plat::charset::acs},
      {"xterm-256color", 25, 80, 25, 256, false, plat::charset::acs},
      {"vt100", 24, 80, 24, 0, false, plat::charset::acs},
      {"linux", 25, 80, 25, 8, false, plat::charset::acs},
      {"xterm-256color", 25, 80, 25, 256, false, plat::charset::ascii},
  };
  for (const terminal_case& t : cases) {
    SCOPED_TRACE(std::string(t.term) + " " + std::to_string(t.cols) + "x" + std::to_string(t.lines) +
                 " colours " + std::to_string(t.colours) + (t.newline_returns ? " LF as CR LF" : "") + " " +
                 plat::charset_name(t.set));
    plat::terminal_caps caps;
    if (!plat::read_terminal_caps_of(t.term, t.lines, t.cols, t.colours, caps)) {
      ADD_FAILURE() << "no terminal description " << t.term;
      continue;
    }
    caps.newline_returns = t.newline_returns;
    const plat::glyph_set glyphs(t.set, caps.acsc);
    const expected_glyphs want(glyphs, caps);
    plat::frame_writer writer(caps, glyphs);
    emulator e(t.lines, t.cols);
    model m(t.rows);
    std::mt19937 rng(20240613);
    for (int step = 0; step < 300; ++step) {
      for (int i = std::uniform_int_distribution<int>(1, 3)(rng); i > 0; --i) change(m, rng);
      // Now and then everything is forgotten, as after the screen was given
      // back, or the size is told again, as after a resize.
      if (step % 97 == 50) writer.forget();
      if (step % 89 == 70) writer.resize(t.lines, t.cols);
      std::string out;
      writer.frame(m.looks, m.rows, m.shape, m.cx, m.cy, out);
      if (t.newline_returns) {
        for (std::size_t at = out.find('\n'); at != std::string::npos; at = out.find('\n', at + 2)) out.insert(at, 1, '\r');
      }
      EXPECT_EQ(rep_after_non_ascii(out), std::string::npos) << "step " << step;
      if (t.set != plat::charset::utf8) {
        for (unsigned char c : out) ASSERT_LT(c, 0x80) << "step " << step;
      }
      e.feed(out);
      expect_same_screen(e, m, t.colours, "step " + std::to_string(step), want);
      if (HasFailure()) return;
    }
  }
}

TEST(TerminalOutput, AFrameThatChangesNothingSendsNothing) {
  plat::terminal_caps caps;
  ASSERT_TRUE(plat::read_terminal_caps_of("xterm-256color", 25, 80, 256, caps));
  plat::frame_writer writer(caps);
  model m(25);
  m.at(10, 10) = plat::look_of('A', 0x1E);
  std::string out;
  writer.frame(m.looks, 25, plat::cursor_underline, 5, 5, out);
  out.clear();
  writer.frame(m.looks, 25, plat::cursor_underline, 5, 5, out);
  EXPECT_EQ(out, "");
}

// Runs of one glyph: ASCII ones with rep where the terminal has it, box and
// shade glyphs sent whole, and unchanged cells between two changes of a
// non-ASCII run skipped rather than sent again.
TEST(TerminalOutput, RepRepeatsOnlyAsciiCharacters) {
  plat::terminal_caps caps;
  ASSERT_TRUE(plat::read_terminal_caps_of("xterm-256color", 25, 80, 256, caps));
  plat::frame_writer writer(caps);
  model m(25);
  for (int col = 1; col <= 40; ++col) m.at(col, 3) = plat::look_of(205, 0x1E);  // ═
  for (int col = 41; col <= 70; ++col) m.at(col, 3) = plat::look_of('x', 0x1E);
  std::string out;
  writer.frame(m.looks, 25, plat::cursor_none, 1, 1, out);
  EXPECT_EQ(rep_after_non_ascii(out), std::string::npos) << out;
  std::string forty_bars;
  for (int i = 0; i < 40; ++i) forty_bars += "\u2550";
  EXPECT_NE(out.find(forty_bars + "x\033[29b"), std::string::npos) << out;

  for (int col = 1; col <= 80; ++col) m.at(col, 5) = plat::look_of(176, 0x13);  // ░
  out.clear();
  writer.frame(m.looks, 25, plat::cursor_none, 1, 1, out);
  m.at(2, 5) = m.at(70, 5) = plat::look_of(176, 0x31);
  out.clear();
  writer.frame(m.looks, 25, plat::cursor_none, 1, 1, out);
  EXPECT_LT(out.size(), 40u) << "the cells between were sent again: " << out;
}

// ---- the real program ------------------------------------------------------------

// The screen as text and PC attributes, row by row, without the title row's
// clock, which may move on between two sessions.
std::vector<std::string> screen_image(const e2e::terminal_session& s) {
  std::vector<std::string> rows;
  for (int row = 1; row <= s.rows(); ++row) {
    std::string line;
    for (int col = 1; col <= s.cols(); ++col) {
      if (row == 1 && col >= 50) break;
      line += s.at(col, row).text + static_cast<char>('A' + (s.pc_attr(col, row) & 0x0F)) +
              static_cast<char>('a' + (s.pc_attr(col, row) >> 4));
    }
    rows.push_back(line);
  }
  return rows;
}

// A long way and a short way to the same place in the menus end on the same
// screen: many small updates leave nothing behind that a fresh start lacks.
TEST(TerminalOutput, ManySmallUpdatesShowWhatAFreshScreenShows) {
  e2e::scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  e2e::write_file(cfg, e2e::read_file(std::string(KELPSET_SOURCE_DIR) + "/examples/KELPMAIL.CFG"));

  e2e::terminal_session long_way(e2e::kelpset_options({cfg}));
  ASSERT_TRUE(e2e::wait_main_menu(long_way)) << long_way.screen_text();
  // Down through every item and round to the top, into Log Options and its
  // list, back out, and on to the third item.
  for (int i = 0; i < 12; ++i) long_way.down();
  long_way.up().up().up().up().up().up();
  ASSERT_TRUE(long_way.wait_for_text("Log Options...")) << long_way.screen_text();
  long_way.enter();
  ASSERT_TRUE(long_way.wait_for_text("Over-All Totals")) << long_way.screen_text();
  long_way.down().down().down().end().home();
  long_way.esc();
  ASSERT_TRUE(e2e::wait_main_menu(long_way));

  e2e::terminal_session short_way(e2e::kelpset_options({cfg}));
  ASSERT_TRUE(e2e::wait_main_menu(short_way));
  short_way.down().down().down().down().down().down();

  // Both settle: the screens stop changing.
  std::vector<std::string> a, b;
  const bool same = long_way.wait_until([&] {
    short_way.pump();
    a = screen_image(long_way);
    b = screen_image(short_way);
    return a == b;
  }, std::chrono::milliseconds(5000));
  if (!same) {
    for (std::size_t row = 0; row < a.size(); ++row)
      EXPECT_EQ(a[row], b[row]) << "row " << row + 1 << "\n" << long_way.screen_text() << "\n" << short_way.screen_text();
  }
}

}  // namespace
