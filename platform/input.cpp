// Keyboard queue, mouse driver, timer tick, idling and Ctrl-Break: the parts
// of the PC that every back end feeds the same way.
#include <csignal>
#include <deque>

#include "platform/backend.h"
#include "platform/platform.h"

namespace plat {

namespace {

// Null until active_backend first runs, which then starts the terminal back end; install_backend
// replaces the pointer without deleting the one before.
backend* installed = nullptr;
std::deque<std::uint16_t> key_queue;
// Key deliveries and mouse moves and buttons increment the count, but the wheel does not, and
// reset_devices never sets it back to zero.
std::uint32_t arrivals = 0;  // keys and mouse reports delivered so far
// Written from the SIGINT handler, so it is a volatile sig_atomic_t.
volatile std::sig_atomic_t break_flag = 0;
struct sigaction saved_sigint {};
bool break_armed = false;

void on_break(int) { break_flag = 1; }

// Scan codes of a US keyboard, by the character the key (or shifted key) gives.
std::uint8_t scan_of_printable(unsigned char c) {
  // A character's scan code is the row's first code plus its index in the plain or shifted string:
  // 'w' is index 1 of row_q, giving 0x11, and 'W' gives the same code.
  static constexpr char row_digits[] = "1234567890-=";   // 0x02..0x0D
  static constexpr char row_digits_shift[] = "!@#$%^&*()_+";
  static constexpr char row_q[] = "qwertyuiop[]";        // 0x10..0x1B
  static constexpr char row_q_shift[] = "QWERTYUIOP{}";
  static constexpr char row_a[] = "asdfghjkl;'`";        // 0x1E..0x29
  static constexpr char row_a_shift[] = "ASDFGHJKL:\"~";
  static constexpr char row_z[] = "\\zxcvbnm,./";        // 0x2B..0x35
  static constexpr char row_z_shift[] = "|ZXCVBNM<>?";
  struct row { const char* plain; const char* shifted; std::uint8_t first; };
  static constexpr row rows[] = {{row_digits, row_digits_shift, 0x02},
                                 {row_q, row_q_shift, 0x10},
                                 {row_a, row_a_shift, 0x1E},
                                 {row_z, row_z_shift, 0x2B}};
  if (c == ' ') return 0x39;
  for (const row& r : rows) {
    for (int i = 0; r.plain[i]; ++i) {
      if (r.plain[i] == static_cast<char>(c) || r.shifted[i] == static_cast<char>(c))
        return static_cast<std::uint8_t>(r.first + i);
    }
  }
  // Characters found in no row, such as control bytes, give scan code 0.
  return 0;
}

}  // namespace

// ---- back end registry ---------------------------------------------------

backend& active_backend() {
  if (!installed) installed = start_terminal_backend();
  return *installed;
}

void install_backend(backend* b) {
  installed = b;
  reset_devices();
}

screen_model& the_screen() {
  static screen_model screen;
  return screen;
}

mouse_model& the_mouse() {
  static mouse_model mouse;
  return mouse;
}

// The keyboard queue, mouse and screen go back to their defaults whenever a back end is installed.
void reset_devices() {
  key_queue.clear();
  the_mouse() = mouse_model{};
  the_screen() = screen_model{};
  the_screen().cells.clear();
}

// ---- keyboard ----------------------------------------------------------

std::uint16_t key::of_char(unsigned char c) {
  switch (c) {
    case 8: return backspace;
    case 9: return tab;
    case 10:
    case 13: return enter;
    case 27: return esc;
    default: break;
  }
  // Control characters take the scan code of their letter: 3 maps to 'c', scan 0x2E, giving
  // 0x2E03, which is key::ctrl_c. Bytes 8, 9, 10, 13 and 27 were already mapped above, so 10
  // becomes Enter, not Ctrl-J.
  if (c >= 1 && c <= 26) return static_cast<std::uint16_t>(scan_of_printable('a' + c - 1) << 8 | c);
  if (c >= 32 && c < 127) return static_cast<std::uint16_t>(scan_of_printable(c) << 8 | c);
  // Zero, 127 and bytes from 128 come back with scan code 0.
  return c;
}

void deliver_key(std::uint16_t code) {
  key_queue.push_back(code);
  ++arrivals;
}

std::uint32_t input_arrivals() { return arrivals; }

bool key_waiting() {
  if (key_queue.empty()) active_backend().pump(0);
  return !key_queue.empty();
}

std::uint16_t read_key() {
  backend& b = active_backend();
  // Output is presented before each wait, so the screen is up to date while the program blocks. A
  // non-blocking pump comes first, then a wait of about one 55 ms tick.
  while (key_queue.empty()) {
    b.present();
    b.pump(0);
    if (key_queue.empty()) b.pump(55);
  }
  std::uint16_t code = key_queue.front();
  key_queue.pop_front();
  return code;
}

// ---- mouse driver ------------------------------------------------------

void deliver_mouse_move(int col, int row) {
  ++arrivals;
  mouse_model& m = the_mouse();
  m.col = col;
  m.row = row;
}

void deliver_mouse_button(int button, bool down, int col, int row) {
  mouse_model& m = the_mouse();
  // Every button report also moves the pointer and counts as an arrival, even for a button number
  // outside 0 and 1, which changes nothing else.
  deliver_mouse_move(col, row);
  if (button < 0 || button > 1) return;
  const int bit = 1 << button;
  if (down) {
    m.buttons |= bit;
  } else {
    m.buttons &= ~bit;
    ++m.releases[button].count;
    m.releases[button].col = col;
    m.releases[button].row = row;
  }
}

void deliver_mouse_wheel(int notches) { the_mouse().wheel += notches; }

int mouse_wheel() {
  mouse_model& m = the_mouse();
  const int notches = m.wheel;
  m.wheel = 0;
  return notches;
}

std::uint16_t mouse_reset() {
  mouse_model& m = the_mouse();
  m = mouse_model{};
  m.present = active_backend().mouse_available();
  return m.present ? 0xFFFF : 0;
}

void mouse_show() {
  mouse_model& m = the_mouse();
  // The hide level never rises above 0, so extra show calls cannot cancel a later hide.
  if (m.hide_level < 0) ++m.hide_level;
}

void mouse_hide() {
  mouse_model& m = the_mouse();
  --m.hide_level;
}

mouse_status mouse_state() {
  const mouse_model& m = the_mouse();
  // Cells are 1-based, driver units 0-based with 8 per cell: column 3 gives x 16.
  return {m.buttons, (m.col - 1) * 8, (m.row - 1) * 8};
}

int mouse_releases(int button, int* x, int* y) {
  mouse_model& m = the_mouse();
  if (button < 0 || button > 1) return 0;
  auto& r = m.releases[button];
  const int count = r.count;
  // Reading clears the count but keeps the last position.
  r.count = 0;
  if (x) *x = (r.col - 1) * 8;
  if (y) *y = (r.row - 1) * 8;
  return count;
}

// The terminal back end draws the pointer as this software text cursor; a
// hardware cursor (type 1) has no meaning on a terminal.
void mouse_text_cursor(int type, std::uint16_t screen_mask, std::uint16_t cursor_mask) {
  if (type != 0) return;
  mouse_model& m = the_mouse();
  m.screen_mask = screen_mask;
  m.cursor_mask = cursor_mask;
}
// A terminal reports cells, not mickeys, and has no driver to switch on.
void mouse_double_speed(int) {}
void mouse_enable() {}

// ---- timer and idling -------------------------------------------------

std::uint32_t ticks() { return active_backend().ticks(); }

void yield() {
  backend& b = active_backend();
  b.present();
  b.pump(55);
}

void break_arm() {
  break_flag = 0;
  // sa_flags stays zero (no SA_RESTART), so a blocking call interrupted by SIGINT may fail with
  // EINTR.
  struct sigaction sa {};
  sa.sa_handler = on_break;
  sigemptyset(&sa.sa_mask);
  // The previous handler is kept so break_disarm can put it back.
  sigaction(SIGINT, &sa, &saved_sigint);
  break_armed = true;
}

bool break_pressed() { return break_flag != 0; }

void break_disarm() {
  // A disarm without an arm does nothing; the flag itself is cleared only by break_arm.
  if (!break_armed) return;
  sigaction(SIGINT, &saved_sigint, nullptr);
  break_armed = false;
}

std::time_t now() { return active_backend().now(); }

void release_screen() { active_backend().release(); }

}  // namespace plat
