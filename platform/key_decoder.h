// What a terminal's input bytes mean: keys as BIOS codes, mouse reports, and
// the two control keys the terminal back end answers itself. A pure function
// of the bytes, so that every sequence can be tested without a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/charset.h"

namespace plat {

struct input_event {
  enum kind {
    key,      // code: the BIOS code
    mouse,    // button 0 left, 1 right, -1 a release of whichever is down; col, row from 1
    motion,   // the pointer moved to col, row (a button held)
    wheel,    // the wheel turned one notch: down (towards the user) or up
    suspend,  // Ctrl-Z
    repaint,  // Ctrl-L
  };
  kind what = key;
  std::uint16_t code = 0;
  int button = 0;
  bool down = false;
  int col = 1, row = 1;
  bool operator==(const input_event&) const = default;
};

// A key string from the terminal description (terminfo) and its BIOS code;
// matched before the sequences every terminal family sends.
struct key_string {
  std::string bytes;
  std::uint16_t code;
};

struct decoded_input {
  std::vector<input_event> events;
  std::size_t used = 0;  // bytes taken; the rest is the start of a sequence still arriving
};

// Decodes one read of terminal input (with what was left of the read before
// it). `complete` says no more bytes will come for what is here (the escape
// delay passed): an unfinished sequence is then taken as Esc and what
// follows it. ESC and a printable character other than '[' and 'O' together
// are one Alt key: character 0 and the PC's Alt scan code; ESC and a control
// character (Enter, Tab, Backspace) are Esc and then that key.
// Characters above ASCII are UTF-8, or with `single_bytes` one byte each in
// that character set.
decoded_input decode_input(std::string_view bytes, bool complete, const std::vector<key_string>& extra = {},
                           const byte_charset* single_bytes = nullptr);

}  // namespace plat
