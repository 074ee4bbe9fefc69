// The shell's word splitting, for batch lines, and its quoting, for lists
// a batch can read back.
#include "commands/word_split.h"

#include <cstring>

#include "config/read/password_mask.h"

namespace {

// A CR counts as a blank, so a batch line ending in CR LF loses its CR the way the trailing blanks
// go.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Inside double quotes a backslash quotes only these.
bool escapable_in_double_quotes(char c) { return c == '"' || c == '\\' || c == '$' || c == '`'; }

// What a shell would expand in place of the text.
bool is_expansion(char c) { return c == '$' || c == '`'; }

}  // namespace

std::optional<std::vector<std::string>> split_words(const std::string& line, std::string* fault) {
  const auto refused = [fault](const std::string& why) {
    if (fault != nullptr) *fault = why;
    return std::nullopt;
  };
  const auto expansion = [](char c) {
    return std::string("an unquoted ") + c + ": quote it, or expand it before the batch";
  };
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (is_blank(c)) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else if (c == '#' && !in_word) {
      break;
    } else if (is_expansion(c)) {
      return refused(expansion(c));
    } else if (c == '\\') {
      if (++i == line.size()) return refused("the line ends in a lone backslash");
      word += line[i];
      in_word = true;
    } else if (c == '\'') {
      const std::size_t end = line.find('\'', i + 1);
      if (end == std::string::npos) return refused("a quote is left open");
      // The quoted text joins the word in progress: a'b c'd gives "ab cd".
      word.append(line, i + 1, end - i - 1);
      i = end;
      // Setting in_word here makes '' yield an empty word rather than nothing.
      in_word = true;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= line.size()) return refused("a quote is left open");
        if (line[i] == '"') break;
        if (is_expansion(line[i])) return refused(expansion(line[i]));
        // Before any other character the backslash stays in the word: "a\nb" keeps both the
        // backslash and the n.
        if (line[i] == '\\' && i + 1 < line.size() && escapable_in_double_quotes(line[i + 1])) ++i;
        word += line[i];
      }
      in_word = true;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

std::string shell_quoted(const std::string& word) {
  static const char* plain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%+,-./:=@_";
  bool needs_quotes = word.empty();
  // strchr finds the terminator when searching for '\0', so a NUL would pass as plain without its
  // own test.
  for (char c : word)
    if (c == '\0' || std::strchr(plain, c) == nullptr) needs_quotes = true;
  if (!needs_quotes) return word;
  std::string quoted = "'";
  // Each quote closes the quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string listed_word(const std::string& word) { return word == PASSWORD_MASK ? word : shell_quoted(word); }
