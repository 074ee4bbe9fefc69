// The character set the terminal speaks, and how each screen character (a
// code page 437 byte) goes out in it: UTF-8, the code page 437 byte itself
// (BBS terminal programs), the terminal's line-drawing set beside ASCII, or
// plain ASCII. In the last two no byte above 127 is ever sent.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

enum class charset { utf8, cp437, acs, ascii };

// KELPSET_CHARSET ("cp437", "utf8", "acs", "ascii", any case) wins; else a
// UTF-8 locale gets UTF-8, a terminal with a line-drawing set gets it, and
// any other plain ASCII. An unknown setting counts as none; acs on a
// terminal without the set is ASCII.
charset choose_charset(const char* setting, bool utf8_locale, bool terminal_has_acs);
const char* charset_name(charset cs);

// How one screen character is sent: its bytes, and whether they are in the
// terminal's line-drawing set (between smacs and rmacs).
struct glyph {
  char bytes[4] = {};
  std::uint8_t size = 0;
  bool acs = false;
  std::string_view text() const { return {bytes, size}; }
};

class glyph_set {
 public:
  // `acsc` is the terminal's acsc string: pairs of a VT100 line-drawing
  // character and what the terminal sends for it.
  explicit glyph_set(charset cs = charset::utf8, std::string_view acsc = {});
  charset set() const { return set_; }
  const glyph& operator[](std::uint8_t code) const { return glyphs_[code]; }
  // One byte, as the terminal repeats a single character with rep: ASCII,
  // or any code page 437 byte on a code page 437 terminal.
  bool single_byte(std::uint8_t code) const { return glyphs_[code].size == 1 && !glyphs_[code].acs; }
  // The character as text outside a frame (no line-drawing mode).
  void append_plain(std::string& out, std::uint8_t code) const;

 private:
  charset set_;
  std::array<glyph, 256> glyphs_;
};

// Typed characters in a character set of one byte a character: for each
// byte 0x80-0xFF, the code page 437 byte it stands for, or -1 for none.
using byte_charset = std::array<std::int16_t, 128>;
// A code page 437 terminal sends the bytes themselves.
byte_charset cp437_input();
// Any other terminal that is not UTF-8 sends its locale's characters (the
// current LC_CTYPE, Latin-1 for instance).
byte_charset locale_input();

// The ASCII character closest to a screen character: box lines as + - |,
// shades and blocks as #, arrows as ^ v < >, accented letters without their
// accents.
char ascii_fallback(std::uint8_t code);

}  // namespace plat
