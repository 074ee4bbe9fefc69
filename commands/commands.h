// kelpset from scripts: `kelpset [cfg_file] COMMAND ...` reads and changes
// settings, nodes, archive programs and echo lists without a screen,
// through the record edits and refusals the menus use and the same careful
// save. main() hands the arguments over when they hold a command.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Exit statuses of a command.
constexpr int COMMAND_DONE = 0;     // also when nothing needed changing
constexpr int COMMAND_REFUSED = 1;  // refused, or the record named is missing or already there
constexpr int COMMAND_FILE_FAILED = 2;  // the file cannot be read or saved; it is untouched
constexpr int COMMAND_USAGE = 3;    // an unknown command, keyword or field, a missing value

struct command_options {
  bool dry_run = false;         // print the diff the command would write, write nothing
  bool diff = false;            // write, and print the diff written
  bool json = false;            // listings in JSON
  bool show_passwords = false;  // else every password shows as ********
  bool force = false;           // a table may grow past what the tosser reads
  int wait_seconds = 5;         // for a file another program holds; -1: --wait was malformed
};

struct command_line {
  command_options options;
  std::optional<std::string> cfg_arg;  // the file named before the command
  std::vector<std::string> words;      // the command (its word in lower case) and its arguments
};

// The program's arguments: options anywhere until --, then the file, then
// a command word (in any case) and its words. An argument that begins with
// - and is no option is a usage error, and so is an option given with what
// it cannot go with (`fault`).
struct program_arguments {
  command_line command;                  // words empty: no command
  bool command_options_given = false;    // --dry-run, --diff, --json, --show-passwords, --force
  std::vector<std::string> command_flags;  // --missing-ok, --changed: options of one command
  bool check = false, edit = false, help = false, version = false;
  std::vector<std::string> extra_words;  // words after the file that are no command
  std::vector<std::string> nodelist_paths;  // --nodelist, in the order given
  std::string fault;                     // the first usage error, if any
};
program_arguments read_program_arguments(int argc, char** argv);

// Runs the command against `file` (shown as `shown` in messages); the
// output goes to the standard streams. Returns the exit status.
int run_command_line(const command_line& line, const std::string& shown, const std::string& file);

// The commands, for --help.
extern const char* const commands_help;
// The one-line usage a usage error ends with.
extern const char* const commands_usage;
