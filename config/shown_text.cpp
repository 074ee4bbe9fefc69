// Printable text in the locale, and code page 437 as UTF-8.
#include "config/shown_text.h"

#include <cwchar>
#include <cwctype>

#include "platform/cp437.h"

namespace {

// Bytes below 32 and DEL take the caret form, the byte XOR 0x40: a tab, 9, gives 0x49, so ^I, and
// 127 gives 0x3F, so ^?. Every other byte goes out as \x and two hex digits, high nibble first:
// 0xE9 gives \xE9.
void append_escape(std::string& out, unsigned char byte) {
  if (byte < 32 || byte == 127) {
    out += '^';
    out += static_cast<char>(byte ^ 0x40);  // ^@ to ^_, and ^? for DEL
    return;
  }
  static const char hex[] = "0123456789ABCDEF";
  out += "\\x";
  out += hex[byte >> 4];
  out += hex[byte & 15];
}

// The length of the printable character of the locale at text, or 0.
std::size_t printable_character(std::string_view text) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t n = std::mbrtowc(&wide, text.data(), text.size(), &state);
  // A result of 0 is a NUL, -1 a byte that starts no character, and -2 a sequence cut off at the
  // end of the text. All three count as not printable, so the caller escapes one byte and tries
  // again at the next.
  if (n == 0 || n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) return 0;
  return std::iswprint(static_cast<wint_t>(wide)) ? n : 0;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte >= 32 && byte < 127) {
      out += text[i++];
      continue;
    }
    // Only bytes above 127 are tried as characters of the locale. Bytes below 32 and DEL go
    // straight to the escape.
    const std::size_t n = byte > 127 ? printable_character(text.substr(i)) : 0;
    if (n == 0) {
      append_escape(out, byte);
      ++i;
      continue;
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string utf8_from_cp437(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 128)
      out += c;
    else
      plat::append_utf8(out, byte);
  }
  return out;
}
