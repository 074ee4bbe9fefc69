// The reader's notes for `kelpset --check`, and the report made of them.
#include "config/reader_findings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

#include "config/config_internal.h"
#include "config/reader_words.h"

// Null unless start_findings handed over a vector; every note function returns at once while it is
// null.
std::vector<cfg_finding>* cfg_findings;
// The line that note_finding files its notes on.
std::size_t reading_line;

namespace {

// The line each single-value keyword was last set on.
std::map<std::string, std::size_t> set_on_line;

void note_va(std::size_t line, finding_kind kind, const char* format, va_list ap) {
  char text[400];
  // vsnprintf cuts the note to 399 characters.
  std::vsnprintf(text, sizeof text, format, ap);
  cfg_findings->push_back({line, kind, text});
}

}  // namespace

// At most 60 characters of a word are quoted, used as the %.*s precision.
int quoted_length(const char* word) { return static_cast<int>(std::min<std::size_t>(word_length(word), 60)); }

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
  if (cfg_findings && *rest != '\0') note_finding(finding_kind::ignored, "%s: \"%.60s\" is ignored", keyword, rest);
}

void note_cut(const char* what, const char* word, std::size_t max) {
  if (cfg_findings && word_length(word) > max)
    note_finding(finding_kind::cut, "%s \"%.*s\" is cut to %zu characters", what, quoted_length(word), word, max);
}

// Digits (after an optional +) that make exactly value, leading zeros allowed.
static bool reads_as_written(const char* word, std::uint64_t value) {
  const char* p = word;
  if (*p == '+') ++p;
  const std::size_t n = word_length(p);
  // More than 19 digits counts as not as written, so the sum below cannot pass the range of 64
  // bits; "+007" read as 7 is as written, "7x" is not.
  if (n == 0 || n > 19) return false;
  std::uint64_t written = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    written = written * 10 + static_cast<unsigned>(p[i] - '0');
  }
  return written == value;
}

void note_number(const char* keyword, const char* word, std::uint64_t value) {
  // A word already written as the stored value gives no note.
  if (!cfg_findings || reads_as_written(word, value)) return;
  const std::string kept = std::to_string(value);
  if (*word == '\0')
    note_finding(finding_kind::changed, "%s without a number is read as 0", keyword);
  else
    note_finding(finding_kind::changed, "%s \"%.*s\" is read as %s", keyword, quoted_length(word), word, kept.c_str());
}

void note_address(const char* word) {
  if (!cfg_findings) return;
  const char* written = format_addr(parse_addr(word));
  const std::size_t n = word_length(word);
  // A word equal to the formatted form of its own address, in length and text, gives no note.
  if (n == std::strlen(written) && same_text_n(word, written, n)) return;
  note_finding(finding_kind::merged, "address \"%.*s\" is read as %s", quoted_length(word), word, written);
}

void start_findings(std::vector<cfg_finding>* findings) {
  cfg_findings = findings;
  // The lines of single-value keywords are forgotten so that each reading starts without any.
  set_on_line.clear();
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
