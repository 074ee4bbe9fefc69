// What the terminal back end sends: the fewest bytes that bring the terminal
// from what it last showed to the screen model. Curses only sets the terminal
// up and reads input; every byte of a frame is built here from the terminal's
// own capability strings and goes out in one write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/charset.h"

namespace plat {

// The capabilities the output needs, read from the terminal description.
struct terminal_caps {
  int lines = 25, cols = 80;  // the terminal's size
  bool auto_margin = false;   // am: writing the last column wraps
  bool eat_newline = false;   // xenl: ...only when the next character comes
  bool newline_returns = false;  // the tty turns LF into CR LF
  int colours = 0;            // 0 when colours are not used (black and white, monochrome)
  // Fixed strings (empty when the terminal lacks them).
  std::string clear, sgr0, bold, blink, rev, smul, civis, cnorm, cvvis, cr, cub1, cuf1, cud1, cuu1, bel;
  std::string smacs, rmacs, enacs, acsc;  // the line-drawing set
  // Parameterised strings, expanded with tparm when used.
  std::string cup, hpa, vpa, cuf, cub, cud, cuu, csr, setaf, setab, setf, setb, rep;
};

// A fixed capability string of the terminal set up, without padding; empty
// when the terminal lacks it.
std::string terminal_string(const char* name);
// A parameterised capability of that terminal expanded with two numbers,
// without padding; empty when the terminal lacks it.
std::string terminal_string(const char* name, int a, int b);

// The capabilities of the terminal curses (or setupterm) has set up.
// colours_in_use is 0 for the black and white and monochrome modes.
terminal_caps read_terminal_caps(int lines, int cols, int colours_in_use, bool newline_returns);
// The same for a terminal description named, without taking any terminal
// (for tests that look at the output through an emulator); false when the
// description is unknown. A line feed is taken to stay a line feed.
bool read_terminal_caps_of(const char* name, int lines, int cols, int colours_in_use, terminal_caps& caps);

// A cell as sent: character byte | attribute byte << 8.
using cell_look = std::uint16_t;
inline cell_look look_of(std::uint8_t ch, std::uint8_t attr) { return static_cast<cell_look>(ch | attr << 8); }

class frame_writer {
 public:
  // Screen characters go out as `glyphs` says (UTF-8 unless told).
  explicit frame_writer(terminal_caps caps, glyph_set glyphs = glyph_set());
  // The terminal changed size: the next frame clears it and sends every cell.
  void resize(int lines, int cols);
  // Nothing of the terminal's state is known any more (another program or
  // curses wrote to it): the next frame clears it and sends every cell.
  void forget();
  // Appends to `out` what makes the terminal show `looks` (rows x 80 cells)
  // and the cursor (shape as platform.h names them, 1-based place).
  void frame(const std::vector<cell_look>& looks, int rows, int cursor_shape, int cx, int cy, std::string& out);
  // Appends a notice in place of the screen: the lines centred on a cleared
  // terminal, the cursor hidden. The next frame starts afresh.
  void notice(const std::vector<std::string>& lines, std::string& out);
  void bell(std::string& out) const { out += caps_.bel.empty() ? std::string("\a") : caps_.bel; }

 private:
  struct pen {
    int fg = -1, bg = -1;  // -1: the terminal's default
    bool bold = false, blink = false, rev = false, ul = false;
    bool operator==(const pen&) const = default;
  };
  pen pen_of(std::uint8_t attr) const;
  void set_pen(const pen& to, std::string& out);
  void set_line_drawing(bool on, std::string& out);
  void after_sgr0();
  void move_to(int row, int col, std::string& out);
  std::string relative_move(int row, int col) const;
  std::string horizontal_move(int from_col, int row, int col, bool same_row) const;
  bool repeatable(cell_look look) const;
  int run_to_write(int row, int col, int last_col) const;
  bool gap_resendable(int row, int from_col, int col) const;
  std::string repeat_tail(int times) const;
  void write_run(int row, int col, int n, std::string& out);
  void after_write(int row, int last_col);
  void place_cursor(int shape, int cx, int cy, int rows_shown, std::string& out);
  bool bottom_right(int row, int col) const { return row == caps_.lines && col == caps_.cols; }
  std::uint32_t& shown(int row, int col) { return shown_[index(row, col)]; }
  std::uint32_t shown(int row, int col) const { return shown_[index(row, col)]; }
  cell_look wanted(int row, int col) const { return (*looks_)[index(row, col)]; }
  static std::size_t index(int row, int col) { return static_cast<std::size_t>(row - 1) * 80 + (col - 1); }

  terminal_caps caps_;
  std::vector<std::uint32_t> shown_;  // what the terminal shows, per cell; never_shown where unknown
  const std::vector<cell_look>* looks_ = nullptr;
  bool clear_first_ = true;
  bool reset_margins_ = false;  // after a resize the scroll region may be the old size
  bool rep_usable_ = false;     // the terminal's rep repeats the character sent just before it
  bool pen_known_ = false;
  pen pen_;
  int row_ = 0, col_ = 0;   // where the cursor is; 0 when not known
  bool wrap_pending_ = false;  // written up to the last column, cursor still on it (xenl)
  int shape_ = -1;
  glyph_set glyphs_;
  bool acs_mode_ = false;  // some glyphs are in the line-drawing set
  int acs_ = -1;           // the terminal is in the line-drawing set: 1, not: 0, not known: -1
};

}  // namespace plat
