// The headless screen: the same 80-column screen in memory, driven by a
// script of keys, mouse presses and releases and clock steps, and read back
// cell by cell. Tests construct one before the code under test runs; it
// replaces the terminal for as long as it lives.
#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "platform/backend.h"

namespace plat {

// Thrown when the program waits for input that the script no longer holds,
// so that a test fails instead of hanging.
struct script_exhausted : std::runtime_error {
  script_exhausted() : std::runtime_error("headless screen: the script ran out of input") {}
};

// A character or attribute byte read back from the screen. They compare as
// the byte; a failing check prints the character as 0xC9 '╔' and the
// attribute as 0x1F, never as a char.
struct screen_char {
  std::uint8_t value;
  constexpr operator std::uint8_t() const { return value; }
};
struct screen_attr {
  std::uint8_t value;
  constexpr operator std::uint8_t() const { return value; }
};
void PrintTo(screen_char c, std::ostream* os);
void PrintTo(screen_attr a, std::ostream* os);

class headless : public backend {
 public:
  explicit headless(int rows = 25, int video_mode = video_colour80_default, bool mouse = true);
  ~headless() override;
  headless(const headless&) = delete;
  headless& operator=(const headless&) = delete;

  static constexpr int video_colour80_default = 3;

  // ---- script: events are handed to the program one per input poll, in order
  headless& key(std::uint16_t code);
  headless& type(const std::string& text);  // each character as its key
  headless& press(int button, int col, int row);
  headless& release(int button, int col, int row);
  headless& click(int button, int col, int row);  // press, then release
  headless& wheel(int notches);                   // positive towards the user (down)
  headless& advance(std::time_t seconds);         // the wall clock jumps
  headless& ctrl_break();                         // SIGINT during the next idle wait
  headless& tick_jump(long delta);                // the tick count jumps during the next idle wait
  headless& key_while_idle(std::uint16_t code);   // a key that arrives during the next idle wait
  headless& then(std::function<void()> action);   // runs when the program polls
  std::size_t pending() const { return script_.size(); }

  // ---- clock
  void set_time(std::time_t t) { wall_base_ = t; wall_ms_ = 0; }
  // ---- size: the window made taller or shorter, as a resize does
  void set_rows(int rows) { rows_ = rows; }
  std::uint32_t tick_count() const { return ticks_; }

  // ---- read back
  screen_char ch(int col, int row) const;
  screen_attr attr(int col, int row) const;
  std::string text(int col, int row, int len) const;  // characters only
  std::string row_text(int row) const;                // all 80 characters
  // The glyphs of a rectangle of w by h cells from (col, row), as UTF-8,
  // one line per row, each ended by a newline: the screen as it looks.
  std::string picture(int col, int row, int w, int h) const;
  int cursor_x() const;
  int cursor_y() const;
  int cursor_shape() const;
  int bells() const { return bells_; }
  int mouse_hide_level() const;
  bool released() const { return released_; }
  // Consecutive empty polls after which the script counts as exhausted.
  int exhaust_after = 2000;

  // ---- backend
  int rows() const override { return rows_; }
  int video_mode() const override { return mode_; }
  bool mouse_available() const override { return mouse_; }
  void pump(int timeout_ms) override;
  void present() override {}
  void bell() override { ++bells_; }
  std::uint32_t ticks() override { return ticks_; }
  std::time_t now() override { return wall_base_ + static_cast<std::time_t>(wall_ms_ / 1000); }
  void release() override { released_ = true; }

 private:
  struct event {
    enum kind { key_code, button_down, button_up, wheel_turn, nothing, clock_jump, tick_step, break_key, idle_key, action } what =
        nothing;
    std::uint16_t code = 0;
    int button = 0, col = 1, row = 1;
    std::time_t seconds = 0;  // clock_jump seconds, tick_step ticks
    std::function<void()> run;
    bool comes_while_idle() const {
      return what == clock_jump || what == tick_step || what == break_key || what == idle_key;
    }
  };
  void apply_idle_event(const event& e);
  void add(event e) { script_.push_back(std::move(e)); }
  static event make_event(event::kind what);
  headless& mouse_button(event::kind what, int button, int col, int row);
  headless& clock_event(event::kind what, std::time_t amount);

  int rows_;
  int mode_;
  bool mouse_;
  std::deque<event> script_;
  int empty_polls_ = 0;
  std::uint32_t ticks_ = 0;
  std::time_t wall_base_ = 788918400;  // Sun Jan 01 1995 00:00 on the PC's clock
  long long wall_ms_ = 0;
  int bells_ = 0;
  bool released_ = false;
};

}  // namespace plat
