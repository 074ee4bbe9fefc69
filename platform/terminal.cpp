// The real terminal: ncursesw sets it up (modes, alternate screen, keypad);
// the bytes it sends are decoded here into BIOS codes and mouse driver
// events (key_decoder.cpp); the screen model goes out through the frame
// writer (terminal_output.cpp), which alone writes to the terminal once it
// is set up. Job control, resizes and a terminal too small to show the
// screen are handled here too.
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/key_decoder.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/terminal_output.h"

namespace plat {

namespace {

// A PC has 25 to 50 rows; a taller terminal shows the screen in its top rows.
// The 24 rows of most terminal windows' default size are enough: every
// dialogue sizes itself by the screen's height.
constexpr int tallest_screen = 50;
constexpr int smallest_lines = 24;

using steady = std::chrono::steady_clock;

// The escape delay: how long a lone ESC waits for the rest of a sequence.
int escape_delay_ms() {
  if (const char* v = std::getenv("ESCDELAY"); v && *v) {
    const int ms = std::atoi(v);
    if (ms >= 0) return ms;
  }
  return 25;
}

// The terminal description's key strings, matched before the sequences
// every terminal family sends (they are only valid in keypad mode, which
// curses turns on).
std::vector<key_string> key_strings_of_terminal() {
  struct named {
    const char* cap;
    std::uint16_t code;
  };
  static constexpr named caps[] = {
      {"kcuu1", key::up},   {"kcud1", key::down}, {"kcub1", key::left}, {"kcuf1", key::right},
      {"khome", key::home}, {"kend", key::end},   {"kpp", key::pgup},   {"knp", key::pgdn},
      {"kich1", key::ins},  {"kdch1", key::del},  {"kcbt", 0x0F00},     {"kent", key::enter},
      {"kf1", key::f1},     {"kf2", key::f2},     {"kf3", key::f3},     {"kf4", key::f4},
      {"kf5", key::f5},     {"kf6", key::f6},     {"kf7", key::f7},     {"kf8", key::f8},
      {"kf9", key::f9},     {"kf10", key::f10},   {"kf11", 0x8500},     {"kf12", 0x8600},
  };
  std::vector<key_string> out;
  for (const named& n : caps) {
    std::string bytes = terminal_string(n.cap);
    if (bytes.size() > 1 && bytes[0] == '\033') out.push_back({std::move(bytes), n.code});
  }
  return out;
}

class terminal final : public backend {
 public:
  void open();
  int rows() const override { return rows_; }
  int video_mode() const override { return mode_; }
  bool mouse_available() const override { return mouse_; }
  void pump(int timeout_ms) override;
  void present() override;
  void bell() override;
  std::uint32_t ticks() override { return ticks_since_start(); }
  std::time_t now() override { return local_wall_clock(); }
  void release() override;
  void restore_at_exit();

 private:
  void open_tty();
  void refuse_without_cursor_addressing();
  void check_size(int cols, int lines, bool curses_started);
  void choose_video_mode();
  void start_curses();
  void choose_charset(bool utf8_locale);
  void choose_mouse();
  void build_reset_bytes();
  void build_erase_bytes();
  void leave_curses(bool erase = true);
  void take_terminal_back();
  void send_whole_screen();
  bool take_input(int timeout_ms);
  int escape_delay_left_ms() const;
  bool decode(bool complete);
  void take(const input_event& e);
  void take_mouse(const input_event& e);
  void drop_unseen(const input_event& e);
  void handle_signals();
  void suspend();
  void follow_size();
  bool too_small() const { return cols_ < screen_cols || lines_ < rows_; }
  void show_size_notice();
  void start_writer();
  std::string screen_text() const;
  void write_tty(const std::string& bytes) const;

  int fd_ = -1;
  FILE* tty_ = nullptr;
  SCREEN* screen_ = nullptr;
  termios start_modes_{};
  int rows_ = 25;           // the screen's rows: the terminal's at start, at most 50
  int lines_ = 25, cols_ = 80;  // the terminal's size now
  int mode_ = video_colour80;
  bool mouse_ = false;
  bool released_ = false;
  bool ended_ = false;
  bool mouse_to_send_ = false;
  bool mouse_seen_ = false;
  bool notice_shown_ = false;
  std::string mouse_on_;
  std::string reset_bytes_;
  std::string erase_bytes_;  // blanks the screen's rows on a terminal without an alternate screen
  int colours_ = 0;  // colours the terminal has, when the video mode uses them
  std::unique_ptr<frame_writer> writer_;
  std::vector<cell_look> looks_;  // the frame being sent
  std::string out_;               // its bytes
  std::vector<key_string> key_strings_;
  glyph_set glyphs_;             // how the screen's characters go out
  byte_charset input_bytes_{};   // typed characters, when not UTF-8
  bool single_byte_input_ = false;
  std::string pending_;           // the start of a sequence still arriving
  steady::time_point pending_since_;
  int escape_delay_ms_ = 25;
};

terminal the_terminal;

void restore_terminal_at_exit() { the_terminal.restore_at_exit(); }

void terminal::open() {
  the_screen();  // the screen and mouse outlive the exit handler registered below
  the_mouse();
  open_tty();
  refuse_without_cursor_addressing();
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) check_size(ws.ws_col, ws.ws_row, false);
  choose_video_mode();
  start_curses();
  check_size(COLS, LINES, true);
  lines_ = LINES;
  cols_ = COLS;
  rows_ = std::min(LINES, tallest_screen);
  escape_delay_ms_ = escape_delay_ms();
  key_strings_ = key_strings_of_terminal();
  start_writer();
  build_erase_bytes();
  the_screen().resize(rows_);  // ready before anything touches its rows
  terminal_guard guard;
  guard.restore_at_exit = restore_terminal_at_exit;
  guard.fd = fd_;
  guard.reset_bytes = erase_bytes_ + reset_bytes_;
  guard.modes = start_modes_;
  guard_terminal(guard);
  watch_job_signals();
}

// The terminal that standard input and output both are, opened for reading
// and writing by its name (or standard input itself where it is open for
// both); -1 with errno left as /dev/tty's open set it when there is none.
int standard_streams_terminal() {
  const int tty_errno = errno;
  struct stat in {}, out {};
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || fstat(STDIN_FILENO, &in) != 0 ||
      fstat(STDOUT_FILENO, &out) != 0 || in.st_rdev != out.st_rdev) {
    errno = tty_errno;
    return -1;
  }
  if (const char* name = ttyname(STDIN_FILENO)) {
    const int fd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) return fd;
  }
  const int flags = fcntl(STDIN_FILENO, F_GETFL);
  if (flags >= 0 && (flags & O_ACCMODE) == O_RDWR) return fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  errno = tty_errno;
  return -1;
}

// The terminal itself, so that redirected standard streams leave the screen
// alone. A process without a controlling terminal (su -c, setsid, some
// service wrappers) cannot open /dev/tty; its standard input and output may
// still be one terminal, which is then used.
void terminal::open_tty() {
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) fd_ = standard_streams_terminal();
  if (fd_ < 0 || tcgetattr(fd_, &start_modes_) != 0) {
    std::fprintf(stderr, "kelpset: cannot use the terminal (/dev/tty): %s\n", std::strerror(errno));
    std::exit(1);
  }
  tty_ = fdopen(fd_, "r+");
  if (!tty_) {
    std::fprintf(stderr, "kelpset: cannot use the terminal (/dev/tty): %s\n", std::strerror(errno));
    std::exit(1);
  }
}

// A terminal that cannot place the cursor (TERM=dumb, a hardcopy type)
// cannot show a full screen: refused before a byte is sent to it. An unknown
// type is left to curses, which names it.
void terminal::refuse_without_cursor_addressing() {
  const char* term = std::getenv("TERM");
  terminal_caps caps;
  if (!term || !read_terminal_caps_of(term, 25, 80, 0, caps) || !caps.cup.empty()) return;
  // Lines short enough for the 80 columns of the terminal that read them.
  std::fprintf(stderr,
               "kelpset: the terminal type \"%s\" cannot move the cursor.\n"
               "A full-screen program needs that: run kelpset in a terminal window, on the\n"
               "console, or in tmux or screen (TERM names the type).\n",
               term);
  std::exit(1);
}

void terminal::check_size(int cols, int lines, bool curses_started) {
  if (cols >= screen_cols && lines >= smallest_lines) return;
  if (curses_started) leave_curses(false);  // nothing drawn yet: the shell's screen stays
  std::fprintf(stderr, "kelpset: the terminal must be at least %dx%d (it is %dx%d)\n", screen_cols, smallest_lines,
               cols, lines);
  std::fprintf(stderr, "Enlarge the window (or choose a smaller font) and start kelpset again.\n%s",
               std::getenv("TMUX") ? "Inside tmux the status line takes a row: the window needs one more.\n" : "");
  std::exit(1);
}

// Curses needs to know the colour count, so the final word comes after it
// starts; NO_COLOR is the user's wish and wins over everything.
void terminal::choose_video_mode() {
  const char* no_colour = std::getenv("NO_COLOR");
  mode_ = (no_colour && *no_colour) ? video_bw80 : video_colour80;
}

void terminal::start_curses() {
  // The locale tells the terminal's character set; curses itself draws nothing.
  std::setlocale(LC_CTYPE, "");
  const bool utf8_locale = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  screen_ = newterm(nullptr, tty_, tty_);
  if (!screen_) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "kelpset: unknown terminal type \"%s\"\n", term ? term : "");
    std::exit(1);
  }
  set_term(screen_);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  meta(stdscr, TRUE);
  keypad(stdscr, TRUE);
  if (mode_ == video_colour80) {
    colours_ = has_colors() ? tigetnum("colors") : 0;
    if (colours_ < 8) mode_ = video_mono;
  }
  choose_charset(utf8_locale);
  choose_mouse();
  build_reset_bytes();
}

// UTF-8 in a UTF-8 locale; otherwise the terminal's line-drawing set beside
// ASCII, or ASCII alone; KELPSET_CHARSET may choose (cp437 for a BBS
// terminal program). Typed characters come in the same set: code page 437
// bytes, UTF-8, or the locale's own characters.
void terminal::choose_charset(bool utf8_locale) {
  const bool has_acs = !terminal_string("acsc").empty() && !terminal_string("smacs").empty() &&
                       !terminal_string("rmacs").empty();
  const charset cs = plat::choose_charset(std::getenv("KELPSET_CHARSET"), utf8_locale, has_acs);
  glyphs_ = glyph_set(cs, terminal_string("acsc"));
  if (cs == charset::cp437) {
    input_bytes_ = cp437_input();
    single_byte_input_ = true;
  } else if (cs != charset::utf8 && !utf8_locale) {
    input_bytes_ = locale_input();
    single_byte_input_ = true;
  }
}

// A line feed may come out as CR LF, which the writer must know to use it.
void terminal::start_writer() {
  termios modes{};
  tcgetattr(fd_, &modes);
  const bool newline_returns = (modes.c_oflag & OPOST) && (modes.c_oflag & ONLCR);
  const int colours = mode_ == video_colour80 ? colours_ : 0;
  writer_ = std::make_unique<frame_writer>(read_terminal_caps(LINES, COLS, colours, newline_returns), glyphs_);
}

// Button-event tracking (1002): presses, releases and moves while a button
// is down, which is what tmux and ssh pass on; SGR reports (1006) where the
// terminal has them, the old encoding elsewhere (both are decoded).
// GNU screen (4.9) holds every Esc back while an application has mouse
// reporting on, until the next key comes: there the mouse stays off, so
// that Esc answers at once. A tmux pane started from inside screen is tmux's.
void terminal::choose_mouse() {
  mouse_ = !terminal_string("kmous").empty() && innermost_multiplexer() != multiplexer::screen;
  if (!mouse_) return;
  mouse_on_ = "\033[?1002h\033[?1006h";
  mouse_to_send_ = true;
}

void terminal::build_reset_bytes() {
  reset_bytes_.clear();
  if (mouse_) reset_bytes_ += "\033[?1000l\033[?1002l\033[?1003l\033[?1006l";
  reset_bytes_ += terminal_string("rmkx");
  if (glyphs_.set() == charset::acs) reset_bytes_ += terminal_string("rmacs");
  reset_bytes_ += terminal_string("sgr0");
  reset_bytes_ += terminal_string("cnorm");
  reset_bytes_ += terminal_string("rmcup");
}

// A terminal without an alternate screen (the Linux console, vt100) keeps
// whatever the program left on it: a menu, a password being typed. Its rows
// are erased one by one before it is given back; a clear of the whole
// screen would push them into the scrollback of tmux and others instead.
void terminal::build_erase_bytes() {
  erase_bytes_.clear();
  if (!terminal_string("smcup").empty()) return;
  const std::string el = terminal_string("el");
  erase_bytes_ = terminal_string("sgr0");
  if (el.empty()) {
    erase_bytes_ += terminal_string("clear");
    return;
  }
  for (int row = 0; row < rows_; ++row) erase_bytes_ += terminal_string("cup", row, 0) + el;
  erase_bytes_ += terminal_string("cup", 0, 0);
}

void terminal::write_tty(const std::string& bytes) const {
  std::fflush(tty_);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// ---- leaving curses and coming back --------------------------------------------

// The terminal as it was found: main screen, cursor shown, keypad and mouse
// reporting off, the modes of the start. The same on exit, on a release and
// before a stop; the screen's rows erased first where the terminal has no
// alternate screen to leave.
void terminal::leave_curses(bool erase) {
  if (erase) write_tty(erase_bytes_);
  endwin();
  write_tty(reset_bytes_);
  tcsetattr(fd_, TCSADRAIN, &start_modes_);
  terminal_needs_reset(false);
}

// Curses puts the terminal modes, the alternate screen and the keypad back
// as it does after endwin; what it leaves on the screen is not known, so
// the next frame starts afresh.
void terminal::take_terminal_back() {
  terminal_needs_reset(true);
  untouchwin(stdscr);
  doupdate();
  send_whole_screen();
  mouse_to_send_ = !mouse_on_.empty();
}

// The terminal may show anything now: the next frame, or the size notice,
// is sent whole.
void terminal::send_whole_screen() {
  writer_->forget();
  notice_shown_ = false;
}

// ---- input -------------------------------------------------------------------

void terminal::pump(int timeout_ms) {
  handle_signals();
  if (!take_input(0) && timeout_ms > 0) take_input(timeout_ms);  // a signal ends the wait early
  handle_signals();
}

// Reads what the terminal sent within timeout_ms and delivers what it means;
// true when something was delivered. A sequence cut off at the end of a read
// waits for its rest up to the escape delay, then counts as what it is.
bool terminal::take_input(int timeout_ms) {
  if (!pending_.empty()) {
    const int left = escape_delay_left_ms();
    if (left <= 0) return decode(true);
    timeout_ms = std::min(timeout_ms, left);
  }
  pollfd p{fd_, POLLIN, 0};
  char buf[4096];
  if (poll(&p, 1, std::max(timeout_ms, 0)) > 0 && (p.revents & POLLIN)) {
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      bool delivered = false;
      // Esc and a key in two reads are two keys: only terminals join Alt keys.
      if (pending_ == "\033" && buf[0] != '[' && buf[0] != 'O') delivered = decode(true);
      pending_.append(buf, static_cast<std::size_t>(n));
      pending_since_ = steady::now();
      return decode(false) || delivered;
    }
  }
  if (pending_.empty()) return false;
  return escape_delay_left_ms() <= 0 && decode(true);
}

// How much of the escape delay the sequence still arriving may yet wait.
int terminal::escape_delay_left_ms() const {
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - pending_since_);
  return escape_delay_ms_ - static_cast<int>(waited.count());
}

bool terminal::decode(bool complete) {
  const decoded_input d = decode_input(pending_, complete, key_strings_, single_byte_input_ ? &input_bytes_ : nullptr);
  pending_.erase(0, d.used);
  for (const input_event& e : d.events) take(e);
  return !d.events.empty();
}

void terminal::take(const input_event& e) {
  if (too_small() && e.what != input_event::suspend && e.what != input_event::repaint) return drop_unseen(e);
  switch (e.what) {
    case input_event::key: return deliver_key(e.code);
    case input_event::mouse:
    case input_event::motion: return take_mouse(e);
    case input_event::wheel:
      if (mouse_) deliver_mouse_wheel(e.down ? 1 : -1);
      return;
    case input_event::suspend: return suspend();
    case input_event::repaint: return send_whole_screen();
  }
}

// While the size notice covers the screen, no key or click may act on
// dialogues nobody sees: a key rings the bell and goes. A button let go
// meanwhile is up when the screen comes back, but counts as no click.
void terminal::drop_unseen(const input_event& e) {
  if (e.what == input_event::key) return bell();
  if (e.what != input_event::mouse || e.down || !mouse_) return;
  mouse_model& m = the_mouse();
  if (e.button >= 0) m.buttons &= ~(1 << e.button);
  else m.buttons = 0;
}

void terminal::take_mouse(const input_event& e) {
  if (!mouse_) return;
  mouse_seen_ = true;
  const int col = std::clamp(e.col, 1, screen_cols);
  const int row = std::clamp(e.row, 1, rows_);
  if (e.what == input_event::motion) return deliver_mouse_move(col, row);
  if (e.button >= 0) return deliver_mouse_button(e.button, e.down, col, row);
  // A release that does not say which button: every button held goes up.
  const int held = the_mouse().buttons;
  for (int button = 0; button < 2; ++button)
    if (held & (1 << button)) deliver_mouse_button(button, false, col, row);
}

// ---- job control and size ------------------------------------------------------

void terminal::handle_signals() {
  if (released_) return;
  if (take_stop_request()) suspend();
  if (take_continued()) send_whole_screen();  // stopped by SIGSTOP: the screen may show anything now
  if (take_resized()) follow_size();
}

// Ctrl-Z or SIGTSTP: the terminal is given back as on exit, the job stops,
// and when it goes on the whole screen comes back. Where nothing could
// resume it, nothing happens.
void terminal::suspend() {
  if (released_ || !job_control_possible()) return;
  leave_curses();
  stop_job();
  take_continued();
  take_terminal_back();
  follow_size();  // the window may have changed while it was stopped
}

// The screen takes the window's height while it is one a screen may have,
// as at start (the dialogues lay themselves out again, screen_rows()
// changing); a smaller window keeps the screen and shows the notice.
void terminal::follow_size() {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return;
  if (ws.ws_row == lines_ && ws.ws_col == cols_) return;
  lines_ = ws.ws_row;
  cols_ = ws.ws_col;
  if (lines_ >= smallest_lines) rows_ = std::min(lines_, tallest_screen);
  resizeterm(lines_, cols_);
  writer_->resize(lines_, cols_);  // cleared and sent again whole, at the new size
  notice_shown_ = false;
}

// ---- output ------------------------------------------------------------------

void terminal::bell() {
  std::string out;
  writer_->bell(out);
  write_tty(out);
}

// In a window smaller than the screen, a short notice in its middle rather
// than a clipped screen; the screen comes back when it is large enough.
void terminal::show_size_notice() {
  if (notice_shown_) return;
  char need[64], have[64];
  std::snprintf(need, sizeof need, "Enlarge the window to %dx%d", screen_cols, smallest_lines);
  std::snprintf(have, sizeof have, "(it is %dx%d)", cols_, lines_);
  out_.clear();
  writer_->notice({"kelpset", need, have}, out_);
  write_tty(out_);
  notice_shown_ = true;
}

// The frame writer sends only cells that differ from what the terminal
// shows, in one write.
void terminal::present() {
  screen_model& s = the_screen();
  if (s.cells.empty()) return;
  if (released_) {
    released_ = false;  // drawing again after the screen was given back
    take_terminal_back();
  }
  if (too_small()) return show_size_notice();
  const mouse_model& m = the_mouse();
  // Where the pointer is stays unknown until the terminal first reports it.
  const bool pointer = m.present && m.hide_level == 0 && mouse_seen_;
  const int rows = std::min(s.rows, rows_);
  looks_.resize(static_cast<std::size_t>(rows) * screen_cols);
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= screen_cols; ++col) {
      const std::uint8_t* c = s.cell(col, row);
      cell_look look = look_of(c[0], c[1]);
      if (pointer && col == m.col && row == m.row) look = static_cast<cell_look>((look & m.screen_mask) ^ m.cursor_mask);
      looks_[static_cast<std::size_t>(row - 1) * screen_cols + (col - 1)] = look;
    }
  }
  out_.clear();
  if (mouse_to_send_) {
    out_ += mouse_on_;
    mouse_to_send_ = false;
  }
  writer_->frame(looks_, rows, s.cursor_shape, s.cx, s.cy, out_);
  if (!out_.empty()) write_tty(out_);
}

// ---- giving the terminal back -----------------------------------------------

// The library cleared the screen; show that (it is all a terminal without an
// alternate screen keeps), then leave curses mode.
void terminal::release() {
  if (released_ || ended_) return;
  present();
  leave_curses();
  released_ = true;
}

// The rows the program left on a screen it did not give back, as text, so
// that a last message (a fatal one) stays readable after the alternate
// screen is gone.
std::string terminal::screen_text() const {
  const screen_model& s = the_screen();
  std::string out;
  if (s.cells.empty()) return out;
  for (int row = 1; row <= s.cy && row <= s.rows; ++row) {
    int last = screen_cols;
    while (last >= 1) {
      const std::uint8_t ch = s.cell(last, row)[0];
      if (ch != ' ' && ch != 0 && ch != 0xFF) break;
      --last;
    }
    if (last == 0) continue;
    for (int col = 1; col <= last; ++col) glyphs_.append_plain(out, s.cell(col, row)[0]);
    out += '\n';
  }
  return out;
}

void terminal::restore_at_exit() {
  if (ended_ || !screen_) return;
  ended_ = true;
  if (released_) return;
  const std::string text = screen_text();
  leave_curses();
  write_tty(text);
}

}  // namespace

backend* start_terminal_backend() {
  the_terminal.open();
  return &the_terminal;
}

}  // namespace plat
