#include "platform/charset.h"

#include <strings.h>

#include <cwchar>

#include "platform/cp437.h"

namespace plat {

namespace {

// ASCII stand-ins, by range of code page 437.
constexpr char low_ascii[] = " oo******oo*****><|!PS-|^v><L-^v";                   // 0x00-0x1F
constexpr char accented_ascii[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--//!<>";  // 0x80-0xAF
constexpr char greek_and_maths_ascii[] = "aBGpSsutFOOd8fen=+><()/~o..vn2# ";              // 0xE0-0xFF
// The box drawing characters 0xB3-0xDA as the VT100 line-drawing letters
// of their shape; double lines become single ones, which is all the set has.
constexpr char box_acs[] = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
static_assert(sizeof low_ascii == 33 && sizeof accented_ascii == 49 && sizeof greek_and_maths_ascii == 33);
static_assert(sizeof box_acs == 41);

// The line-drawing letters to try for a character, best first; none for
// characters the set cannot draw.
const char* acs_letters(std::uint8_t code) {
  static char box[2] = {};
  if (code >= 0xB3 && code <= 0xDA) {
    box[0] = box_acs[code - 0xB3];
    return box;
  }
  switch (code) {
    case 0xB0: return "ah";  // light shade: the checkerboard, else the board of squares
    case 0xB1: case 0xB2: return "a";
    case 0xDB: case 0xFE: return "0";  // full block, the close box's square
    case 0x1E: case 0x18: return "-";  // arrows up
    case 0x1F: case 0x19: return ".";  // arrows down
    case 0x10: case 0x1A: return "+";  // arrows right
    case 0x11: case 0x1B: return ",";  // arrows left
    case 0x04: return "`";             // diamond
    case 0x07: case 0xF9: case 0xFA: return "~";  // bullets
    case 0xF8: return "f";             // degree
    case 0xF1: return "g";             // plus or minus
    case 0xF3: return "y";             // less or equal
    case 0xF2: return "z";             // greater or equal
    case 0xE3: return "{";             // pi
    case 0x9C: return "}";             // pound
    default: return "";
  }
}

// What the terminal sends for a VT100 line-drawing letter; 0 when its acsc
// has none that is plain ASCII.
char acs_of(std::string_view acsc, char letter) {
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto sent = static_cast<unsigned char>(acsc[i + 1]);
    if (acsc[i] == letter && sent > 0x20 && sent < 0x7F) return static_cast<char>(sent);
  }
  return 0;
}

glyph one_byte(char c, bool acs = false) {
  glyph g;
  g.bytes[0] = c;
  g.size = 1;
  g.acs = acs;
  return g;
}

glyph utf8_glyph(std::uint8_t code) {
  std::string s;
  append_utf8(s, code);
  glyph g;
  for (char c : s) g.bytes[g.size++] = c;
  return g;
}

// Bytes a code page 437 terminal is sent as they are. Control bytes would
// act, not show; so would 0x80-0x9F on a Linux console with a code page 437
// font, which takes them as C1 controls (0x9B starts a control sequence), so
// those accented letters go out as their ASCII stand-ins everywhere.
bool sent_as_cp437(std::uint8_t c) { return (c >= 0x20 && c < 0x7F) || c >= 0xA0; }

glyph acs_glyph(std::uint8_t code, std::string_view acsc) {
  for (const char* letter = acs_letters(code); *letter; ++letter)
    if (const char sent = acs_of(acsc, *letter)) return one_byte(sent, true);
  return one_byte(ascii_fallback(code));
}

}  // namespace

char ascii_fallback(std::uint8_t code) {
  if (code < 0x20) return low_ascii[code];
  if (code < 0x7F) return static_cast<char>(code);
  if (code == 0x7F) return '^';
  if (code < 0xB0) return accented_ascii[code - 0x80];
  if (code == 0xB3 || code == 0xBA) return '|';
  if (code == 0xC4 || code == 0xCD) return '-';
  if (code >= 0xB3 && code <= 0xDA) return '+';
  if (code < 0xE0) return '#';  // shades and blocks
  return greek_and_maths_ascii[code - 0xE0];
}

namespace {

// Every name KELPSET_CHARSET takes (in any case), each set's own name first.
struct charset_naming {
  charset set;
  const char* name;
};
constexpr charset_naming charset_names[] = {
    {charset::utf8, "utf8"}, {charset::utf8, "utf-8"}, {charset::cp437, "cp437"},
    {charset::acs, "acs"},   {charset::ascii, "ascii"},
};

}  // namespace

charset choose_charset(const char* setting, bool utf8_locale, bool terminal_has_acs) {
  for (const charset_naming& n : charset_names) {
    if (setting == nullptr || strcasecmp(setting, n.name) != 0) continue;
    return n.set == charset::acs && !terminal_has_acs ? charset::ascii : n.set;
  }
  if (utf8_locale) return charset::utf8;
  return terminal_has_acs ? charset::acs : charset::ascii;
}

const char* charset_name(charset cs) {
  for (const charset_naming& n : charset_names)
    if (n.set == cs) return n.name;
  return "";
}

glyph_set::glyph_set(charset cs, std::string_view acsc) : set_(cs) {
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    const bool ascii = c >= 0x20 && c < 0x7F;
    switch (cs) {
      case charset::utf8: glyphs_[c] = utf8_glyph(c); break;
      case charset::cp437: glyphs_[c] = one_byte(sent_as_cp437(c) ? static_cast<char>(c) : ascii_fallback(c)); break;
      case charset::acs: glyphs_[c] = ascii ? one_byte(static_cast<char>(c)) : acs_glyph(c, acsc); break;
      case charset::ascii: glyphs_[c] = one_byte(ascii_fallback(c)); break;
    }
  }
}

byte_charset cp437_input() {
  byte_charset table{};
  for (int i = 0; i < 128; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(0x80 + i);
  return table;
}

byte_charset locale_input() {
  byte_charset table{};
  for (int i = 0; i < 128; ++i) {
    const char byte = static_cast<char>(0x80 + i);
    std::mbstate_t state{};
    wchar_t wc = 0;
    const std::size_t used = std::mbrtowc(&wc, &byte, 1, &state);
    table[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(used == 1 ? cp437_from_unicode(static_cast<char32_t>(wc)) : -1);
  }
  return table;
}

void glyph_set::append_plain(std::string& out, std::uint8_t code) const {
  const glyph& g = glyphs_[code];
  if (g.acs) out += ascii_fallback(code);
  else out += g.text();
}

}  // namespace plat
