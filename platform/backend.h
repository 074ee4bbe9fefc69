// What a back end supplies behind the free functions of platform.h, and the
// state those functions share: the screen model, the key queue and the mouse.
#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <vector>

namespace plat {

// The screen as the program sees it. Back ends show it; nothing else of the
// program sees the terminal.
struct screen_model {
  int rows = 25;
  std::vector<std::uint8_t> cells;  // character, attribute; row by row, 80 per row
  int cx = 1, cy = 1;               // cursor, 1-based
  std::uint8_t attr = 7;
  int cursor_shape = 2;

  void resize(int new_rows);
  std::uint8_t* cell(int col, int row) { return &cells[((row - 1) * 80 + (col - 1)) * 2]; }
  const std::uint8_t* cell(int col, int row) const { return &cells[((row - 1) * 80 + (col - 1)) * 2]; }
};

// The mouse driver's state, fed by the back end's events.
struct mouse_model {
  bool present = false;
  int hide_level = -1;  // the pointer shows while this is 0
  int buttons = 0;      // bit 0 left, bit 1 right
  int col = 1, row = 1; // pointer cell, 1-based
  // The software text cursor: the cell under the pointer (character and
  // attribute bytes as one word) is ANDed with the screen mask and XORed
  // with the cursor mask.
  std::uint16_t screen_mask = 0x77FF;
  std::uint16_t cursor_mask = 0x7700;
  struct release_info {
    int count = 0;
    int col = 1, row = 1;
  } releases[2];
  int wheel = 0;  // notches turned and not yet asked for: positive towards the user
};

class backend {
 public:
  virtual ~backend() = default;
  virtual int rows() const = 0;
  virtual int video_mode() const = 0;
  virtual bool mouse_available() const = 0;
  // Turn waiting input into deliver_* calls. timeout_ms 0 only looks; a
  // positive timeout may sleep that long or until input arrives.
  virtual void pump(int timeout_ms) = 0;
  virtual void present() = 0;  // show what changed in the model
  virtual void bell() = 0;
  virtual std::uint32_t ticks() = 0;
  virtual std::time_t now() = 0;
  virtual void release() = 0;  // the library gave the screen back
};

// The active back end. Without one installed, the terminal back end starts.
backend& active_backend();
void install_backend(backend* b);  // nullptr uninstalls
backend* start_terminal_backend();  // terminal.cpp

screen_model& the_screen();
mouse_model& the_mouse();

// Input from a back end.
void deliver_key(std::uint16_t code);
void deliver_mouse_move(int col, int row);
void deliver_mouse_button(int button, bool down, int col, int row);
void deliver_mouse_wheel(int notches);
// Forget the screen, queued keys and mouse state (a back end being replaced).
void reset_devices();

}  // namespace plat
