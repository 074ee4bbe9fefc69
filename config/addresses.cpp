// FidoNet addresses in text form (zone:net/node.point, any part may be ALL)
// and the word cutting the reader uses throughout.
#include <cstdio>
#include <cstring>
#include <string>

#include "config/config.h"
#include "config/config_internal.h"

namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Digits after optional white space and sign, wrapping modulo 2^32.
std::uint32_t read_number(const char* text) {
  while (is_space(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = (*text++ == '-');
  std::uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10u + static_cast<std::uint32_t>(*text - '0');
  return negative ? 0u - value : value;
}

// A part given as ALL (only the three letters are compared), else a number.
std::uint16_t read_part(const char* text) { return same_text_n(text, "ALL", 3) ? ADDR_ALL : read_number16(text); }

}  // namespace

std::uint16_t read_number16(const char* text) { return static_cast<std::uint16_t>(read_number(text)); }
std::uint32_t read_number32(const char* text) { return read_number(text); }

char* cut_at_blank(char* text) {
  char* p = text;
  while (static_cast<unsigned char>(*p) > ' ') ++p;
  *p = '\0';
  return text;
}

fido_addr parse_addr(const char* text) {
  char word[51];
  std::strncpy(word, text, 50);
  word[50] = '\0';
  cut_at_blank(word);

  if (same_text(word, "ALL")) return {ADDR_ALL, ADDR_ALL, ADDR_ALL, ADDR_ALL};

  fido_addr a{0, 0, 0, 0};
  if (const char* colon = std::strchr(word, ':')) {
    a.zone = same_text_n(word, "ALL:", 4) ? ADDR_ALL : read_number16(word);
    a.net = read_part(colon + 1);
  } else {
    a.zone = 1;
    a.net = read_number16(word);
  }
  if (a.zone == 0) a.zone = 1;

  if (const char* slash = std::strchr(word, '/')) {
    a.node = read_part(slash + 1);
  } else {
    // "5" is net 5 node 5; "1:5" is net 5 node 1: the leading number serves twice.
    if (a.net == 0) a.net = 1;
    a.node = read_number16(word);
  }
  if (const char* dot = std::strchr(word, '.')) a.point = read_part(dot + 1);
  return a;
}

namespace {

// Appends a number in decimal; returns the new end. (snprintf is the cost
// of a save with many nodes.)
char* put_number(char* p, unsigned value) {
  char digits[8];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *p++ = digits[--n];
  return p;
}

char* put_text(char* p, const char* text) {
  while (*text) *p++ = *text++;
  return p;
}

}  // namespace

const char* format_addr(const fido_addr& addr) {
  static char text[32];
  char* p = text;
  if (addr.zone == ADDR_ALL) {
    p = put_text(p, "ALL");
  } else {
    p = put_number(p, addr.zone);
    *p++ = ':';
    if (addr.net == ADDR_ALL) {
      p = put_text(p, "ALL");
    } else {
      p = put_number(p, addr.net);
      *p++ = '/';
      if (addr.node == ADDR_ALL) {
        p = put_text(p, "ALL");
      } else {
        p = put_number(p, addr.node);
        if (addr.point == ADDR_ALL) {
          p = put_text(p, ".ALL");
        } else if (addr.point != 0) {
          *p++ = '.';
          p = put_number(p, addr.point);
        }
      }
    }
  }
  *p = '\0';
  return text;
}

namespace {

// Whether the short text form reads back as the same address: it stops at
// the first ALL, so the parts below an ALL are lost unless they are what
// reading the short form gives (1:ALL reads as net ALL, node 1, point 0).
bool short_form_kept(const fido_addr& a) {
  if (a.zone == ADDR_ALL) return a.net == ADDR_ALL && a.node == ADDR_ALL && a.point == ADDR_ALL;
  if (a.net == ADDR_ALL) return a.node == a.zone && a.point == 0;
  if (a.node == ADDR_ALL) return a.point == 0;
  return true;
}

}  // namespace

const char* written_addr(const fido_addr& a) {
  if (short_form_kept(a)) return format_addr(a);
  static char text[32];
  auto part = [](std::uint16_t v) { return v == ADDR_ALL ? std::string("ALL") : std::to_string(v); };
  std::string t = part(a.zone) + ":" + part(a.net) + "/" + part(a.node);
  if (a.point != 0) {
    t += '.';
    t += part(a.point);
  }
  std::snprintf(text, sizeof text, "%s", t.c_str());
  return text;
}

