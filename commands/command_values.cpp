// The values a command takes and prints, and how it fails.
#include <algorithm>
#include <cstring>

#include "commands/command_internal.h"
#include "config/refuse/refusals.h"
#include "config/write/password_mask.h"

void refuse(const std::string& why) { throw command_failure{COMMAND_REFUSED, why}; }
void usage_error(const std::string& why) { throw command_failure{COMMAND_USAGE, why}; }

const std::string& command_args::take(const char* what) {
  if (done()) usage_error(std::string("missing ") + what);
  return words_[next_++];
}

const std::string& command_args::take_value(const std::string& field) {
  const std::string& value = take("VALUE");
  if (value.empty()) refuse("an empty VALUE for " + field + " is refused (an unset variable?); unset clears it");
  return value;
}

void command_args::finish() const {
  if (!done()) usage_error("unexpected argument " + words_[next_]);
}

bool same_word(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// Only a to z, as the menus' boxes upper-case.
std::string upper_cased(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool on_off(const std::string& value, const std::string& what) {
  if (same_word(value, "on")) return true;
  if (same_word(value, "off")) return false;
  usage_error(what + " takes on or off, not " + value);
}

const char* on_off_word(bool on) { return on ? "on" : "off"; }

std::uint32_t decimal_value(const std::string& value, const std::string& what, std::uint32_t most) {
  std::uint64_t number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') usage_error(what + " takes a number from 0 to " + std::to_string(most) + ", not " + value);
    number = number * 10 + static_cast<unsigned>(c - '0');
    if (number > most) usage_error(what + " takes a number from 0 to " + std::to_string(most) + ", not " + value);
  }
  if (value.empty()) usage_error("missing value for " + what);
  return static_cast<std::uint32_t>(number);
}

std::string shown_secret(const char* password, const command_options& options) {
  if (password[0] == '\0' || options.show_passwords) return password;
  return PASSWORD_MASK;
}

void refuse_if(const std::string& why) {
  if (!why.empty()) refuse(why);
}

std::vector<areafix_flag> flags_of(const std::string& value) {
  std::vector<areafix_flag> flags;
  std::size_t at = 0;
  while ((at = value.find_first_not_of(" \t", at)) != std::string::npos) {
    const std::size_t end = std::min(value.find_first_of(" \t", at), value.size());
    const std::string flag = upper_cased(value.substr(at, end - at));
    refuse_if(flag_text_refusal(flag));
    flags.push_back(flag_of(flag));
    at = end;
  }
  return flags;
}

std::vector<std::string> flag_words(const std::vector<areafix_flag>& flags) {
  std::vector<std::string> words;
  for (const areafix_flag& flag : flags) words.emplace_back(flag.text);
  return words;
}
