// A program in a pane of a real tmux: a server of its own on a private
// socket, a fixed size, no status line, and the pane kept after its program
// ends so that the exit status can be read. What the pane shows is read back
// with capture-pane; keys go in with send-keys (tmux key names: "Down",
// "Escape", "M-n", "C-z", or plain text).
//
//   tmux_session t(dir, 80, 25, "TERM=xterm-256color " + quoted(KELPSET_BINARY) + " " + quoted(cfg));
//   ASSERT_TRUE(t.wait_until([&] { return t.text().find("Nodes...") != std::string::npos; }));
//   t.keys({"Down", "Enter"});
//
// Wait for what the pane shows rather than sleeping: every wait polls and
// gives up after its timeout. The server is killed when the session goes.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// A word for sh -c, whatever it holds.
std::string quoted(const std::string& word);

class tmux_session {
 public:
  // Starts `command` (run by sh) in a pane of cols x rows; `dir` holds the
  // socket and the configuration.
  tmux_session(const std::string& dir, int cols, int rows, const std::string& command);
  ~tmux_session();
  tmux_session(const tmux_session&) = delete;
  tmux_session& operator=(const tmux_session&) = delete;

  static bool available();  // tmux is installed

  void keys(const std::vector<std::string>& names);
  void resize(int cols, int rows);
  // The pane's rows as text (UTF-8), trailing blanks removed.
  std::vector<std::string> lines();
  std::string text();  // lines joined with "\n"
  // The pane's scrollback (what scrolled off its top) and then its rows.
  std::string text_with_history();
  // The pane's rows with their attributes as escape sequences; tmux marks
  // characters of the line-drawing set by SO (shift out) and SI.
  std::string text_with_attributes();
  // From now on, every byte the pane's programs write is appended to `file`.
  void record_output(const std::string& file);
  // A tmux format of the pane: "#{cursor_x}", "#{alternate_on}", ...
  std::string format(const std::string& fmt);
  // A command followed by a line with its exit status, for exit_status().
  static std::string with_status(const std::string& command);
  // Waits for that line and returns the status; -1 when it does not come.
  int exit_status();

  bool wait_until(const std::function<bool()>& condition,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

 private:
  std::string tmux(std::vector<std::string> args);
  std::string socket_;
};

}  // namespace e2e
