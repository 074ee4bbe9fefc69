/*
 * A scripted back end for tests. Building it installs it as the active back end over a blank
 * screen, and destroying it uninstalls it. The chained calls (key, type, click, advance, then and
 * so on) queue events in script order. pump() hands them to the shared deliver_* functions: one
 * event per poll, and only clock and idle events on a wait. The readers (ch, text, picture,
 * cursor_x) look at the shared screen and mouse models afterwards, not at the terminal.
 */
#include "platform/headless.h"

#include <csignal>
#include <cstdio>
#include <ostream>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace plat {

headless::headless(int rows, int video_mode, bool mouse) : rows_(rows), mode_(video_mode), mouse_(mouse) {
  install_backend(this);
  the_screen().cells.clear();  // a blank screen, whatever an earlier one showed
  the_screen().resize(rows);
}

// With nothing installed, active_backend() falls back to starting the terminal back end.
headless::~headless() { install_backend(nullptr); }

headless::event headless::make_event(event::kind what) {
  event e;
  e.what = what;
  return e;
}

headless& headless::key(std::uint16_t code) {
  event e = make_event(event::key_code);
  e.code = code;
  add(std::move(e));
  return *this;
}

headless& headless::type(const std::string& text) {
  // Each byte is taken unsigned, so bytes above 127 stay 128-255 and become one key each through
  // key::of_char.
  for (unsigned char c : text) key(key::of_char(c));
  return *this;
}

headless& headless::press(int button, int col, int row) { return mouse_button(event::button_down, button, col, row); }
headless& headless::release(int button, int col, int row) { return mouse_button(event::button_up, button, col, row); }
// Press and release are two separate events, so the wait in pump lets a dialogue see the press on
// one pass and the release on a later one.
headless& headless::click(int button, int col, int row) { return press(button, col, row).release(button, col, row); }

headless& headless::wheel(int notches) {
  event e = make_event(event::wheel_turn);
  // The notch count travels in the button field; pump hands it to deliver_mouse_wheel from there.
  e.button = notches;
  add(std::move(e));
  return *this;
}

headless& headless::mouse_button(event::kind what, int button, int col, int row) {
  event e = make_event(what);
  e.button = button;
  e.col = col;
  e.row = row;
  add(std::move(e));
  return *this;
}

headless& headless::advance(std::time_t seconds) { return clock_event(event::clock_jump, seconds); }
headless& headless::tick_jump(long delta) { return clock_event(event::tick_step, delta); }
headless& headless::ctrl_break() { return clock_event(event::break_key, 0); }

headless& headless::key_while_idle(std::uint16_t code) {
  event e = make_event(event::idle_key);
  e.code = code;
  add(std::move(e));
  return *this;
}

headless& headless::clock_event(event::kind what, std::time_t amount) {
  event e = make_event(what);
  e.seconds = amount;
  add(std::move(e));
  return *this;
}

headless& headless::then(std::function<void()> action) {
  event e = make_event(event::action);
  e.run = std::move(action);
  add(std::move(e));
  return *this;
}

// A poll (timeout 0) hands over the next event. An idle wait (positive
// timeout) lets one tick pass and takes only clock events, Ctrl-Break and
// keys scripted to come while idle, so that a mouse press is seen by one
// pass of a dialogue before its release.
void headless::pump(int timeout_ms) {
  if (timeout_ms > 0) {
    ++ticks_;
    // 55 ms per tick keeps pace with the 18.2 Hz tick (1000 / 18.2 is about 55).
    wall_ms_ += 55;
    // Only the events at the front are taken. The first event that is not for idle time stops the
    // loop and waits for the next poll.
    while (!script_.empty() && script_.front().comes_while_idle()) {
      event e = std::move(script_.front());
      script_.pop_front();
      apply_idle_event(e);
    }
    return;
  }
  if (script_.empty()) {
    // Counts polls made in a row with nothing scripted. Once there are more than exhaust_after,
    // the thrown script_exhausted ends a run that would otherwise poll forever.
    if (++empty_polls_ > exhaust_after) throw script_exhausted();
    return;
  }
  empty_polls_ = 0;
  event e = std::move(script_.front());
  script_.pop_front();
  switch (e.what) {
    case event::key_code: deliver_key(e.code); break;
    case event::button_down: deliver_mouse_button(e.button, true, e.col, e.row); break;
    case event::button_up: deliver_mouse_button(e.button, false, e.col, e.row); break;
    case event::wheel_turn: deliver_mouse_wheel(e.button); break;
    case event::clock_jump:
    case event::tick_step:
    case event::break_key:
    case event::idle_key: apply_idle_event(e); break;
    case event::action: e.run(); break;
    case event::nothing: break;
  }
}

void headless::apply_idle_event(const event& e) {
  if (e.what == event::idle_key) deliver_key(e.code);
  if (e.what == event::clock_jump) wall_base_ += e.seconds;
  // The signed delta rides in the seconds field, and the cast wraps to 32 bits. For example,
  // ticks_ 5 with a delta of -10 becomes 4294967291.
  if (e.what == event::tick_step) ticks_ = static_cast<std::uint32_t>(ticks_ + e.seconds);
  // Raises SIGINT, so the process's SIGINT handling sees it just as a real Ctrl-Break would reach
  // it.
  if (e.what == event::break_key) std::raise(SIGINT);
}

screen_char headless::ch(int col, int row) const { return {the_screen().cell(col, row)[0]}; }
screen_attr headless::attr(int col, int row) const { return {the_screen().cell(col, row)[1]}; }

std::string headless::picture(int col, int row, int w, int h) const {
  std::string out;
  for (int r = row; r < row + h; ++r) {
    // Each byte goes out as its code page 437 glyph in UTF-8, with one line per row. text() gives
    // the raw bytes instead.
    for (int c = col; c < col + w; ++c) append_utf8(out, ch(c, r));
    out += '\n';
  }
  return out;
}

// Prints a character for test failure messages as hex, then its glyph, for example 0x41 'A'.
void PrintTo(screen_char c, std::ostream* os) {
  std::string glyph;
  append_utf8(glyph, c.value);
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", c.value);
  *os << hex << " '" << glyph << "'";
}

void PrintTo(screen_attr a, std::ostream* os) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", a.value);
  *os << hex;
}

std::string headless::text(int col, int row, int len) const {
  std::string out;
  // Stops at column 80, so a length past the right edge is cut short rather than reading on into
  // the next row's cells.
  for (int i = 0; i < len && col + i <= 80; ++i) out += static_cast<char>(ch(col + i, row));
  return out;
}

std::string headless::row_text(int row) const { return text(1, row, 80); }
int headless::cursor_x() const { return the_screen().cx; }
int headless::cursor_y() const { return the_screen().cy; }
int headless::cursor_shape() const { return the_screen().cursor_shape; }
int headless::mouse_hide_level() const { return the_mouse().hide_level; }

}  // namespace plat
