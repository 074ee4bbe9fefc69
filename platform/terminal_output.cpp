// The frame writer: a minimal difference between what the terminal shows and
// the screen model, in as few bytes as the terminal's capabilities allow.
#include "platform/terminal_output.h"

#include <curses.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/platform.h"

// From term.h, whose capability macros would clash with ordinary names.
struct term;
extern "C" {
int setupterm(const char* name, int fd, int* error);
term* set_curterm(term* t);
int del_curterm(term* t);
}

namespace plat {

namespace {

constexpr std::uint32_t never_shown = 0xFFFFFFFF;

// PC colour order (blue before red) to ANSI colour numbers, and back: the
// mapping is its own inverse.
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Terminfo strings may carry padding ("$<5>"), which only matters to
// terminals slower than anything this program meets.
std::string without_padding(const char* cap) {
  std::string out;
  if (cap == nullptr || cap == reinterpret_cast<const char*>(-1)) return out;
  for (const char* p = cap; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      if (const char* close = std::strchr(p, '>')) {
        p = close;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string expand(const std::string& cap, int a) {
  if (cap.empty()) return {};
  return without_padding(tiparm(cap.c_str(), a));
}

std::string expand(const std::string& cap, int a, int b) {
  if (cap.empty()) return {};
  return without_padding(tiparm(cap.c_str(), a, b));
}

std::string repeated(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

void keep_shorter(std::string& best, bool& found, std::string candidate) {
  if (!found || candidate.size() < best.size()) {
    best = std::move(candidate);
    found = true;
  }
}

// One select graphic rendition sequence: ESC [ digits and semicolons m.
std::size_t sgr_length(const std::string& s, std::size_t at) {
  if (s.compare(at, 2, "\033[") != 0) return 0;
  std::size_t i = at + 2;
  while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == ';')) ++i;
  return i < s.size() && s[i] == 'm' ? i + 1 - at : 0;
}

// Attribute and colour strings come one capability at a time; neighbouring
// SGR sequences say the same as one with their parameters joined.
std::string merge_sgr(const std::string& s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t start = i;
    std::string joined;
    int count = 0;
    for (std::size_t len = sgr_length(s, i); len != 0; len = sgr_length(s, i)) {
      const std::string p = s.substr(i + 2, len - 3);
      joined += (count++ ? ";" : "") + (p.empty() ? std::string("0") : p);
      i += len;
    }
    if (count == 0) out += s[i++];
    else if (count == 1) out += s.substr(start, i - start);
    else out += "\033[" + joined + "m";
  }
  return out;
}

}  // namespace

std::string terminal_string(const char* name) { return without_padding(tigetstr(name)); }

std::string terminal_string(const char* name, int a, int b) {
  const char* cap = tigetstr(name);
  if (cap == nullptr || cap == reinterpret_cast<const char*>(-1)) return {};
  return without_padding(tiparm(cap, a, b));
}

bool read_terminal_caps_of(const char* name, int lines, int cols, int colours_in_use, terminal_caps& caps) {
  term* before = set_curterm(nullptr);
  set_curterm(before);
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int error = 0;
  const bool found = setupterm(name, fd, &error) == OK;
  if (fd >= 0) ::close(fd);
  if (!found) return false;
  caps = read_terminal_caps(lines, cols, colours_in_use, false);
  del_curterm(set_curterm(before));
  return true;
}

terminal_caps read_terminal_caps(int lines, int cols, int colours_in_use, bool newline_returns) {
  terminal_caps c;
  c.lines = lines;
  c.cols = cols;
  c.auto_margin = tigetflag("am") > 0;
  c.eat_newline = tigetflag("xenl") > 0;
  c.newline_returns = newline_returns;
  c.colours = colours_in_use;
  const auto fixed = [](const char* name) { return terminal_string(name); };
  // Parameterised strings keep their padding until expanded.
  const auto raw = [](const char* name) {
    const char* s = tigetstr(name);
    return (s == nullptr || s == reinterpret_cast<const char*>(-1)) ? std::string() : std::string(s);
  };
  c.clear = fixed("clear");
  c.sgr0 = fixed("sgr0");
  c.bold = fixed("bold");
  c.blink = fixed("blink");
  c.rev = fixed("rev");
  c.smul = fixed("smul");
  c.civis = fixed("civis");
  c.cnorm = fixed("cnorm");
  c.cvvis = fixed("cvvis");
  c.cr = fixed("cr");
  c.cub1 = fixed("cub1");
  c.cuf1 = fixed("cuf1");
  c.cud1 = fixed("cud1");
  c.cuu1 = fixed("cuu1");
  c.bel = fixed("bel");
  c.smacs = fixed("smacs");
  c.rmacs = fixed("rmacs");
  c.enacs = fixed("enacs");
  c.acsc = fixed("acsc");
  c.cup = raw("cup");
  c.hpa = raw("hpa");
  c.vpa = raw("vpa");
  c.cuf = raw("cuf");
  c.cub = raw("cub");
  c.cud = raw("cud");
  c.cuu = raw("cuu");
  c.csr = raw("csr");
  c.setaf = raw("setaf");
  c.setab = raw("setab");
  c.setf = raw("setf");
  c.setb = raw("setb");
  c.rep = raw("rep");
  return c;
}

frame_writer::frame_writer(terminal_caps caps, glyph_set glyphs)
    : caps_(std::move(caps)), glyphs_(glyphs), acs_mode_(glyphs.set() == charset::acs) {
  // Only a rep that is the character followed by a repeat of "the preceding
  // character" can repeat a UTF-8 glyph, which the capability cannot carry.
  if (!caps_.rep.empty()) {
    const std::string five = expand(caps_.rep, 'x', 5);
    rep_usable_ = five.size() > 1 && five[0] == 'x' && five.find('x', 1) == std::string::npos;
  }
}

void frame_writer::resize(int lines, int cols) {
  caps_.lines = lines;
  caps_.cols = cols;
  reset_margins_ = true;
  forget();
}

void frame_writer::forget() {
  clear_first_ = true;
  pen_known_ = false;
  row_ = col_ = 0;
  wrap_pending_ = false;
  shape_ = -1;
  acs_ = -1;
}

void frame_writer::notice(const std::vector<std::string>& lines, std::string& out) {
  forget();
  out += caps_.sgr0;
  after_sgr0();
  if (acs_mode_) set_line_drawing(false, out);
  out += caps_.clear + caps_.civis;
  const int count = static_cast<int>(lines.size());
  const int top = std::max(0, (caps_.lines - count) / 2);
  for (int i = 0; i < count && top + i < caps_.lines; ++i) {
    // Short of the last column, so that no terminal scrolls or wraps.
    const std::string text = lines[static_cast<std::size_t>(i)].substr(0, static_cast<std::size_t>(std::max(caps_.cols - 1, 0)));
    const int col = std::max(0, (caps_.cols - static_cast<int>(text.size())) / 2);
    out += expand(caps_.cup, top + i, col) + text;
  }
}

// ---- attributes --------------------------------------------------------------

// Colour: bright foregrounds as colours 8-15 where the terminal has 16, else
// bold. Black and white or monochrome: a light background shows as reverse,
// a bright foreground as bold, a PC monochrome underline (blue on black) as
// underline.
frame_writer::pen frame_writer::pen_of(std::uint8_t attr) const {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  pen p;
  p.blink = (attr & 0x80) != 0;
  if (caps_.colours > 0) {
    p.fg = ansi_colour[fg & 7];
    if (fg & 8) {
      if (caps_.colours >= 16) p.fg += 8; else p.bold = true;
    }
    p.bg = ansi_colour[bg];
    return p;
  }
  p.bold = (fg & 8) != 0;
  p.rev = bg != 0;
  p.ul = bg == 0 && (fg & 7) == 1;
  return p;
}

// Attributes are only ever added on top of the current ones; taking one away
// needs sgr0 and the rest again. Nothing resets them at the end of a frame:
// the next frame starts from what is set.
void frame_writer::set_pen(const pen& to, std::string& out) {
  if (pen_known_ && to == pen_) return;
  pen from = pen_;
  std::string s;
  if (!pen_known_ || (from.bold && !to.bold) || (from.blink && !to.blink) || (from.rev && !to.rev) ||
      (from.ul && !to.ul)) {
    s += caps_.sgr0;
    after_sgr0();
    from = pen{};
  }
  if (to.bold && !from.bold) s += caps_.bold;
  if (to.blink && !from.blink) s += caps_.blink;
  if (to.rev && !from.rev) s += caps_.rev;
  if (to.ul && !from.ul) s += caps_.smul;
  // setf and setb number the colours as the PC does.
  if (to.fg >= 0 && to.fg != from.fg)
    s += caps_.setaf.empty() ? expand(caps_.setf, ansi_colour[to.fg & 7] | (to.fg & 8)) : expand(caps_.setaf, to.fg);
  if (to.bg >= 0 && to.bg != from.bg)
    s += caps_.setab.empty() ? expand(caps_.setb, ansi_colour[to.bg & 7]) : expand(caps_.setab, to.bg);
  out += merge_sgr(s);
  pen_ = to;
  pen_known_ = true;
}

// Terminals end the line-drawing set with their sgr0 (SI, or ESC ( B); one
// whose sgr0 does not leaves it unknown.
void frame_writer::after_sgr0() {
  if (!acs_mode_) return;
  acs_ = !caps_.rmacs.empty() && caps_.sgr0.find(caps_.rmacs) != std::string::npos ? 0 : -1;
}

void frame_writer::set_line_drawing(bool on, std::string& out) {
  if (acs_ == (on ? 1 : 0)) return;
  out += on ? caps_.smacs : caps_.rmacs;
  acs_ = on ? 1 : 0;
}

// ---- cursor movement -----------------------------------------------------------

// Unchanged cells between the cursor and the next change may be sent again
// instead of a movement, when the terminal shows them in the current pen.
bool frame_writer::gap_resendable(int row, int from_col, int col) const {
  if (!pen_known_ || col - from_col > 8) return false;
  for (int c = from_col; c < col; ++c) {
    const std::uint32_t s = shown(row, c);
    if (s == never_shown || !(pen_of(static_cast<std::uint8_t>(s >> 8)) == pen_)) return false;
    if (acs_mode_ && acs_ != (glyphs_[static_cast<std::uint8_t>(s & 0xFF)].acs ? 1 : 0)) return false;
  }
  return true;
}

// The cheapest way along a row from from_col to col.
std::string frame_writer::horizontal_move(int from_col, int row, int col, bool same_row) const {
  if (from_col == col) return {};
  std::string best;
  bool found = false;
  if (!caps_.hpa.empty()) keep_shorter(best, found, expand(caps_.hpa, col - 1));
  if (col > from_col) {
    const int n = col - from_col;
    if (!caps_.cuf.empty()) keep_shorter(best, found, expand(caps_.cuf, n));
    if (!caps_.cuf1.empty() && n <= 4) keep_shorter(best, found, repeated(caps_.cuf1, n));
    if (same_row && gap_resendable(row, from_col, col)) {
      std::string gap;
      for (int c = from_col; c < col; ++c) gap += glyphs_[static_cast<std::uint8_t>(shown(row, c) & 0xFF)].text();
      keep_shorter(best, found, gap);
    }
  } else {
    const int n = from_col - col;
    if (!caps_.cub.empty()) keep_shorter(best, found, expand(caps_.cub, n));
    if (!caps_.cub1.empty() && n <= 4) keep_shorter(best, found, repeated(caps_.cub1, n));
  }
  if (!caps_.cr.empty() && from_col != 1) {
    const std::string rest = horizontal_move(1, row, col, same_row);
    if (col == 1 || !rest.empty()) keep_shorter(best, found, caps_.cr + rest);
  }
  return found ? best : std::string(1, '\0');  // a NUL marks "no way"
}

// The cheapest relative way from the known cursor place; a string holding a
// NUL when there is none.
std::string frame_writer::relative_move(int row, int col) const {
  if (row == row_) return horizontal_move(col_, row, col, true);
  struct vertical {
    std::string bytes;
    int col;
  };
  std::vector<vertical> ways;
  if (!caps_.vpa.empty()) ways.push_back({expand(caps_.vpa, row - 1), col_});
  if (row > row_) {
    const int n = row - row_;
    if (!caps_.cud.empty()) ways.push_back({expand(caps_.cud, n), col_});
    // A line feed the tty turns into CR LF also returns the carriage.
    if (caps_.cud1 == "\n" && n <= 4) ways.push_back({repeated("\n", n), caps_.newline_returns ? 1 : col_});
    else if (!caps_.cud1.empty() && n <= 4) ways.push_back({repeated(caps_.cud1, n), col_});
  } else {
    const int n = row_ - row;
    if (!caps_.cuu.empty()) ways.push_back({expand(caps_.cuu, n), col_});
    if (!caps_.cuu1.empty() && n <= 4) ways.push_back({repeated(caps_.cuu1, n), col_});
  }
  std::string best(1, '\0');
  bool found = false;
  for (const vertical& v : ways) {
    const std::string h = horizontal_move(v.col, row, col, false);
    if (h.find('\0') != std::string::npos) continue;
    keep_shorter(best, found, v.bytes + h);
  }
  return best;
}

void frame_writer::move_to(int row, int col, std::string& out) {
  if (row_ != 0 && !wrap_pending_ && row == row_ && col == col_) return;
  // After the last column the next character starts the next row by itself.
  if (wrap_pending_ && row == row_ + 1 && col == 1 && row_ < caps_.lines) {
    wrap_pending_ = false;
    row_ = row;
    col_ = 1;
    return;
  }
  std::string way = expand(caps_.cup, row - 1, col - 1);
  if (row_ != 0 && !wrap_pending_) {
    std::string relative = relative_move(row, col);
    if (relative.find('\0') == std::string::npos && relative.size() < way.size()) way = std::move(relative);
  }
  out += way;
  row_ = row;
  col_ = col;
  wrap_pending_ = false;
}

// ---- cells ---------------------------------------------------------------------

// A glyph that rep may repeat: a single-byte ASCII character, the only kind
// every terminal advertising rep repeats (tmux repeats nothing else), or on
// a code page 437 terminal any of its bytes. Never one of the line-drawing
// set.
bool frame_writer::repeatable(cell_look look) const {
  return rep_usable_ && glyphs_.single_byte(static_cast<std::uint8_t>(look & 0xFF));
}

// From a changed cell, the cells to write: as far as the last changed one of
// the cells that look the same when rep can repeat them (unchanged ones
// between then cost nothing), else only the changed cells in a row.
int frame_writer::run_to_write(int row, int col, int last_col) const {
  const cell_look look = wanted(row, col);
  const bool with_rep = repeatable(look);
  int last_changed = col;
  for (int c = col + 1; c <= last_col && wanted(row, c) == look; ++c) {
    if (bottom_right(row, c) && caps_.auto_margin && !caps_.eat_newline) break;
    if (shown(row, c) != look) last_changed = c;
    else if (!with_rep) break;
  }
  return last_changed - col + 1;
}

// What repeats the glyph just sent `times` more times.
std::string frame_writer::repeat_tail(int times) const { return expand(caps_.rep, 'x', times + 1).substr(1); }

void frame_writer::write_run(int row, int col, int n, std::string& out) {
  const cell_look look = wanted(row, col);
  const plat::glyph& g = glyphs_[static_cast<std::uint8_t>(look & 0xFF)];
  if (acs_mode_) set_line_drawing(g.acs, out);
  const std::string glyph(g.text());
  // rep never reaches the bottom right cell: some terminals scroll there.
  const int last = col + n - 1;
  const int times = bottom_right(row, last) ? n - 1 : n;
  // Nor does it stop just before the last column: libvterm (0.1) then takes
  // the next character for one past the end and wraps.
  const int before_last = col + times - 1 == caps_.cols - 1 ? 1 : 0;
  std::string plain = repeated(glyph, times);
  if (repeatable(look) && times - before_last >= 2) {
    std::string with_rep = glyph + repeat_tail(times - before_last - 1) + repeated(glyph, before_last);
    if (with_rep.size() < plain.size()) plain = std::move(with_rep);
  }
  out += plain;
  if (times < n) out += glyph;
  for (int c = col; c <= last; ++c) shown(row, c) = look;
  // Where the cursor is now.
  if (last < caps_.cols) {
    row_ = row;
    col_ = last + 1;
  } else if (!caps_.auto_margin) {
    row_ = row;
    col_ = caps_.cols;
  } else if (caps_.eat_newline) {
    row_ = row;
    col_ = caps_.cols;
    wrap_pending_ = true;
  } else {
    row_ = row + 1;
    col_ = 1;
  }
}

// A hidden cursor goes to its place too: a screen reader or braille display
// follows the terminal's cursor, and the dialogues leave it on what has the
// focus (the bar of a list menu).
void frame_writer::place_cursor(int shape, int cx, int cy, int rows_shown, std::string& out) {
  const int row = std::clamp(cy, 1, std::max(rows_shown, 1));
  const int col = std::clamp(cx, 1, std::min(80, caps_.cols));
  move_to(row, col, out);
  if (shape != cursor_none && shape != shape_) {
    out += (shape == cursor_block && !caps_.cvvis.empty()) ? caps_.cvvis : caps_.cnorm;
    shape_ = shape;
  }
}

void frame_writer::frame(const std::vector<cell_look>& looks, int rows, int cursor_shape, int cx, int cy,
                         std::string& out) {
  looks_ = &looks;
  if (shown_.size() != looks.size()) {
    shown_.assign(looks.size(), never_shown);
    clear_first_ = true;
  }
  if (clear_first_) {
    if (reset_margins_ && !caps_.csr.empty()) out += expand(caps_.csr, 0, caps_.lines - 1);
    out += caps_.clear;
    if (acs_mode_) out += caps_.enacs;  // where smacs shifts to a set that must be chosen first
    std::fill(shown_.begin(), shown_.end(), never_shown);
    row_ = col_ = caps_.clear.empty() ? 0 : 1;
    wrap_pending_ = false;
    clear_first_ = reset_margins_ = false;
  }
  if (cursor_shape == cursor_none && shape_ != cursor_none) {
    out += caps_.civis;
    shape_ = cursor_none;
  }
  const int rows_shown = std::min(rows, caps_.lines);
  const int last_col = std::min(80, caps_.cols);
  for (int row = 1; row <= rows_shown; ++row) {
    for (int col = 1; col <= last_col;) {
      if (shown(row, col) == wanted(row, col)) {
        ++col;
        continue;
      }
      // Writing there would scroll the screen: the cell stays as it is.
      if (bottom_right(row, col) && caps_.auto_margin && !caps_.eat_newline) {
        shown(row, col) = wanted(row, col);
        ++col;
        continue;
      }
      move_to(row, col, out);
      set_pen(pen_of(static_cast<std::uint8_t>(wanted(row, col) >> 8)), out);
      const int n = run_to_write(row, col, last_col);
      write_run(row, col, n, out);
      col += n;
    }
  }
  place_cursor(cursor_shape, cx, cy, rows_shown, out);
  looks_ = nullptr;
}

}  // namespace plat
