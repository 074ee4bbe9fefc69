// Text values the file keeps only in part: a blank ends a word, a tab ends
// a line, and blanks at the ends of a line or of a command are dropped.
#include "config/refuse/refusals.h"

namespace {

// Codes 1 to 32 separate words when the file is read.
bool is_blank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string one_word_refusal(const char* text) {
  for (const char* p = text; *p; ++p)
    if (is_blank(*p)) return "This value is one word in the file: it cannot hold a blank.";
  return {};
}

std::string phrase_refusal(const char* text) {
  std::size_t n = 0;
  for (; text[n]; ++n)
    if (text[n] == '\t') return "This value cannot hold a tab: the file ends the line there.";
  if (n > 0 && (is_blank(text[0]) || is_blank(text[n - 1])))
    return "The file keeps no blank at the start or end of this value.";
  return {};
}
