#include "tests/support/tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/scratch_files.h"

namespace e2e {

namespace {

// Runs a program with the test's environment less TMUX (the test may itself
// run inside tmux), a TERM (CI may have none) and a UTF-8 locale (tmux -u
// speaks UTF-8; a test may give its command another); returns its standard
// output. A tmux server's panes inherit this environment.
std::string run(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    dup2(out[1], 1);
    const int null_fd = ::open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 2);
    close(out[0]);
    close(out[1]);
    unsetenv("TMUX");
    unsetenv("KELPSET_CHARSET");
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  waitpid(pid, nullptr, 0);
  return text;
}

// A server of each session's own, even when one ends just before the next
// starts in the same directory.
int sessions_started = 0;

}  // namespace

std::string quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool tmux_session::available() { return run({"tmux", "-V"}).rfind("tmux ", 0) == 0; }

tmux_session::tmux_session(const std::string& dir, int cols, int rows, const std::string& command)
    : socket_(dir + "/tmux" + std::to_string(++sessions_started) + ".sock") {
  const std::string config = dir + "/tmux.conf";
  write_file(config,
             "set -g status off\n"
             "set -g remain-on-exit on\n"
             "set -g default-terminal tmux-256color\n"
             "set -g escape-time 10\n"
             "set -g history-limit 1000\n");
  run({"tmux", "-u", "-S", socket_, "-f", config, "new-session", "-d", "-x", std::to_string(cols), "-y",
       std::to_string(rows), command});
}

tmux_session::~tmux_session() { tmux({"kill-server"}); }

std::string tmux_session::tmux(std::vector<std::string> args) {
  args.insert(args.begin(), {"tmux", "-u", "-S", socket_});
  return run(args);
}

void tmux_session::keys(const std::vector<std::string>& names) {
  std::vector<std::string> args = {"send-keys", "-t", "0"};
  args.insert(args.end(), names.begin(), names.end());
  tmux(args);
}

void tmux_session::resize(int cols, int rows) {
  tmux({"resize-window", "-t", "0", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::vector<std::string> tmux_session::lines() {
  const std::string captured = tmux({"capture-pane", "-p", "-t", "0"});
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = captured.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = captured.substr(start, end - start);
    line.erase(line.find_last_not_of(' ') + 1);
    out.push_back(line);
  }
  return out;
}

std::string tmux_session::text() {
  std::string out;
  for (const std::string& line : lines()) out += line + "\n";
  return out;
}

std::string tmux_session::text_with_history() {
  return tmux({"capture-pane", "-p", "-t", "0", "-S", "-"});
}

std::string tmux_session::text_with_attributes() { return tmux({"capture-pane", "-p", "-e", "-t", "0"}); }

void tmux_session::record_output(const std::string& file) {
  tmux({"pipe-pane", "-t", "0", "cat >> " + quoted(file)});
}

std::string tmux_session::format(const std::string& fmt) {
  std::string value = tmux({"display-message", "-p", "-t", "0", fmt});
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

std::string tmux_session::with_status(const std::string& command) {
  return command + "; echo \"[exit status $?]\"";
}

// tmux may not have reaped an ended pane yet, so its own pane_dead_status
// is not waited for: the shell that ran the command tells.
int tmux_session::exit_status() {
  int status = -1;
  wait_until([&] {
    const std::string shown = text();
    const std::size_t at = shown.rfind("[exit status ");
    if (at == std::string::npos) return false;
    status = std::atoi(shown.c_str() + at + 13);
    return true;
  });
  return status;
}

bool tmux_session::wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    poll(nullptr, 0, 20);
  }
}

}  // namespace e2e
