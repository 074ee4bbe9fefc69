// The values a command takes and prints, and how it fails.
#include <algorithm>
#include <cstring>

#include "commands/command_internal.h"
#include "config/read/password_mask.h"
#include "config/read/reader_findings.h"
#include "config/shown_text.h"
#include "config/refuse/refusals.h"

// The two differ only in the exit status they carry: COMMAND_REFUSED (1) for a value or record the
// command cannot take, COMMAND_USAGE (3) for a command that is malformed. Both throw, so a check
// that fails ends the command at once.
void refuse(const std::string& why) { throw command_failure{COMMAND_REFUSED, why}; }
void usage_error(const std::string& why) { throw command_failure{COMMAND_USAGE, why}; }

// Returns a reference into the caller's word vector and moves the cursor past it, so the reference
// lives as long as that vector does.
const std::string& command_args::take(const char* what) {
  if (done()) usage_error(std::string("missing ") + what);
  return words_[next_++];
}

// A blank name counts as missing, which is a usage error; a name of - is well formed but names
// nothing, so it is refused instead.
const std::string& command_args::take_record_name(const char* what) {
  const std::string& name = take(what);
  if (is_blank_text(name.c_str())) usage_error(std::string("missing ") + what);
  if (name == "-") refuse(std::string("a ") + what + " of - names no record: - is read from standard input only as a VALUE");
  return name;
}

// Only a wholly empty word is stopped here; a value of blanks goes on to the field's own check.
const std::string& command_args::take_value(const std::string& field) {
  const std::string& value = take("VALUE");
  if (value.empty()) refuse("an empty VALUE for " + field + " is refused (an unset variable?); unset clears it");
  return value;
}

void command_args::finish() const {
  if (!done()) usage_error("unexpected argument " + printable(words_[next_]));
}

bool is_password_field(const std::string& field) {
  return same_word(field, "PKTPWD") || same_word(field, "AREAFIX") || same_word(field, "PASSWORD");
}

namespace {

// Any byte above space is part of a word, bytes 128 to 255 included because of the unsigned cast,
// so blanks, tabs and control bytes separate words.
bool is_word_char(char c) { return static_cast<unsigned char>(c) > ' '; }

// Every whole-word occurrence of word in text, case ignored, replaced by by.
std::string with_word_replaced(const std::string& text, const std::string& word, const std::string& by) {
  // An empty word would match at every position, so the text comes back unchanged. A match needs a
  // non-word byte or an end on both sides, so for the word ABC the text ABCD is left alone and one
  // byte is copied at a time.
  if (word.empty()) return text;
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const bool starts = at == 0 || !is_word_char(text[at - 1]);
    const std::size_t end = at + word.size();
    if (starts && end <= text.size() && same_word(text.substr(at, word.size()), upper_cased(word).c_str()) &&
        (end == text.size() || !is_word_char(text[end]))) {
      out += by;
      at = end;
    } else {
      out += text[at++];
    }
  }
  return out;
}

}  // namespace

// Places count from the verb as word 1. In node set 2:* PKTPWD two words AREAFIX, the second
// password word is taken at place 6 as a FIELD and AREAFIX as its VALUE, so the message calls them
// word 6 and word 7. A password field's own name is left as written.
void name_words_by_place(command_failure& failure, const std::string& field, std::size_t field_place,
                         const std::string& value) {
  const std::string field_name = "word " + std::to_string(field_place);
  const std::string value_name = "word " + std::to_string(field_place + 1);
  std::string message = with_word_replaced(failure.message, value, value_name);
  if (!is_password_field(field)) message = with_word_replaced(message, field, field_name);
  failure.message = message + " (after a password: quote a password of more than one word)";
}

// Folds only a to z, so other bytes must be equal. b must be null-terminated, and differing
// lengths fail before any byte is compared.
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
  refuse(what + " takes on or off, not " + printable(value));
}

const char* on_off_word(bool on) { return on ? "on" : "off"; }

// Only digits are taken, with no sign or blanks. The check after each digit keeps the 64-bit sum
// below most*10+10, so it cannot overflow. With most 65535, 65536 is refused at its fifth digit,
// and 007 gives 7. An empty value skips the loop and is refused after it.
std::uint32_t decimal_value(const std::string& value, const std::string& what, std::uint32_t most) {
  std::uint64_t number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') refuse(what + " takes a number from 0 to " + std::to_string(most) + ", not " + printable(value));
    number = number * 10 + static_cast<unsigned>(c - '0');
    if (number > most) refuse(what + " takes a number from 0 to " + std::to_string(most) + ", not " + printable(value));
  }
  if (value.empty()) refuse(what + " takes a number from 0 to " + std::to_string(most));
  return static_cast<std::uint32_t>(number);
}

// An empty password shows as empty even without --show-passwords, so a listing tells an unset
// password from a hidden one.
std::string shown_secret(const char* password, const command_options& options) {
  if (password[0] == '\0' || options.show_passwords) return password;
  return PASSWORD_MASK;
}

void refuse_masked_secret(const std::string& value, const char* field) {
  if (value == PASSWORD_MASK)
    refuse(std::string(field) + " " + PASSWORD_MASK + " is a hidden password from a listing: list with --show-passwords");
}

void refuse_if(const std::string& why) {
  if (!why.empty()) refuse(why);
}

// Words split on blanks and tabs are upper-cased, so a  cdef gives A and CDEF. The first word
// refused ends the command with no list built. A value of only blanks gives an empty list.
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

// Single blanks join the flags, so flags_of reads the text back to the same list. An empty list
// gives an empty string.
std::string flags_argument(const std::vector<areafix_flag>& flags) {
  std::string joined;
  for (const areafix_flag& flag : flags) {
    if (!joined.empty()) joined += ' ';
    joined += flag.text;
  }
  return joined;
}

namespace {

// Recurses through arrays and objects and decodes object keys too. Numbers, booleans and null come
// back as they are. Items are appended in iteration order, so an ordered_json keeps its order.
nlohmann::ordered_json decoded_from_cp437(const nlohmann::ordered_json& value) {
  if (value.is_string()) return utf8_from_cp437(value.get_ref<const std::string&>());
  if (!value.is_structured()) return value;
  nlohmann::ordered_json out = value.is_array() ? nlohmann::ordered_json::array() : nlohmann::ordered_json::object();
  for (auto item = value.begin(); item != value.end(); ++item) {
    if (value.is_array())
      out.push_back(decoded_from_cp437(*item));
    else
      out[utf8_from_cp437(item.key())] = decoded_from_cp437(item.value());
  }
  return out;
}

}  // namespace

std::string json_text(const nlohmann::ordered_json& value) {
  // Indent of 2 with ensure_ascii off keeps decoded text readable. The replace handler turns any
  // invalid UTF-8 into a replacement character instead of throwing.
  const std::string text = decoded_from_cp437(value).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // JSON may hold DEL raw; a terminal is better off with it escaped (only a string can hold one).
  std::string out;
  for (char c : text) {
    if (c == '\x7f')
      out += "\\u007f";
    else
      out += c;
  }
  return out;
}
