// kelpset --edit: a private copy of the file in $VISUAL, $EDITOR, editor or
// vi; then the notes --check would give that are new, the tables past the
// tosser's limits and the diff, and a question on the terminal: edit again,
// save (the lock, one backup, the changed-file test) or discard. The copy
// never outlives the program unless it is all that holds the sysop's text
// (the file changed meanwhile, or the save failed), and then it is named.
#include "editor/edit_in_editor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/word_split.h"
#include "config/config.h"
#include "config/read/quiet_read.h"
#include "config/read/reader_findings.h"
#include "config/read/text_notes.h"
#include "config/refuse/table_limits.h"
#include "config/save/save_edited_text.h"
#include "config/write/changes.h"
#include "config/read/password_mask.h"
#include "editor/editor.h"

namespace {

// What the signal handlers remove: they may only unlink and rmdir.
char copy_for_signals[PATH_MAX];
char directory_for_signals[PATH_MAX];

// Ctrl-C at the question, a hang-up, a kill: the copy goes, then the
// signal ends the program as it would have.
void remove_copy_and_end(int sig) {
  if (copy_for_signals[0]) unlink(copy_for_signals);
  if (directory_for_signals[0]) rmdir(directory_for_signals);
  signal(sig, SIG_DFL);
  raise(sig);
}

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void set_handler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// A directory of the sysop's own (mode 0700) in $TMPDIR or /tmp, holding
// the copy (mode 0600) under the file's own name. An editor that writes a
// new file in place of the copy, or a swap or backup file beside it, makes
// it inside the directory, where no other user can reach it.
class private_copy {
 public:
  private_copy() = default;
  private_copy(const private_copy&) = delete;
  private_copy& operator=(const private_copy&) = delete;
  ~private_copy() {
    if (directory_.empty() || kept_) return;
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
    copy_for_signals[0] = directory_for_signals[0] = '\0';
  }

  // False, with errno set, when it cannot be made.
  bool create(const std::string& name, const std::string& bytes) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelpset-XXXXXX";
    if (pattern.size() + 1 + name.size() >= PATH_MAX) {
      errno = ENAMETOOLONG;
      return false;
    }
    if (!mkdtemp(pattern.data())) return false;
    directory_ = pattern;
    path_ = directory_ + "/" + name;
    std::snprintf(directory_for_signals, sizeof directory_for_signals, "%s", directory_.c_str());
    std::snprintf(copy_for_signals, sizeof copy_for_signals, "%s", path_.c_str());
    for (int sig : ending_signals) set_handler(sig, remove_copy_and_end);
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool written = fchmod(fd, 0600) == 0;  // whatever the umask: the sysop may write it, nobody else read it
    for (std::size_t done = 0; written && done < bytes.size();) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      written = n > 0;
      if (written) done += static_cast<std::size_t>(n);
    }
    if (!written) {
      const int failure = errno;
      ::close(fd);
      errno = failure;
      return false;
    }
    return ::close(fd) == 0;
  }

  const std::string& path() const { return path_; }
  // The copy stays after the program: it holds the sysop's text.
  void keep() { kept_ = true; }

 private:
  std::string directory_;
  std::string path_;
  bool kept_ = false;
};

std::string name_of(const std::string& file) {
  const std::size_t slash = file.find_last_of('/');
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  return name.empty() ? "KELPMAIL.CFG" : name;
}

// The editor the sysop chose: $VISUAL, else $EDITOR (split into words as a
// shell splits them, without expanding anything: an editor's name with
// arguments, "code -w", works, and no text in the variable is run or
// globbed); empty when neither is set, for editor and then vi.
std::optional<std::vector<std::string>> chosen_editor() {
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::optional<std::vector<std::string>> words = split_words(value);
    if (!words || words->empty()) {
      std::fprintf(stderr, "kelpset: %s cannot be split into words (a quote left open?): %s\n", variable,
                   printable(value).c_str());
      return std::nullopt;
    }
    return words;
  }
  return std::vector<std::string>{};
}

[[noreturn]] void exec_editor(const std::vector<std::string>& words, const std::string& copy) {
  for (int sig : ending_signals) set_handler(sig, SIG_DFL);
  auto run = [&](std::vector<std::string> command) {
    command.push_back(copy);
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
  };
  if (!words.empty()) {
    run(words);
  } else {
    run({"editor"});
    if (errno == ENOENT) run({"vi"});
  }
  std::fprintf(stderr, "kelpset: cannot run the editor %s: %s\n",
               printable(words.empty() ? std::string("vi") : words[0]).c_str(), std::strerror(errno));
  _exit(127);
}

// Runs the editor on the copy and waits for it; true when it ended well.
// Ctrl-C and Ctrl-\ while it runs are the editor's: kelpset ignores them
// (as system(3) does), so the copy stays under the editor.
bool edit_copy(const std::vector<std::string>& words, const std::string& copy) {
  std::fflush(stdout);
  std::fflush(stderr);
  set_handler(SIGINT, SIG_IGN);
  set_handler(SIGQUIT, SIG_IGN);
  const pid_t pid = fork();
  if (pid == 0) exec_editor(words, copy);
  int status = 0;
  bool waited = pid > 0;
  while (waited && waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) waited = false;
  set_handler(SIGINT, remove_copy_and_end);
  set_handler(SIGQUIT, remove_copy_and_end);
  if (!waited) {
    std::fprintf(stderr, "kelpset: cannot start the editor: %s\n", std::strerror(errno));
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (WIFEXITED(status) && WEXITSTATUS(status) != 127)
    std::fprintf(stderr, "kelpset: the editor ended with status %d\n", WEXITSTATUS(status));
  else if (WIFSIGNALED(status))
    std::fprintf(stderr, "kelpset: the editor was ended by signal %d\n", WTERMSIG(status));
  return false;
}

// The copy's bytes as the editor left them (a new file in its place too).
bool read_copy(const std::string& copy, std::string& text) {
  std::FILE* in = std::fopen(copy.c_str(), "rb");
  if (!in) return false;
  text.clear();
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, n);
  const bool ok = !std::ferror(in);
  std::fclose(in);
  return ok;
}

// What the reader would make of the edited text that it did not make of
// the file, the tables past the tosser's limits, and the diff, as Show
// Changes shows it (passwords masked).
void show_review(const std::vector<cfg_finding>& notes_before, const std::string& before, const std::string& after) {
  reset_tosser_cfg();
  const std::vector<std::string> notes = new_check_notes(notes_before, findings_of_text(after, tosser_cfg));
  if (!notes.empty()) {
    std::printf("Read otherwise than written (as kelpset --check says):\n");
    for (const std::string& note : notes) std::printf("%s\n", note.c_str());
  }
  for (const std::string& line : tables_past_limits()) std::printf("%s.\n", line.c_str());
  if (!notes.empty() || !tables_past_limits().empty()) std::printf("\n");
  for (const std::string& line : unified_diff(before, after))
    std::printf("%s\n", shown_diff_line(line, PASSWORD_MASK).c_str());
  std::fflush(stdout);
}

// The terminal the questions are asked on: /dev/tty, else the standard
// streams (kelpset's own output may go to a file).
class question_terminal {
 public:
  question_terminal() {
    tty_ = std::fopen("/dev/tty", "r+e");
    in_ = tty_ ? tty_ : stdin;
    out_ = tty_ ? tty_ : stdout;
  }
  ~question_terminal() {
    if (tty_) std::fclose(tty_);
  }
  question_terminal(const question_terminal&) = delete;
  question_terminal& operator=(const question_terminal&) = delete;

  // The answer's words, blanks around them left out; nullopt at the end of
  // input.
  std::optional<std::string> ask(const char* question) {
    std::fflush(stdout);
    std::fputs(question, out_);
    std::fflush(out_);
    std::string answer;
    for (int c; (c = std::fgetc(in_)) != '\n';) {
      if (c == EOF) {
        std::fputc('\n', out_);
        return std::nullopt;
      }
      answer += static_cast<char>(c);
    }
    const std::size_t first = answer.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return answer.substr(first, answer.find_last_not_of(" \t\r") - first + 1);
  }

 private:
  std::FILE* tty_ = nullptr;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
};

enum class next_step { edit_again, save, discard };

std::string lower_case(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A letter or more of the answer's word: "s", "sav", "save".
bool answers(const std::string& answer, std::string_view word) {
  return !answer.empty() && word.substr(0, answer.size()) == answer;
}

next_step ask_next_step(question_terminal& terminal) {
  for (;;) {
    const std::optional<std::string> answer = terminal.ask("What now? (e)dit again, (s)ave, (d)iscard ");
    if (!answer) return next_step::discard;
    const std::string word = lower_case(*answer);
    if (answers(word, "edit again")) return next_step::edit_again;
    if (answers(word, "save")) return next_step::save;
    if (answers(word, "discard")) return next_step::discard;
  }
}

// The whole word, so that no slip of a key saves over another program's
// change.
bool overwrite_confirmed(question_terminal& terminal, const std::string& path) {
  std::printf("%s was changed by another program while you edited it.\n", printable(path).c_str());
  const std::optional<std::string> answer =
      terminal.ask("Type overwrite to save over its change; anything else keeps your copy: ");
  return answer && lower_case(*answer) == "overwrite";
}

void say_kept(const std::string& path, private_copy& copy) {
  copy.keep();
  std::printf("%s; your text is in %s\n", not_saved_line(path).c_str(), printable(copy.path()).c_str());
  std::fflush(stdout);
}

int save_copy(const std::string& path, const std::string& file, const std::string& text, private_copy& copy,
              question_terminal& terminal) {
  cfg_snapshot expected = cfg_as_read;
  const cfg_snapshot* compare_with = &expected;
  for (;;) {
    const save_outcome outcome = save_edited_text(file, text, compare_with);
    if (outcome.result == save_result::ok) {
      std::printf("%s\n", saved_line(path, outcome.backup).c_str());
      return 0;
    }
    if (outcome.result != save_result::changed) {
      std::fprintf(stderr, "kelpset: Error %s %s: %s\n",
                   outcome.result == save_result::open_failed ? "opening" : "writing",
                   printable(outcome.failed_path.empty() ? path : outcome.failed_path).c_str(),
                   outcome.reason.c_str());
      say_kept(path, copy);
      return 2;
    }
    if (!overwrite_confirmed(terminal, path)) {
      say_kept(path, copy);
      return 1;
    }
    // A file changed once more while the question was shown is asked about
    // again; one that cannot be read can only be overwritten as it is.
    expected = outcome.found;
    compare_with = outcome.found.known ? &expected : nullptr;
  }
}

}  // namespace

int edit_in_editor(const std::string& path, const std::string& file) {
  reset_tosser_cfg();
  tosser_cfg.cfg_file = file;
  if (!read_cfg_quietly() || !cfg_as_read.known) {
    std::fprintf(stderr, "kelpset: Unable to open %s for read.\n", printable(path).c_str());
    return 2;
  }
  const std::string original = cfg_as_read.bytes;
  tosser_config scratch{};
  const std::vector<cfg_finding> original_notes = findings_of_text(original, scratch);
  const std::optional<std::vector<std::string>> editor_words = chosen_editor();
  if (!editor_words) {
    std::printf("%s\n", not_saved_line(path).c_str());
    return 1;
  }
  private_copy copy;
  if (!copy.create(name_of(file), original)) {
    std::fprintf(stderr, "kelpset: cannot make a private copy of %s: %s\n", printable(path).c_str(),
                 std::strerror(errno));
    return 2;
  }
  question_terminal terminal;
  std::string text;
  for (;;) {
    if (!edit_copy(*editor_words, copy.path())) {
      std::printf("%s\n", not_saved_line(path).c_str());
      return 1;
    }
    if (!read_copy(copy.path(), text)) {
      std::fprintf(stderr, "kelpset: cannot read the edited copy %s: %s\n", printable(copy.path()).c_str(),
                   std::strerror(errno));
      std::printf("%s\n", not_saved_line(path).c_str());
      return 1;
    }
    if (text == original) {
      std::printf("%s\n", no_changes_line(path).c_str());
      return 0;
    }
    show_review(original_notes, original, text);
    switch (ask_next_step(terminal)) {
      case next_step::edit_again: continue;
      case next_step::save: return save_copy(path, file, text, copy, terminal);
      case next_step::discard:
        std::printf("%s\n", not_saved_line(path).c_str());
        return 1;
    }
  }
}
