/*
 * Runs a program on a pseudo-terminal from forkpty and feeds what it writes into a libvterm
 * screen, so tests can read cells, colours and the cursor. Keys go the other way: the key methods
 * have libvterm encode a key, and its output callback writes those bytes to the master side. Bytes
 * reach the emulator only in read_once, which pump, the waits and wait_exit call, so screen
 * queries show only what the last read took in. running and wait_exit reap the child and keep its
 * status; the destructor kills and reaps a child still running and deletes the capture files.
 */
#include "tests/support/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "tests/support/scratch_files.h"

extern char** environ;

namespace e2e {
namespace {

// Variables that would make the program ignore the pseudo-terminal's size or
// look, whatever the test's own environment holds. The emulator speaks UTF-8,
// and so does the locale the program is given unless a test sets another.
constexpr const char* always_unset[] = {"LINES",    "COLUMNS", "NO_COLOR", "ESCDELAY", "TERMINFO",
                                        "TERMCAP",  "LANG",    "LC_CTYPE", "LC_ALL",   "KELPSET_CHARSET"};

// With no '=', find gives npos and substr returns the whole string, so a bare name works too.
std::string name_of(const std::string& assignment) { return assignment.substr(0, assignment.find('=')); }

// Every name the test sets or unsets, plus TERM and the fixed list, is dropped from the inherited
// environment. TERM and LC_ALL defaults are then appended, and an env_set entry for either erases
// that default before its own value goes in. For example, env_set {"LC_ALL=de_DE.UTF-8"} leaves
// only that LC_ALL.
std::vector<std::string> child_environment(const session_options& options) {
  std::vector<std::string> removed(options.env_unset);
  removed.insert(removed.end(), std::begin(always_unset), std::end(always_unset));
  removed.push_back("TERM");
  for (const std::string& e : options.env_set) removed.push_back(name_of(e));

  std::vector<std::string> env;
  for (char** p = environ; *p; ++p) {
    const std::string entry = *p;
    if (std::find(removed.begin(), removed.end(), name_of(entry)) == removed.end()) env.push_back(entry);
  }
  env.push_back("TERM=xterm-256color");
  env.push_back("LC_ALL=C.UTF-8");
  for (const std::string& e : options.env_set) {
    if (name_of(e) == "TERM") env.erase(std::find(env.begin(), env.end(), "TERM=xterm-256color"));
    if (name_of(e) == "LC_ALL") env.erase(std::find(env.begin(), env.end(), "LC_ALL=C.UTF-8"));
    env.push_back(e);
  }
  return env;
}

// The pointers point into the strings' buffers, so the strings must stay unchanged until execve.
// The trailing nullptr ends the list as execve requires.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// mkstemp fills in the XXXXXX in place and creates the file. The child later opens it without
// O_CREAT, so the file must already exist. An empty TMPDIR falls back to /tmp.
std::string make_capture_file(const char* stream) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelpset_" + stream + "_XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("cannot create " + pattern);
  close(fd);
  return pattern;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void exec_child(const std::string& dir, const std::string& out, const std::string& err, char** argv,
                             char** envp) {
  // Exit code 126 reports a failed setup and 127 a failed exec, so a test can tell them apart from
  // the program's own status. execve does no PATH search, so argv[0] must be a path.
  if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
  if (!out.empty()) {
    const int fd = open(out.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(126);
    close(fd);
  }
  if (!err.empty()) {
    const int fd = open(err.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(126);
    close(fd);
  }
  execve(argv[0], argv, envp);
  _exit(127);
}

// Worked example: U+00E9 takes the two-byte branch and gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Returns -1 for the default colour and 0-255 for a palette index. pc_colour treats every negative
// result as the default.
int palette_index(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;  // a direct RGB colour, which this program never sends
}

// ANSI colour order (red before blue) to PC order (blue before red); the
// mapping is its own inverse.
constexpr std::uint8_t pc_colour_of_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Indexes 8-15 keep their bright bit. For example, ANSI 9 (bright red) maps 1 to 4, then ORs in 8,
// giving 12. Negative indexes and indexes above 15 give when_default.
std::uint8_t pc_colour(int index, std::uint8_t when_default) {
  if (index < 0 || index > 15) return when_default;
  return static_cast<std::uint8_t>(pc_colour_of_ansi[index & 7] | (index & 8));
}

// A program killed by SIGKILL (9) reports 137, as a shell would show it.
int status_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

}  // namespace

// The callback is registered with this session's address, which is why copying is deleted. If the
// argv check throws, vt_ is already built, so its deleter still frees the emulator.
terminal_session::terminal_session(const session_options& options)
    : cols_(options.cols), rows_(options.rows), vt_(vterm_new(options.rows, options.cols), vterm_free) {
  if (options.argv.empty()) throw std::invalid_argument("terminal_session needs a program to run");
  vterm_set_utf8(vt_.get(), 1);
  vterm_output_set_callback(vt_.get(), &terminal_session::on_terminal_output, this);
  screen_ = vterm_obtain_screen(vt_.get());
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  if (options.redirect_stdout) stdout_path_ = make_capture_file("stdout");
  if (options.redirect_stderr) stderr_path_ = make_capture_file("stderr");

  // Everything the child needs is built before the fork.
  std::vector<std::string> args = options.argv;
  // The child may only make async-signal-safe calls, so every allocation happens here in the
  // parent. The argv and envp arrays stay valid in the child's copy of memory.
  std::vector<std::string> env = child_environment(options);
  std::vector<char*> argv = pointers_to(args);
  std::vector<char*> envp = pointers_to(env);

  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols_);
  ws.ws_row = static_cast<unsigned short>(rows_);
  // The child gets the slave side as its controlling terminal, already at this size, and the
  // parent keeps the master in master_.
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) exec_child(options.working_dir, stdout_path_, stderr_path_, argv.data(), envp.data());
  // Keeps the master out of any program that this process later execs.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
}

// The blocking waitpid reaps the killed child. After running() or wait_exit has reaped it, pid_ is
// -1 and nothing is sent.
terminal_session::~terminal_session() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (!stdout_path_.empty()) unlink(stdout_path_.c_str());
  if (!stderr_path_.empty()) unlink(stderr_path_.c_str());
}

// What the emulator answers or sends for a key goes to the program.
void terminal_session::on_terminal_output(const char* bytes, std::size_t len, void* self) {
  // libvterm calls this both from vterm_keyboard_key and from vterm_input_write when it answers a
  // query from the program.
  static_cast<terminal_session*>(self)->send(std::string_view(bytes, len));
}

// A partial write resumes from the first unwritten byte, and EINTR retries. Any other error drops
// what is left.
void terminal_session::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the program is gone
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// ---- keys ----------------------------------------------------------------------

void terminal_session::key(int vterm_key) { vterm_keyboard_key(vt_.get(), static_cast<VTermKey>(vterm_key), VTERM_MOD_NONE); }

terminal_session& terminal_session::raw(std::string_view bytes) {
  send(bytes);
  return *this;
}

// A UTF-8 terminal sends typed characters as their UTF-8 bytes.
terminal_session& terminal_session::text(std::string_view utf8) { return raw(utf8); }

terminal_session& terminal_session::up() { key(VTERM_KEY_UP); return *this; }
terminal_session& terminal_session::down() { key(VTERM_KEY_DOWN); return *this; }
terminal_session& terminal_session::left() { key(VTERM_KEY_LEFT); return *this; }
terminal_session& terminal_session::right() { key(VTERM_KEY_RIGHT); return *this; }
terminal_session& terminal_session::home() { key(VTERM_KEY_HOME); return *this; }
terminal_session& terminal_session::end() { key(VTERM_KEY_END); return *this; }
terminal_session& terminal_session::page_up() { key(VTERM_KEY_PAGEUP); return *this; }
terminal_session& terminal_session::page_down() { key(VTERM_KEY_PAGEDOWN); return *this; }
terminal_session& terminal_session::insert() { key(VTERM_KEY_INS); return *this; }
terminal_session& terminal_session::del() { key(VTERM_KEY_DEL); return *this; }
terminal_session& terminal_session::backspace() { key(VTERM_KEY_BACKSPACE); return *this; }
terminal_session& terminal_session::tab() { key(VTERM_KEY_TAB); return *this; }
terminal_session& terminal_session::enter() { key(VTERM_KEY_ENTER); return *this; }
terminal_session& terminal_session::esc() { key(VTERM_KEY_ESCAPE); return *this; }
// VTERM_KEY_FUNCTION(n) is libvterm's key code for Fn; which bytes it sends depends on the modes
// the program set.
terminal_session& terminal_session::f(int n) { key(VTERM_KEY_FUNCTION(n)); return *this; }

// ---- reading the terminal ------------------------------------------------------

// One read of what the program wrote, after waiting up to poll_ms for it;
// true when something came.
bool terminal_session::read_once(int poll_ms) {
  // Once a read has failed, the master is never read again. A poll_ms of 0 checks without waiting.
  // The transcript gets the raw bytes, escapes included, before the emulator parses them.
  if (!master_open_) return false;
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, poll_ms) <= 0) return false;
  char buf[65536];
  const ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) {
    // Returning true on EINTR keeps pump looping.
    if (n < 0 && errno == EINTR) return true;
    master_open_ = false;  // EIO: nothing holds the terminal any more
    return false;
  }
  transcript_.append(buf, static_cast<std::size_t>(n));
  vterm_input_write(vt_.get(), buf, static_cast<std::size_t>(n));
  return true;
}

// Stops at the first zero-timeout poll that finds nothing, or once the master is closed.
void terminal_session::pump() {
  while (read_once(0)) {
  }
}

// The condition is checked after each pump, so a condition that already holds returns true even
// with a zero timeout. Once the master is closed and the child has been reaped, the condition gets
// one last check.
bool terminal_session::wait_until(const std::function<bool()>& condition, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    pump();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!master_open_) {
      // Nothing more can come; a little pause keeps this from spinning.
      if (!running()) return condition();
      poll(nullptr, 0, 20);
    } else {
      // Besides reading, this call is the 20 ms pause between checks.
      read_once(20);
    }
  }
}

bool terminal_session::wait_for_text(std::string_view utf8, milliseconds timeout) {
  return wait_until([&] { return screen_contains(utf8); }, timeout);
}

bool terminal_session::wait_for_text_at(int col, int row, std::string_view utf8, milliseconds timeout) {
  // The length in cells is the number of code points (no wide characters here).
  const int cells = static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  return wait_until([&] { return text_at(col, row, cells) == utf8; }, timeout);
}

// ---- the screen ----------------------------------------------------------------

cell terminal_session::at(int col, int row) const {
  cell result;
  // A position off the screen returns the default cell: " ", U' ' and default colours.
  if (col < 1 || col > cols_ || row < 1 || row > rows_) return result;
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
  // chars[0] == 0 marks an empty cell; its code stays the default U' '.
  if (c.chars[0] != 0) {
    result.text.clear();
    result.code = c.chars[0];
    // Combining characters that follow the base character are appended to text, but code holds
    // only the first.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) append_utf8(result.text, c.chars[i]);
  } else {
    result.text.assign(1, ' ');
  }
  result.fg = palette_index(c.fg, true);
  result.bg = palette_index(c.bg, false);
  result.bold = c.attrs.bold;
  result.blink = c.attrs.blink;
  result.reverse = c.attrs.reverse;
  result.underline = c.attrs.underline != 0;
  return result;
}

std::string terminal_session::text_at(int col, int row, int len) const {
  std::string out;
  for (int i = 0; i < len; ++i) out += at(col + i, row).text;
  return out;
}

std::string terminal_session::row_text(int row) const { return text_at(1, row, cols_); }

std::vector<std::string> terminal_session::screen_lines() const {
  std::vector<std::string> lines;
  for (int row = 1; row <= rows_; ++row) {
    std::string line = row_text(row);
    // For an all-blank row, find_last_not_of gives npos, npos + 1 wraps to 0, and the line becomes
    // "".
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

std::string terminal_session::screen_text() const {
  std::string out;
  for (const std::string& line : screen_lines()) out += line + "\n";
  return out;
}

// Each row is searched on its own, so text that runs across two rows is not found.
bool terminal_session::screen_contains(std::string_view utf8) const {
  for (int row = 1; row <= rows_; ++row)
    if (row_text(row).find(utf8) != std::string::npos) return true;
  return false;
}

// With ANSI index 4 (blue) on 7 (white), blue maps to PC 1 and white stays 7, giving (7 << 4) | 1
// = 0x71. Bold sets bit 3 of the foreground. The swap for reverse comes after that, so a bold
// reversed cell moves the bright bit into the background, where & 7 drops it.
std::uint8_t terminal_session::pc_attr(int col, int row) const {
  const cell c = at(col, row);
  std::uint8_t fg = pc_colour(c.fg, 7);
  std::uint8_t bg = pc_colour(c.bg, 0) & 7;
  if (c.bold) fg |= 8;  // a terminal without bright colours shows them bold
  if (c.reverse) std::swap(fg, bg);
  return static_cast<std::uint8_t>((c.blink ? 0x80 : 0) | (bg & 7) << 4 | (fg & 0x0F));
}

// libvterm counts from 0, and this class counts from 1.
int terminal_session::cursor_col() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
  return pos.col + 1;
}

int terminal_session::cursor_row() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
  return pos.row + 1;
}

// ---- the end ---------------------------------------------------------------------

bool terminal_session::running() {
  // Any waitpid result other than the pid counts as still running. Reaping sets pid_ to -1, so
  // later calls return false and no later kill is sent to that pid.
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  exit_status_ = status_of(status);
  pid_ = -1;
  return false;
}

// The last screenfuls may still sit in the terminal after the program ended.
void terminal_session::drain_after_exit() {
  // Each read waits up to 50 ms. The loop ends at the first wait with nothing or once the master
  // is closed.
  while (read_once(50)) {
  }
}

// On timeout the child is killed and reaped, and exited stays false; the capture files are not
// read back. While the master is open, read_once(20) is the pause between checks; once it is
// closed, the 20 ms poll stands in for it.
session_end terminal_session::wait_exit(milliseconds timeout) {
  session_end end;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
      exit_status_ = status_of(status);
      drain_after_exit();
      end.status = exit_status_;
      return end;
    }
    if (!read_once(20)) poll(nullptr, 0, master_open_ ? 0 : 20);
  }
  drain_after_exit();
  end.exited = true;
  end.status = exit_status_;
  if (!stdout_path_.empty()) end.stdout_text = read_file(stdout_path_);
  if (!stderr_path_.empty()) end.stderr_text = read_file(stderr_path_);
  return end;
}

}  // namespace e2e
