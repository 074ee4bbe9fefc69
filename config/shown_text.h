// Text from the file or the command line as kelpset prints it: on a
// terminal in the user's locale, and in JSON as Unicode.
#pragma once

#include <string>
#include <string_view>

// Text as the terminal shows it in the current locale (LC_CTYPE): its own
// characters as they are (café in a UTF-8 locale), control characters as
// ^I, ^M, ^[, ^? and the like, and every byte that forms no printable
// character of the locale as \xHH. Every message, listing and report goes
// through it, so no byte of a file or an argument reaches the terminal raw.
std::string printable(std::string_view text);

// The file's bytes read as code page 437, the PC's character set, in UTF-8:
// ASCII as it is (control characters too, for JSON to escape), the bytes
// from 128 up as the PC's characters (0x82 is é, 0xB3 │). Never fails.
std::string utf8_from_cp437(std::string_view bytes);
