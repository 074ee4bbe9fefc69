// Code page 437, the PC's character set, as Unicode: what each screen
// character looks like, and which byte a typed character stands for.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// The glyph of a character byte; 0 shows as a blank.
char32_t cp437_glyph(std::uint8_t code);
// The byte whose glyph is this character, or -1 when code page 437 has none.
// ASCII maps to itself.
int cp437_from_unicode(char32_t ch);
// Appends the glyph of a character byte as UTF-8.
void append_utf8(std::string& out, std::uint8_t code);

}  // namespace plat
