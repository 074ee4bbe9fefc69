// The real terminal: ncursesw sets it up and turns keys and xterm mouse
// reports into BIOS codes and mouse driver events; the screen model goes out
// through the frame writer (terminal_output.cpp), which alone writes to the
// terminal once it is set up.
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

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
#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/terminal_output.h"

namespace plat {

namespace {

// ---- the sysop's time zone -----------------------------------------------

// The library later sets TZ=UCT0 so that its clock applies no offset; the
// wall clock must still be the sysop's, so the zone in force when the
// program started is kept from before anything could change it.
struct original_zone {
  bool was_set = false;
  std::string value;
};

original_zone capture_zone() {
  original_zone z;
  if (const char* tz = std::getenv("TZ")) {
    z.was_set = true;
    z.value = tz;
  }
  return z;
}

const original_zone start_zone = capture_zone();

// Seconds east of UTC in the starting zone at time t.
long start_zone_offset(std::time_t t) {
  const char* current = std::getenv("TZ");
  const bool current_set = current != nullptr;
  const std::string current_value = current_set ? current : "";
  if (start_zone.was_set) setenv("TZ", start_zone.value.c_str(), 1); else unsetenv("TZ");
  tzset();
  std::tm local{};
  localtime_r(&t, &local);
  if (current_set) setenv("TZ", current_value.c_str(), 1); else unsetenv("TZ");
  tzset();
  return local.tm_gmtoff;
}

// ---- keys ------------------------------------------------------------------

// Sequences that terminals send besides the ones their terminfo entry names:
// cursor keys in both cursor modes, the VT220 and rxvt editing keys, and the
// function keys of the VT100, VT220 and Linux console families.
struct extra_key {
  const char* sequence;
  int code;
};
const extra_key extra_keys[] = {
    {"\033[A", KEY_UP},       {"\033[B", KEY_DOWN},     {"\033[C", KEY_RIGHT},    {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},       {"\033OB", KEY_DOWN},     {"\033OC", KEY_RIGHT},    {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},     {"\033[F", KEY_END},      {"\033OH", KEY_HOME},     {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME},    {"\033[4~", KEY_END},     {"\033[7~", KEY_HOME},    {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},      {"\033[3~", KEY_DC},      {"\033[5~", KEY_PPAGE},   {"\033[6~", KEY_NPAGE},
    {"\033OP", KEY_F(1)},     {"\033OQ", KEY_F(2)},     {"\033OR", KEY_F(3)},     {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)},   {"\033[12~", KEY_F(2)},   {"\033[13~", KEY_F(3)},   {"\033[14~", KEY_F(4)},
    {"\033[15~", KEY_F(5)},   {"\033[17~", KEY_F(6)},   {"\033[18~", KEY_F(7)},   {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)},   {"\033[21~", KEY_F(10)},  {"\033[23~", KEY_F(11)},  {"\033[24~", KEY_F(12)},
    {"\033[[A", KEY_F(1)},    {"\033[[B", KEY_F(2)},    {"\033[[C", KEY_F(3)},    {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},    {"\033[Z", KEY_BTAB},
};

// The BIOS code of a curses key, 0 for keys a PC keyboard does not have.
std::uint16_t bios_code_of(int curses_key) {
  if (curses_key >= KEY_F(1) && curses_key <= KEY_F(10))
    return static_cast<std::uint16_t>(key::f1 + ((curses_key - KEY_F(1)) << 8));
  switch (curses_key) {
    case KEY_UP: return key::up;
    case KEY_DOWN: return key::down;
    case KEY_LEFT: return key::left;
    case KEY_RIGHT: return key::right;
    case KEY_HOME: case KEY_A1: return key::home;
    case KEY_END: case KEY_C1: return key::end;
    case KEY_PPAGE: case KEY_A3: return key::pgup;
    case KEY_NPAGE: case KEY_C3: return key::pgdn;
    case KEY_IC: return key::ins;
    case KEY_DC: return key::del;
    case KEY_ENTER: return key::enter;
    case KEY_BACKSPACE: return key::backspace;
    case KEY_BTAB: return 0x0F00;
    case KEY_F(11): return 0x8500;
    case KEY_F(12): return 0x8600;
    default: return 0;
  }
}

// The BIOS code of a typed character: control characters and ASCII with
// their key's scan code, other characters as their code page 437 byte.
std::uint16_t bios_code_of_char(wint_t ch) {
  if (ch == 0x7F) return key::backspace;
  if (ch == 0) return 0;
  const int code = cp437_from_unicode(static_cast<char32_t>(ch));
  if (code < 0) return 0;
  return key::of_char(static_cast<unsigned char>(code));
}

// ---- the back end ------------------------------------------------------------

class terminal final : public backend {
 public:
  void open();
  int rows() const override { return rows_; }
  int video_mode() const override { return mode_; }
  bool mouse_available() const override { return mouse_; }
  void pump(int timeout_ms) override;
  void present() override;
  void bell() override;
  std::uint32_t ticks() override;
  std::time_t now() override;
  void release() override;
  void restore_at_exit();

 private:
  void open_tty();
  void check_size(int cols, int lines, bool curses_started);
  void choose_video_mode();
  void start_curses();
  void enable_mouse();
  void build_reset_bytes();
  int drain_input();
  void take_key(int result, wint_t ch);
  void take_mouse();
  void start_writer();
  void come_back();
  std::string screen_text() const;
  void write_tty(const std::string& bytes) const;

  int fd_ = -1;
  FILE* tty_ = nullptr;
  SCREEN* screen_ = nullptr;
  termios start_modes_{};
  int rows_ = 25;
  int mode_ = video_colour80;
  bool mouse_ = false;
  bool released_ = false;
  bool ended_ = false;
  bool mouse_to_send_ = false;
  bool mouse_seen_ = false;
  std::string mouse_on_;
  std::string reset_bytes_;
  int colours_ = 0;  // colours the terminal has, when the video mode uses them
  std::unique_ptr<frame_writer> writer_;
  std::vector<cell_look> looks_;  // the frame being sent
  std::string out_;               // its bytes
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::time_t offset_valid_until_ = 0;
  long zone_offset_ = 0;
};

terminal the_terminal;

void restore_terminal_at_exit() { the_terminal.restore_at_exit(); }

std::string capability(const char* name) { return terminal_string(name); }

void terminal::open() {
  the_screen();  // the screen and mouse outlive the exit handler registered below
  the_mouse();
  open_tty();
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) check_size(ws.ws_col, ws.ws_row, false);
  choose_video_mode();
  start_curses();
  check_size(COLS, LINES, true);
  rows_ = LINES < max_screen_rows ? LINES : max_screen_rows;
  start_writer();
  the_screen().resize(rows_);  // ready before anything touches its rows
  terminal_guard guard;
  guard.restore_at_exit = restore_terminal_at_exit;
  guard.fd = fd_;
  guard.reset_bytes = reset_bytes_;
  guard.modes = start_modes_;
  guard_terminal(guard);
}

// The terminal itself, so that redirected standard streams leave the screen
// alone.
void terminal::open_tty() {
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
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

void terminal::check_size(int cols, int lines, bool curses_started) {
  if (cols >= 80 && lines >= 25) return;
  if (curses_started) {
    endwin();
    write_tty(reset_bytes_);
    tcsetattr(fd_, TCSADRAIN, &start_modes_);
  }
  std::fprintf(stderr, "kelpset: the terminal must be at least 80 columns by 25 rows (it is %dx%d)\n", cols, lines);
  std::exit(1);
}

// Curses needs to know the colour count, so the final word comes after it
// starts; NO_COLOR is the user's wish and wins over everything.
void terminal::choose_video_mode() {
  const char* no_colour = std::getenv("NO_COLOR");
  mode_ = (no_colour && *no_colour) ? video_bw80 : video_colour80;
}

void terminal::start_curses() {
  // Glyphs go out as UTF-8; a locale without it would turn them into '?'.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  screen_ = newterm(nullptr, tty_, tty_);
  if (!screen_) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "kelpset: unknown terminal type \"%s\"\n", term ? term : "");
    std::exit(1);
  }
  set_term(screen_);
  if (!std::getenv("ESCDELAY")) set_escdelay(25);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  meta(stdscr, TRUE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  for (const extra_key& k : extra_keys) define_key(k.sequence, k.code);
  if (mode_ == video_colour80) {
    colours_ = has_colors() ? tigetnum("colors") : 0;
    if (colours_ < 8) mode_ = video_mono;
  }
  enable_mouse();
  build_reset_bytes();
}

// A line feed may come out as CR LF, which the writer must know to use it.
void terminal::start_writer() {
  termios modes{};
  tcgetattr(fd_, &modes);
  const bool newline_returns = (modes.c_oflag & OPOST) && (modes.c_oflag & ONLCR);
  const int colours = mode_ == video_colour80 ? colours_ : 0;
  writer_ = std::make_unique<frame_writer>(read_terminal_caps(LINES, COLS, colours, newline_returns));
}

// Button-event tracking (1002): presses, releases and moves while a button
// is down, which is what tmux and ssh pass on. SGR reports (1006) when the
// terminfo entry says the terminal sends them, so curses can read them.
void terminal::enable_mouse() {
  mouseinterval(0);  // presses and releases as they come, no click synthesis
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED | REPORT_MOUSE_POSITION,
            nullptr);
  mouse_ = has_mouse();
  if (!mouse_) return;
  mouse_on_ = "\033[?1002h";
  if (capability("kmous").rfind("\033[<", 0) == 0) mouse_on_ += "\033[?1006h";
  mouse_to_send_ = true;
}

void terminal::build_reset_bytes() {
  reset_bytes_.clear();
  if (mouse_) reset_bytes_ += "\033[?1000l\033[?1002l\033[?1003l\033[?1006l";
  reset_bytes_ += capability("rmkx");
  reset_bytes_ += capability("sgr0");
  reset_bytes_ += capability("cnorm");
  reset_bytes_ += capability("rmcup");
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

// ---- input -------------------------------------------------------------------

void terminal::pump(int timeout_ms) {
  if (drain_input() > 0 || timeout_ms <= 0) return;
  pollfd p{fd_, POLLIN, 0};
  poll(&p, 1, timeout_ms);  // a signal (a resize) ends the wait early, which is fine
  drain_input();
}

// Curses may hold bytes of its own (a sequence it gave up on), so it is asked
// until it has nothing, whatever the descriptor says. Nothing is ever drawn
// into its window, so reading a key never makes it refresh the terminal (a
// resize would otherwise have it clear the screen).
int terminal::drain_input() {
  int taken = 0;
  for (;;) {
    wint_t ch = 0;
    untouchwin(stdscr);
    const int result = wget_wch(stdscr, &ch);
    if (result == ERR) return taken;
    take_key(result, ch);
    ++taken;
  }
}

void terminal::take_key(int result, wint_t ch) {
  if (result == KEY_CODE_YES) {
    if (ch == KEY_MOUSE) return take_mouse();
    if (ch == KEY_RESIZE) {
      writer_->resize(LINES, COLS);  // cleared and sent again whole, at the new size
      return;
    }
    if (const std::uint16_t code = bios_code_of(static_cast<int>(ch))) deliver_key(code);
    return;
  }
  if (const std::uint16_t code = bios_code_of_char(ch)) deliver_key(code);
}

void terminal::take_mouse() {
  MEVENT ev{};
  while (getmouse(&ev) == OK) {
    mouse_seen_ = true;
    const int col = ev.x < 0 ? 1 : (ev.x >= 80 ? 80 : ev.x + 1);
    const int row = ev.y < 0 ? 1 : (ev.y >= rows_ ? rows_ : ev.y + 1);
    const mmask_t b = ev.bstate;
    if (b & BUTTON1_PRESSED) deliver_mouse_button(0, true, col, row);
    if (b & BUTTON3_PRESSED) deliver_mouse_button(1, true, col, row);
    if (b & BUTTON1_RELEASED) deliver_mouse_button(0, false, col, row);
    if (b & BUTTON3_RELEASED) deliver_mouse_button(1, false, col, row);
    if (!(b & (BUTTON1_PRESSED | BUTTON3_PRESSED | BUTTON1_RELEASED | BUTTON3_RELEASED)))
      deliver_mouse_move(col, row);
  }
}

// ---- output ------------------------------------------------------------------

void terminal::bell() {
  std::string out;
  writer_->bell(out);
  write_tty(out);
}

// Back from a release: curses puts the terminal modes, the alternate screen
// and the keypad back as it does after endwin; what it leaves on the screen
// is not known, so the next frame starts afresh.
void terminal::come_back() {
  terminal_needs_reset(true);
  untouchwin(stdscr);
  doupdate();
  writer_->forget();
  mouse_to_send_ = !mouse_on_.empty();
}

// The frame writer sends only cells that differ from what the terminal
// shows, in one write.
void terminal::present() {
  screen_model& s = the_screen();
  if (s.cells.empty()) return;
  if (released_) {
    released_ = false;  // drawing again after the screen was given back
    come_back();
  }
  const mouse_model& m = the_mouse();
  // Where the pointer is stays unknown until the terminal first reports it.
  const bool pointer = m.present && m.hide_level == 0 && mouse_seen_;
  const int rows = s.rows < rows_ ? s.rows : rows_;
  looks_.resize(static_cast<std::size_t>(rows) * 80);
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const std::uint8_t* c = s.cell(col, row);
      std::uint8_t attr = c[1];
      if (pointer && col == m.col && row == m.row) attr = static_cast<std::uint8_t>((attr & 0x77) ^ 0x28);
      looks_[static_cast<std::size_t>(row - 1) * 80 + (col - 1)] = look_of(c[0], attr);
    }
  }
  out_.clear();
  // Curses has sent its own mouse set-up by now, which this completes.
  if (mouse_to_send_) {
    out_ += mouse_on_;
    mouse_to_send_ = false;
  }
  writer_->frame(looks_, rows, s.cursor_shape, s.cx, s.cy, out_);
  if (!out_.empty()) write_tty(out_);
}

// ---- clocks ------------------------------------------------------------------

std::uint32_t terminal::ticks() {
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  const long long us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  return static_cast<std::uint32_t>(static_cast<long double>(us) * 18.2065L / 1e6L);
}

// The zone offset is looked up again at each new minute, which follows a
// change to or from summer time without reading the zone file every tick.
std::time_t terminal::now() {
  const std::time_t t = std::time(nullptr);
  if (t >= offset_valid_until_) {
    zone_offset_ = start_zone_offset(t);
    offset_valid_until_ = t - t % 60 + 60;
  }
  return t + zone_offset_;
}

// ---- giving the terminal back -----------------------------------------------

// The library cleared the screen; show that (it is all a terminal without an
// alternate screen keeps), then leave curses mode.
void terminal::release() {
  if (released_ || ended_) return;
  present();
  endwin();
  write_tty(reset_bytes_);
  tcsetattr(fd_, TCSADRAIN, &start_modes_);
  terminal_needs_reset(false);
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
    int last = 80;
    while (last >= 1) {
      const std::uint8_t ch = s.cell(last, row)[0];
      if (ch != ' ' && ch != 0 && ch != 0xFF) break;
      --last;
    }
    if (last == 0) continue;
    for (int col = 1; col <= last; ++col) append_utf8(out, s.cell(col, row)[0]);
    out += '\n';
  }
  return out;
}

void terminal::restore_at_exit() {
  if (ended_ || !screen_) return;
  ended_ = true;
  if (released_) return;
  const std::string text = screen_text();
  endwin();
  write_tty(reset_bytes_);
  tcsetattr(fd_, TCSADRAIN, &start_modes_);
  terminal_needs_reset(false);
  write_tty(text);
}

}  // namespace

backend* start_terminal_backend() {
  the_terminal.open();
  return &the_terminal;
}

}  // namespace plat
