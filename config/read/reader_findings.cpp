// The reader's notes for `kelpset --check`, and the report made of them.
#include "config/read/reader_findings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

#include "config/config_internal.h"
#include "config/read/reader_words.h"

std::vector<cfg_finding>* cfg_findings;
std::size_t reading_line;

namespace {

// The line each single-value keyword was last set on.
std::map<std::string, std::size_t> set_on_line;

// The piece the reader is on: where it starts in its line, and whether the
// line may hold a password.
struct piece_read {
  const std::string* line = nullptr;
  std::size_t pos = 0;
  const char* piece = nullptr;
  bool secret = false;
  std::vector<text_span> spans;  // of the whole line
};
piece_read reading;

// The number, from 1, of the word at offset of line (the word it is in).
std::size_t word_number(const std::string& line, std::size_t offset) {
  std::size_t words = 0;
  for (std::size_t i = 0; i <= offset && i < line.size(); ++i)
    if (is_word_char(line[i]) && (i == 0 || !is_word_char(line[i - 1]))) ++words;
  return words;
}

// Where a text within the reader's piece stands in its line; npos when it is not in it.
std::size_t offset_in_line(const char* text) {
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(text), from = reinterpret_cast<std::uintptr_t>(reading.piece);
  if (!reading.line || at < from || at - from > reading.line->size() - reading.pos) return std::string::npos;
  return reading.pos + (at - from);
}

// Whether n characters at text may be quoted: on a line that may hold a
// password, only what lies outside every place a password may be.
bool may_quote(const char* text, std::size_t n) {
  if (!reading.secret) return true;
  const std::size_t at = offset_in_line(text);
  return at != std::string::npos && !meets_password(reading.spans, at, at + std::max<std::size_t>(n, 1));
}

// "word N" of the reader's line for a text within its piece.
std::string word_of_line(const char* text) {
  const std::size_t at = offset_in_line(text);
  if (at == std::string::npos) return "a word";
  return "word " + std::to_string(word_number(*reading.line, at));
}

void note_va(std::size_t line, finding_kind kind, const char* format, va_list ap) {
  char text[400];
  std::vsnprintf(text, sizeof text, format, ap);
  cfg_findings->push_back({line, kind, text});
}

}  // namespace

int quoted_length(const char* word) { return static_cast<int>(std::min<std::size_t>(word_length(word), 60)); }

void note_piece(const std::string& line, std::size_t pos, const char* piece) {
  if (!cfg_findings) return;
  if (pos == 0) {
    reading.spans = password_spans(line);
    reading.secret = may_hold_password(line);
  }
  reading.line = &line;
  reading.pos = pos;
  reading.piece = piece;
}

bool piece_may_hold_password() { return reading.secret; }

void note_tail(const char* keyword, const char* text) {
  if (!cfg_findings) return;
  std::string what;
  if (!keyword)
    what = "an unknown keyword";
  else if (reading.secret)
    what = std::string("a ") + keyword + " line";
  else
    what = std::string(text, strnlen(text, 60));
  note_finding(keyword ? finding_kind::changed : finding_kind::unknown, "the text past %zu characters is read as %s",
               reading.pos, what.c_str());
}

std::string quoted(const char* text, std::size_t n) {
  if (!may_quote(text, std::min<std::size_t>(n, 60))) return word_of_line(text);
  std::string out(1, '"');
  out.append(text, strnlen(text, std::min<std::size_t>(n, 60)));
  out += '"';
  return out;
}

std::string quoted_word(const char* word) { return quoted(word, word_length(word)); }

std::string shown_word(const char* word) {
  if (!may_quote(word, std::min<std::size_t>(word_length(word), 60))) return word_of_line(word);
  return std::string(word, std::min<std::size_t>(word_length(word), 60));
}

bool paths_shown_upper_cased = true;

std::string shown_path(std::string_view path) {
  std::string upper(path);
  if (paths_shown_upper_cased)
    for (char& c : upper) c = ascii_upper(c);
  return printable(upper);
}

void note_finding(finding_kind kind, const char* format, ...) {
  if (!cfg_findings) return;
  va_list ap;
  va_start(ap, format);
  note_va(reading_line, kind, format, ap);
  va_end(ap);
}

void note_finding_at(std::size_t line, finding_kind kind, const char* format, ...) {
  if (!cfg_findings) return;
  va_list ap;
  va_start(ap, format);
  note_va(line, kind, format, ap);
  va_end(ap);
}

void note_extra_words(const char* keyword, const char* rest) {
  if (!cfg_findings || *rest == '\0') return;
  if (reading.secret)
    note_finding(finding_kind::ignored, "%s: the text from %s on is ignored", keyword, word_of_line(rest).c_str());
  else
    note_finding(finding_kind::ignored, "%s: %s is ignored", keyword, quoted(rest, std::strlen(rest)).c_str());
}

void note_cut(const char* what, const char* word, std::size_t max) {
  if (cfg_findings && word_length(word) > max)
    note_finding(finding_kind::cut, "%s %s is cut to %zu characters", what, quoted_word(word).c_str(), max);
}

// Digits (after an optional +) that make exactly value, leading zeros allowed.
static bool reads_as_written(const char* word, std::uint64_t value) {
  const char* p = word;
  if (*p == '+') ++p;
  const std::size_t n = word_length(p);
  if (n == 0 || n > 19) return false;
  std::uint64_t written = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    written = written * 10 + static_cast<unsigned>(p[i] - '0');
  }
  return written == value;
}

void note_number(const char* keyword, const char* word, std::uint64_t value) {
  if (!cfg_findings || reads_as_written(word, value)) return;
  const std::string kept = std::to_string(value);
  if (*word == '\0')
    note_finding(finding_kind::changed, "%s without a number is read as 0", keyword);
  else
    note_finding(finding_kind::changed, "%s %s is read as %s", keyword, quoted_word(word).c_str(), kept.c_str());
}

void note_address(const char* word) {
  if (!cfg_findings) return;
  const char* written = written_addr(parse_addr(word));
  const std::size_t n = word_length(word);
  if (n == std::strlen(written) && same_text_n(word, written, n)) return;
  note_finding(finding_kind::merged, "address %s is read as %s", quoted_word(word).c_str(), written);
}

void start_findings(std::vector<cfg_finding>* findings) {
  cfg_findings = findings;
  set_on_line.clear();
  reading = {};
}

void note_repeated(const std::string& setting) {
  if (!cfg_findings) return;
  auto [it, first] = set_on_line.try_emplace(setting, reading_line);
  if (!first) {
    note_finding_at(it->second, finding_kind::lost, "%s is set again on line %zu, which wins", setting.c_str(),
                    reading_line);
    it->second = reading_line;
  }
}
