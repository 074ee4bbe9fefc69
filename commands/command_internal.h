// What the commands share: how a command fails, its arguments as a cursor,
// and what it prints.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "config/config.h"
#include "config/edit/record_edits.h"
#include "config/read/reader_findings.h"

// A command that cannot go ahead: its exit status and the reason.
struct command_failure {
  int status;
  std::string message;
};
[[noreturn]] void refuse(const std::string& why);       // COMMAND_REFUSED
[[noreturn]] void usage_error(const std::string& why);  // COMMAND_USAGE

// The options of one command, on the command line or its batch line.
struct command_flags {
  bool missing_ok = false;  // del: a record that is not there is no failure
  bool changed = false;     // show: only the settings not at the reader's default
};

// The words of one command after its verb, taken in order.
class command_args {
 public:
  command_args(const std::vector<std::string>& words, std::size_t first, command_flags flags = {})
      : words_(words), next_(first), flags_(flags) {}
  bool done() const { return next_ >= words_.size(); }
  const command_flags& flags() const { return flags_; }
  // The 1-based place of the next word in the command, its verb word 1.
  std::size_t place() const { return next_ + 1; }
  // The next word; a usage error naming `what` when there is none.
  const std::string& take(const char* what);
  // The word naming a record to add: not blank, and not -, which is read
  // from standard input only as a VALUE.
  const std::string& take_record_name(const char* what);
  // The VALUE of `field`: an empty one is refused, so that an unset shell
  // variable never clears a password.
  const std::string& take_value(const std::string& field);
  // No words may be left.
  void finish() const;

 private:
  const std::vector<std::string>& words_;
  std::size_t next_;
  command_flags flags_;
};

// Whether a FIELD takes a password (PKTPWD, AREAFIX, PASSWORD).
bool is_password_field(const std::string& field);
// A failure over a FIELD VALUE pair that comes after a password: an
// unquoted password of two words would put its second word there, so the
// message names the words by their place instead.
void name_words_by_place(command_failure& failure, const std::string& field, std::size_t field_place,
                         const std::string& value);

// The FIELD VALUE pairs to the end of the line, each given to
// set_field(k, field, value) in turn: one record's fields in one command.
template <class SetField>
void set_fields(std::size_t k, command_args& args, SetField set_field) {
  bool after_password = false;
  do {
    const std::size_t place = args.place();
    const std::string& field = args.take("FIELD");
    const std::string& value = args.take_value(field);
    try {
      set_field(k, field, value);
    } catch (command_failure& failure) {
      if (after_password) name_words_by_place(failure, field, place, value);
      throw;
    }
    after_password = after_password || is_password_field(field);
  } while (!args.done());
}

// A value as JSON text: its strings, which hold the file's bytes, decoded
// from code page 437 to UTF-8, so that any byte gives valid JSON.
std::string json_text(const nlohmann::ordered_json& value);

// What the commands print: text, or JSON values when --json is given.
struct command_output {
  const command_options& options;
  std::string text;
  void line(const std::string& text_line) { text += text_line + "\n"; }
  void json(const nlohmann::ordered_json& value) { text += json_text(value) + "\n"; }
};

// ---- values ------------------------------------------------------------------------------
bool same_word(const std::string& a, const char* b);  // without regard to case
std::string upper_cased(std::string text);
// on or off (any case); anything else is a usage error naming `what`.
bool on_off(const std::string& value, const std::string& what);
const char* on_off_word(bool on);
// A decimal number up to `most`; anything else is a usage error.
std::uint32_t decimal_value(const std::string& value, const std::string& what, std::uint32_t most);
// The password as shown: ******** unless --show-passwords.
std::string shown_secret(const char* password, const command_options& options);
// ******** is how a listing hides a password: fed back, it is refused, so
// that a listing copied without --show-passwords sets no password to it.
void refuse_masked_secret(const std::string& value, const char* field);
// The refusal an edit answered, if any, ends the command.
void refuse_if(const std::string& why);
// Flags as one argument, blank-separated; each at most four characters.
std::vector<areafix_flag> flags_of(const std::string& value);
std::vector<std::string> flag_words(const std::vector<areafix_flag>& flags);
// The flags as FLAGS takes them: one argument, blank-separated.
std::string flags_argument(const std::vector<areafix_flag>& flags);
// FLAGS (the whole list), ADDFLAG (a flag the list lacks goes at its end) or
// DELFLAG (every flag of that text goes) on a node's or an echo list's flags.
void edit_flag_list(std::vector<areafix_flag>& flags, const std::string& field, const std::string& value,
                    const flags_check& refuse_flags);

// ---- the commands (one file each) ----------------------------------------------------------
void get_command(command_args args, command_output& out);
void set_command(command_args args);
void unset_command(command_args args);
void show_command(command_args args, command_output& out);
void node_command(command_args args, command_output& out);
void program_command(command_args args, command_output& out);
void echolist_command(command_args args, command_output& out);

// The JSON of the whole configuration's tables, as show --json gives them.
nlohmann::ordered_json settings_json(const command_options& options);
nlohmann::ordered_json node_json(const nodecfg& node, const command_options& options);
nlohmann::ordered_json program_json(const arcdef& program);
nlohmann::ordered_json echolist_json(const echolist& list, const command_options& options);

// Called between the read and the save of every try, when set: a test
// changes the file there as another program would.
extern std::function<void()> before_command_save;

// The command word `word` names, in lower case; null when it names none.
const char* command_word(const std::string& word);
// The command's words without its options --missing-ok and --changed,
// which go into `flags`.
std::vector<std::string> take_command_flags(std::vector<std::string>& words, command_flags& flags);
// Whether the words make a command that may change the file.
bool changes_file(const std::vector<std::string>& words);
// Applies one command to tosser_cfg; throws command_failure.
void apply_command(const std::vector<std::string>& words, command_output& out, const command_flags& flags = {});
