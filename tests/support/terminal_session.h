// A program run in a pseudo-terminal and watched through a terminal emulator
// (libvterm), for end-to-end tests of the real binary.
//
//   session_options o;
//   o.argv = {KELPSET_BINARY, path};
//   o.redirect_stdout = true;
//   terminal_session s(o);
//   ASSERT_TRUE(s.wait_for_text("Additional Echo Lists...")) << s.screen_text();
//   s.enter();
//   ASSERT_TRUE(s.wait_for_text_at(49, 9, "Binkley/FLO"));
//   EXPECT_EQ(s.pc_attr(18, 9), 0x71);
//   s.esc();
//   ...
//   const session_end end = s.wait_exit();  // status, and stdout_text
//
// tests/support/kelpset_e2e.h has the options and screen checks for kelpset.
//
// Columns and rows count from 1, as the program's own screen does: (1, 1) is
// the top left cell. Keys go through the emulator's keyboard, so they are
// the bytes an xterm sends in the modes the program asked for (application
// cursor keys, keypad). The emulator's answers to queries from the program
// (device attributes, cursor position) go back to the program as a real
// terminal's would.
//
// Wait for what the screen shows rather than sleeping: every wait polls the
// terminal and gives up after its timeout (10 s unless told). After a bare
// Esc, wait for the screen to react before the next key, or the program's
// terminal library would read Esc and the next key as one Alt key.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

using std::chrono::milliseconds;
inline constexpr milliseconds default_timeout{10000};

struct session_options {
  std::vector<std::string> argv;         // argv[0] is the program's path
  std::vector<std::string> env_set;      // "NAME=value", added to or replacing the test's environment
  std::vector<std::string> env_unset;    // names removed from it
  std::string working_dir;               // empty: the test's own
  int cols = 80;
  int rows = 25;
  // Standard output and error go to the terminal unless sent to a file; the
  // session then reads the file back for session_end.
  bool redirect_stdout = false;
  bool redirect_stderr = false;
};

// One screen cell as the emulator holds it.
struct cell {
  std::string text;       // the character as UTF-8; " " for an empty cell
  char32_t code = U' ';   // the same character as a code point
  int fg = -1;            // palette index (0-255), -1 for the terminal's default
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
};

struct session_end {
  bool exited = false;      // false when the wait timed out and the program was killed
  int status = -1;          // exit status, or 128 + signal number
  std::string stdout_text;  // when redirected
  std::string stderr_text;
};

class terminal_session {
 public:
  explicit terminal_session(const session_options& options);
  ~terminal_session();  // kills the program if it still runs
  terminal_session(const terminal_session&) = delete;
  terminal_session& operator=(const terminal_session&) = delete;

  // ---- keys ----
  terminal_session& raw(std::string_view bytes);  // bytes as they are
  terminal_session& text(std::string_view utf8);  // typed characters
  terminal_session& up();
  terminal_session& down();
  terminal_session& left();
  terminal_session& right();
  terminal_session& home();
  terminal_session& end();
  terminal_session& page_up();
  terminal_session& page_down();
  terminal_session& insert();
  terminal_session& del();
  terminal_session& backspace();
  terminal_session& tab();
  terminal_session& enter();
  terminal_session& esc();
  terminal_session& f(int n);  // F1 to F12
  terminal_session& f1() { return f(1); }

  // ---- waiting ----
  // Polls the terminal until the condition holds; false after the timeout.
  bool wait_until(const std::function<bool()>& condition, milliseconds timeout = default_timeout);
  bool wait_for_text(std::string_view utf8, milliseconds timeout = default_timeout);  // anywhere on the screen
  bool wait_for_text_at(int col, int row, std::string_view utf8, milliseconds timeout = default_timeout);
  // Takes in whatever the program has written by now, without waiting.
  void pump();

  // ---- the screen ----
  int cols() const { return cols_; }
  int rows() const { return rows_; }
  cell at(int col, int row) const;
  std::string text_at(int col, int row, int len) const;  // UTF-8
  std::string row_text(int row) const;                   // the whole row, trailing blanks kept
  std::vector<std::string> screen_lines() const;         // every row, trailing blanks removed
  std::string screen_text() const;                       // screen_lines joined with "\n"
  bool screen_contains(std::string_view utf8) const;
  // The cell's colours as a PC attribute byte (foreground in bits 0-3,
  // background in 4-6, blink in 7), read back from the ANSI palette indexes
  // the program chose; the default colours count as light grey on black.
  std::uint8_t pc_attr(int col, int row) const;
  int cursor_col() const;
  int cursor_row() const;
  const std::string& transcript() const { return transcript_; }  // every byte the program wrote
  pid_t pid() const { return pid_; }  // the program's process, while it runs

  // ---- the end ----
  bool running();
  // Waits for the program to end, reading the terminal meanwhile; kills it
  // after the timeout.
  session_end wait_exit(milliseconds timeout = default_timeout);

 private:
  void key(int vterm_key);
  void send(std::string_view bytes);
  bool read_once(int poll_ms);
  void drain_after_exit();
  static void on_terminal_output(const char* bytes, std::size_t len, void* self);

  int cols_;
  int rows_;
  pid_t pid_ = -1;
  int master_ = -1;
  bool master_open_ = true;
  int exit_status_ = -1;
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_ = nullptr;
  std::string transcript_;
  std::string stdout_path_;
  std::string stderr_path_;
};

}  // namespace e2e
