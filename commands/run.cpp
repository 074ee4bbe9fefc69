// A command line run against the file: the values read from standard
// input, the batch read and split, then read, apply and save, again when
// another program changed the file in between; the diff, the notices and
// the exit status.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>
#include <new>

#include "commands/command_internal.h"
#include "commands/word_split.h"
#include "config/write/changes.h"
#include "config/read/password_mask.h"
#include "config/read/quiet_read.h"
#include "config/read/reader_findings.h"
#include "config/shown_text.h"
#include "config/refuse/table_limits.h"

std::function<void()> before_command_save;

namespace {

// Reading the file, applying and saving again when the file changed
// between the read and the save: the first try and this many more.
constexpr int save_retries = 3;

// The longest VALUE read from standard input, its line end aside: far more
// than any field keeps, and a line without end is not read into memory.
constexpr std::size_t stdin_value_most = 4096;
// How many of the settings a save could not keep a refusal names.
constexpr std::size_t lost_settings_named = 5;

// One command and the line of the batch it came from (0: the command line).
struct numbered_command {
  std::size_t line;
  std::vector<std::string> words;
  command_flags flags;
};

// Where the VALUEs stand: after set's keywords, after the FIELDs of the
// table commands' add, put and set.
bool is_value_position(const std::vector<std::string>& words, std::size_t i) {
  if (words[0] == "set") return i >= 2 && i % 2 == 0;
  if (words[0] == "node" || words[0] == "program" || words[0] == "echolist")
    return words.size() > 1 &&
           (same_word(words[1], "add") || same_word(words[1], "put") || same_word(words[1], "set")) && i >= 4 &&
           i % 2 == 0;
  return false;
}

// A command as the run takes it: its word in lower case, its options apart.
numbered_command command_of(std::size_t line, std::vector<std::string> words) {
  numbered_command command{line, {}, {}};
  command.words = take_command_flags(words, command.flags);
  if (command.words.empty()) usage_error("missing COMMAND");
  if (const char* word = command_word(command.words[0])) command.words[0] = word;
  return command;
}

// One line of a stream, its '\n' left out; false at the end of the stream.
// C stdio, not the C++ streams: those would set up the C++ locale at every
// start of the program, the full-screen editor's too.
bool read_line(std::FILE* in, std::string& line) {
  line.clear();
  int c;
  while ((c = std::getc(in)) != EOF && c != '\n') line += static_cast<char>(c);
  return c == '\n' || !line.empty();
}

// One line of a stream as read_line reads it, but at most `most`
// characters and its line end (LF or CR LF); a longer line is refused
// once its first characters past the limit are read, the rest left unread.
bool read_value_line(std::FILE* in, std::string& line, std::size_t most) {
  const std::string too_long = "a VALUE read from standard input is at most " + std::to_string(most) + " bytes";
  line.clear();
  int c;
  while ((c = std::getc(in)) != EOF && c != '\n') {
    if (line.size() > most) refuse(too_long);  // most characters and a CR are read already
    line += static_cast<char>(c);
  }
  const bool read = c == '\n' || !line.empty();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > most) refuse(too_long);
  return read;
}

// A VALUE of - is the next line of standard input, its line end left out.
void read_values_from_stdin(std::vector<std::string>& words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] != "-" || !is_value_position(words, i)) continue;
    std::string value;
    if (!read_value_line(stdin, value, stdin_value_most)) usage_error("no line on standard input for a VALUE of -");
    words[i] = value;
  }
}

std::vector<numbered_command> batch_of(std::FILE* in) {
  std::vector<numbered_command> commands;
  std::string text;
  for (std::size_t number = 1; read_line(in, text); ++number) {
    std::string fault;
    const std::optional<std::vector<std::string>> words = split_words(text, &fault);
    if (!words) usage_error("line " + std::to_string(number) + ": " + fault);
    if (words->empty()) continue;
    try {
      commands.push_back(command_of(number, *words));
    } catch (command_failure& failure) {
      failure.message = "line " + std::to_string(number) + ": " + failure.message;
      throw;
    }
  }
  return commands;
}

std::vector<numbered_command> commands_of(const command_line& line) {
  std::vector<numbered_command> one = {command_of(0, line.words)};
  if (one[0].words[0] != "batch") {
    read_values_from_stdin(one[0].words);
    return one;
  }
  const std::vector<std::string>& words = one[0].words;
  if (one[0].flags.missing_ok || one[0].flags.changed)
    usage_error("--missing-ok and --changed go on a batch line, with their command");
  if (words.size() > 2) usage_error("batch takes one FILE");
  std::vector<numbered_command> commands;
  if (words.size() == 2 && words[1] != "-") {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(words[1].c_str(), "rb"), std::fclose);
    if (!file) throw command_failure{COMMAND_FILE_FAILED, "cannot read the batch " + words[1] + ": " + std::strerror(errno)};
    commands = batch_of(file.get());
  } else {
    commands = batch_of(stdin);
  }
  for (numbered_command& command : commands) read_values_from_stdin(command.words);
  return commands;
}

// A line of the diff with its passwords masked unless they are to be shown.
std::string masked_diff_line(const std::string& line, const command_options& options) {
  if (options.show_passwords || line.empty() || line[0] == '@') return line;
  return line.substr(0, 1) + with_passwords_masked(std::string_view(line).substr(1), PASSWORD_MASK);
}

// The Show Changes text: the unified diff, passwords masked unless shown.
std::string diff_text(const std::string& before, const std::string& after, const command_options& options) {
  std::string text;
  for (const std::string& line : unified_diff(before, after)) text += masked_diff_line(line, options) + "\n";
  return text.empty() ? "No changes\n" : text;
}

struct table_sizes {
  std::size_t nodes, programs, lists;
  std::size_t most_flags;
};

table_sizes sizes_now() {
  std::size_t most_flags = 0;
  for (const nodecfg& node : tosser_cfg.nodecfgs) most_flags = std::max(most_flags, node.flags.size());
  for (const echolist& list : tosser_cfg.echolists) most_flags = std::max(most_flags, list.flags.size());
  return {tosser_cfg.nodecfgs.size(), tosser_cfg.arcdefs.size(), tosser_cfg.echolists.size(), most_flags};
}

// A table the commands would grow past what the tosser reads is refused;
// with --force it is named, as Ins names it, and the command goes ahead.
void check_tables_past_limits(const table_sizes& before, const table_sizes& after, bool force, bool tell) {
  const struct {
    tosser_table which;
    std::size_t before, after;
  } tables[] = {{tosser_table::nodes, before.nodes, after.nodes},
                {tosser_table::archive_programs, before.programs, after.programs},
                {tosser_table::echo_lists, before.lists, after.lists},
                {tosser_table::flags, before.most_flags, after.most_flags}};
  for (const auto& t : tables) {
    if (t.after <= t.before || t.after <= tosser_most(t.which)) continue;
    if (!force) refuse(past_limit_notice(t.which) + " (--force writes it all the same)");
    if (tell) std::fprintf(stderr, "kelpset: %s\n", past_limit_notice(t.which).c_str());
  }
}

void read_file(const std::string& shown, const std::string& file) {
  reset_tosser_cfg();
  tosser_cfg.cfg_path = shown;
  tosser_cfg.cfg_file = file;
  const quiet_read_outcome read = read_cfg_quietly();
  if (!read) throw command_failure{COMMAND_FILE_FAILED, "Unable to open " + shown + " for read: " + read.reason};
}

// Applies every command; a failure in a batch names its line.
bool apply_all(const std::vector<numbered_command>& commands, command_output& out) {
  bool changing = false;
  for (const numbered_command& command : commands) {
    try {
      apply_command(command.words, out, command.flags);
    } catch (command_failure& failure) {
      if (command.line != 0) failure.message = "line " + std::to_string(command.line) + ": " + failure.message;
      throw;
    }
    changing = changing || changes_file(command.words);
  }
  return changing;
}

// The settings a save would not keep: the command writes nothing, rather
// than the file in full or a file that reads otherwise.
void refuse_if_not_kept(const save_text& text, const std::string& shown) {
  const std::string lost = settings_lost(text);
  if (lost.empty() && !text.in_full) return;
  std::string names;
  std::size_t count = 0;
  for (std::size_t at = 0, end; at < lost.size(); at = end + 1) {
    end = lost.find('\n', at);
    if (end == std::string::npos) end = lost.size();
    if (++count <= lost_settings_named) names += (names.empty() ? "" : ", ") + lost.substr(at, end - at);
  }
  if (count > lost_settings_named) names += " and " + std::to_string(count - lost_settings_named) + " more";
  refuse(shown + " is left as it was: saved, it would not read back as set (" +
         (names.empty() ? std::string("its lines could not be kept") : names) + ")");
}

std::string save_failure(const save_outcome& outcome, const std::string& shown) {
  std::string text = outcome.result == save_result::open_failed ? "Error opening " : "Error writing ";
  text += outcome.failed_path.empty() ? shown : outcome.failed_path;
  if (!outcome.reason.empty()) text += ": " + outcome.reason;
  return text + "; the file is as it was";
}

// Every line printable, so that no byte of the file or of an argument
// reaches the terminal raw; JSON escapes its own.
std::string printable_lines(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    out += printable(std::string_view(text).substr(at, end - at));
    if (end < text.size()) out += '\n';
    at = end + 1;
  }
  return out;
}

// What the commands printed, then the diff; the command is done.
int done(const command_output& out, const std::string& diff) {
  std::fputs((out.options.json ? out.text : printable_lines(out.text)).c_str(), stdout);
  std::fputs(printable_lines(diff).c_str(), stdout);
  return COMMAND_DONE;
}

int run(const command_line& line, const std::string& shown, const std::string& file) {
  const std::vector<numbered_command> commands = commands_of(line);
  const bool show_diff = line.options.dry_run || line.options.diff;
  for (int attempt = 0; attempt <= save_retries; ++attempt) {
    read_file(shown, file);
    const table_sizes before = sizes_now();
    command_output out{line.options, {}};
    if (!apply_all(commands, out)) return done(out, "");
    check_tables_past_limits(before, sizes_now(), line.options.force, attempt == 0);
    // Nothing changed: nothing is written, not even a backup.
    if (!settings_changed()) return done(out, show_diff ? "No changes\n" : "");
    const save_text text = text_to_save();
    refuse_if_not_kept(text, shown);
    const std::string diff = show_diff ? diff_text(cfg_as_read.bytes, text.text, line.options) : "";
    if (line.options.dry_run) return done(out, diff);
    if (before_command_save) before_command_save();
    const save_outcome outcome = save_cfg_text(text, &cfg_as_read);
    if (outcome.result == save_result::ok) return done(out, diff);
    if (outcome.result != save_result::changed)
      throw command_failure{COMMAND_FILE_FAILED, save_failure(outcome, shown)};
  }
  throw command_failure{COMMAND_FILE_FAILED, shown + " kept changing while it was saved; it is as the other program left it"};
}

}  // namespace

int run_command_line(const command_line& line, const std::string& shown, const std::string& file) {
  // Paths in messages as the sysop gave them, not as the editor's title.
  paths_shown_upper_cased = false;
  try {
    if (line.options.wait_seconds < 0) usage_error("--wait takes a whole number of seconds from 0 to 3600");
    file_lock_wait_ms = line.options.wait_seconds * 1000;
    const int status = run(line, shown, file);
    std::fflush(stdout);
    return status;
  } catch (const command_failure& failure) {
    std::fflush(stdout);
    std::fprintf(stderr, "kelpset: %s\n", printable(failure.message).c_str());
    if (failure.status == COMMAND_USAGE) std::fprintf(stderr, "%s\n", commands_usage);
    return failure.status;
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fputs("kelpset: Memory Allocation Error; the file is as it was\n", stderr);
    return COMMAND_FILE_FAILED;
  } catch (const std::exception& unexpected) {
    std::fflush(stdout);
    std::fprintf(stderr, "kelpset: unexpected failure (%s); the file is as it was\n", printable(unexpected.what()).c_str());
    return COMMAND_FILE_FAILED;
  }
}
