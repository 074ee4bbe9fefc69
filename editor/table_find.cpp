// The Find box of the table lists and what it looks for.
#include "editor/table_find.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "vuko/vuko.h"

namespace {

constexpr int find_length = 40;
constexpr const char* find_help =
    "\2 Find \2\r\n\r\nType a part of the item you are looking for, in capitals or not, and press\r\n"
    "ENTER: the bar goes to the next item that holds it, going round to the\r\n"
    "top of the list after the last item.  Press / (or F7) and ENTER again for\r\n"
    "the next one.\r\n";

std::string last_text;

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

bool ask_find_text() {
  char text[find_length + 1];
  // snprintf cuts the previous text to find_length (40) characters, so the box opens holding at
  // most that much of it.
  std::snprintf(text, sizeof text, "%s", last_text.c_str());
  // help_text is swapped for the Find help only while the box is open and put back whatever the
  // result.
  const char* help_before = help_text;
  help_text = find_help;
  const std::int16_t result = vuko_input(CENTRED_SAVED, 0, 0, "Find", text, find_length, INPUT_EDIT);
  help_text = help_before;
  // A cancelled box leaves last_text as it was, so the next Find offers the same text.
  if (result < 1) return false;
  last_text = text;
  return !last_text.empty();
}

const std::string& last_find_text() { return last_text; }

bool holds_ignoring_case(const char* text, const std::string& wanted) {
  const std::size_t n = std::strlen(text), m = wanted.size();
  // The bound i + m <= n never underflows; an empty `wanted` matches at i = 0, and "Fido Net"
  // holds "net" at i = 5.
  for (std::size_t i = 0; i + m <= n; ++i) {
    std::size_t j = 0;
    while (j < m && lower(text[i + j]) == lower(wanted[j])) ++j;
    if (j == m) return true;
  }
  return false;
}

void say_not_found() {
  const std::string message = "Not found: " + last_text;
  vuko_msg(message.c_str());
}
