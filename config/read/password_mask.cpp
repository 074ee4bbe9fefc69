#include "config/read/password_mask.h"

#include <cstring>

#include "config/config_internal.h"

namespace {

constexpr const char* password_keywords[] = {"PKTPWD", "AREAFIX", "ECHOLIST"};

bool is_word_byte(char c) { return static_cast<unsigned char>(c) > ' '; }
bool is_alnum(char c) { return (c >= '0' && c <= '9') || (ascii_upper(c) >= 'A' && ascii_upper(c) <= 'Z'); }

struct keyword_at {
  std::size_t at = std::string_view::npos, length = 0;
};

// The first of the keywords anywhere in the line, case ignored.
keyword_at first_keyword(std::string_view line) {
  keyword_at found;
  for (const char* keyword : password_keywords) {
    const std::size_t n = std::strlen(keyword);
    for (std::size_t i = 0; i + n <= line.size() && i < found.at; ++i)
      if (same_text_n(line.data() + i, keyword, n)) {
        found = {i, n};
        break;
      }
  }
  return found;
}

// An address as the line lists one: parts of digits (a sign allowed) or ALL
// joined by ':', '/' and '.', with a ':' or a '/'. A lone number is not one:
// it may be a password.
bool is_address(std::string_view word) {
  bool joined = false, digits = false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (c == ':' || c == '/') {
      joined = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == 'A' || c == 'a') {
      if (i + 3 > word.size() || !same_text_n(word.data() + i, "ALL", 3)) return false;
      digits = true;
      i += 2;
    } else if (c != '.' && c != '-' && c != '+') {
      return false;
    }
  }
  return joined && digits;
}

// A keyword of the file, or a comment's ';' and one.
bool is_file_keyword(std::string_view word) {
  while (!word.empty() && word.front() == ';') word.remove_prefix(1);
  if (word.empty()) return true;
  if (word.size() > 25) return false;
  char name[26];
  for (std::size_t i = 0; i < word.size(); ++i) name[i] = ascii_upper(word[i]);
  name[word.size()] = '\0';
  return writer_rank(name) >= 0;
}

bool is_exactly(std::string_view word, const char* keyword) {
  return word.size() == std::strlen(keyword) && same_text_n(word.data(), keyword, word.size());
}

bool is_shown_word_before(std::string_view word) { return is_file_keyword(word) || is_address(word); }

}  // namespace

bool may_hold_password(std::string_view line) { return first_keyword(line).at != std::string_view::npos; }

std::vector<text_span> password_spans(std::string_view line) {
  const keyword_at keyword = first_keyword(line);
  if (keyword.at == std::string_view::npos) return {};
  std::vector<text_span> spans;
  std::size_t word_start = keyword.at;
  while (word_start > 0 && is_word_byte(line[word_start - 1])) --word_start;
  // The words before the keyword's own.
  for (std::size_t i = 0; i < word_start;) {
    if (!is_word_byte(line[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < word_start && is_word_byte(line[end])) ++end;
    if (!is_shown_word_before(line.substr(i, end - i))) spans.push_back({i, end});
    i = end;
  }
  // Letters or digits in front of the keyword make the word another one, which may be a password.
  for (std::size_t i = word_start; i < keyword.at; ++i)
    if (is_alnum(line[i])) {
      spans.push_back({word_start, line.size()});
      return spans;
    }
  std::size_t at = keyword.at + keyword.length;
  if (at < line.size() && is_word_byte(line[at])) {  // the keyword's word goes on: PKTPWD:1:1/1:PW
    spans.push_back({at, line.size()});
    return spans;
  }
  // By place, whatever the words look like: PKTPWD and AREAFIX show their
  // address, ECHOLIST its FORWARD or HUB and the hub; everything after is
  // hidden. A word in such a place that is not what belongs there may be a
  // password typed too early, and is hidden with the rest.
  const bool echolist = same_text_n(line.data() + keyword.at, "ECHOLIST", keyword.length);
  const std::size_t shown_words = echolist ? 2 : 1;
  for (std::size_t n = 0; at < line.size(); ++n) {
    while (at < line.size() && !is_word_byte(line[at])) ++at;
    if (at == line.size()) break;
    std::size_t end = at;
    while (end < line.size() && is_word_byte(line[end])) ++end;
    const std::string_view word = line.substr(at, end - at);
    const bool form_word = echolist && n == 0;
    const bool belongs = n < shown_words &&
                         (form_word ? (is_exactly(word, "FORWARD") || is_exactly(word, "HUB")) : is_address(word));
    if (!belongs) {
      spans.push_back({at, line.size()});
      break;
    }
    at = end;
  }
  return spans;
}

bool meets_password(const std::vector<text_span>& spans, std::size_t begin, std::size_t end) {
  for (const text_span& s : spans)
    if (begin < s.end && s.begin < end) return true;
  return false;
}

std::string with_passwords_masked(std::string_view line, const char* mask) {
  std::string out;
  std::size_t at = 0;
  for (const text_span& s : password_spans(line)) {
    out.append(line.substr(at, s.begin - at)).append(mask);
    at = s.end;
  }
  out.append(line.substr(at));
  return out;
}
