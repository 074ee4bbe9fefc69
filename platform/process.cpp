// Ways out of the program: exit_program, normal exit and the signals that end
// it. Whatever way is taken, the terminal gets its modes back.
#include "platform/process.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/platform.h"

namespace plat {

namespace {

terminal_guard the_guard;
volatile std::sig_atomic_t reset_needed = 0;
volatile std::sig_atomic_t ending = 0;

void restore_at_exit() {
  if (the_guard.restore_at_exit) the_guard.restore_at_exit();
}

// Only async-signal-safe calls: write and tcsetattr.
void reset_from_signal() {
  if (!reset_needed) return;
  reset_needed = 0;
  const char* p = the_guard.reset_bytes.data();
  std::size_t left = the_guard.reset_bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(the_guard.fd, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  tcsetattr(the_guard.fd, TCSADRAIN, &the_guard.modes);
}

void on_terminating_signal(int sig) {
  if (!ending) {
    ending = 1;
    reset_from_signal();
  }
  _exit(128 + sig);
}

// An abort (a failed assertion, an uncaught exception) still ends with the
// signal, so that a core dump and the shell's report stay as they were.
void on_abort(int sig) {
  if (!ending) {
    ending = 1;
    reset_from_signal();
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

volatile std::sig_atomic_t stop_requested = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;
bool stop_ignored = false;

void on_stop(int) { stop_requested = 1; }
void on_continue(int) { continued = 1; }
void on_resize(int) { resized = 1; }

bool take(volatile std::sig_atomic_t& flag) {
  if (!flag) return false;
  flag = 0;
  return true;
}

// A process's name and parent, from /proc; parent 0 when unknown.
struct process_info {
  std::string name;
  pid_t parent = 0;
};

// Read with C stdio: a C++ file stream would build the standard locale at
// start-up, half a megabyte of pages for one line of /proc.
std::string first_line_of(const std::string& path) {
  std::string line;
  if (FILE* f = std::fopen(path.c_str(), "re")) {
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, f)) {
      line += chunk;
      if (!line.empty() && line.back() == '\n') break;
    }
    std::fclose(f);
  }
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

process_info info_of(pid_t pid) {
  const std::string line = first_line_of("/proc/" + std::to_string(pid) + "/stat");
  process_info info;
  const std::size_t open = line.find('(');
  const std::size_t after_name = line.rfind(')');
  if (open == std::string::npos || after_name == std::string::npos || after_name < open) return info;
  info.name = line.substr(open + 1, after_name - open - 1);
  char state = 0;
  int parent = 0;
  if (std::sscanf(line.c_str() + after_name + 1, " %c %d", &state, &parent) == 2) info.parent = parent;
  return info;
}

pid_t parent_of(pid_t pid) { return info_of(pid).parent; }

void catch_signal(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  for (int other : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&sa.sa_mask, other);
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void guard_terminal(const terminal_guard& guard) {
  static bool exit_handler_set = false;
  reset_needed = 0;  // a signal now must not read a guard being copied
  the_guard = guard;
  // A CAN first ends any escape sequence the program was half-way through.
  the_guard.reset_bytes = std::string("\x18") + guard.reset_bytes;
  reset_needed = 1;
  if (!exit_handler_set) {
    std::atexit(restore_at_exit);
    exit_handler_set = true;
  }
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) catch_signal(sig, on_terminating_signal);
  catch_signal(SIGABRT, on_abort);
}

void terminal_needs_reset(bool needed) { reset_needed = needed ? 1 : 0; }

void watch_job_signals() {
  struct sigaction before {};
  sigaction(SIGTSTP, nullptr, &before);
  stop_ignored = before.sa_handler == SIG_IGN;
  if (!stop_ignored) catch_signal(SIGTSTP, on_stop);
  catch_signal(SIGCONT, on_continue);
  catch_signal(SIGWINCH, on_resize);
}

bool take_stop_request() { return take(stop_requested); }
bool take_continued() { return take(continued); }
bool take_resized() { return take(resized); }

// A process group is orphaned when no member has its parent in another group
// of the same session: nobody is left to send it SIGCONT. The members
// looked at are this process and the ancestors in its group.
bool job_control_possible() {
  if (stop_ignored) return false;
  const pid_t group = getpgrp();
  const pid_t session = getsid(0);
  pid_t member = getpid();
  for (int depth = 0; depth < 64; ++depth) {
    const pid_t parent = member == getpid() ? getppid() : parent_of(member);
    if (parent <= 1 || getsid(parent) != session) return false;
    if (getpgid(parent) != group) return true;
    member = parent;
  }
  return false;
}

void stop_job() {
  struct sigaction stop_default {}, ours {};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  sigaction(SIGTSTP, &stop_default, &ours);
  sigset_t tstp, before;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, &before);
  kill(0, SIGTSTP);  // the whole group, as the terminal's own Ctrl-Z would
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  stop_requested = 0;
}

multiplexer innermost_multiplexer() {
  pid_t pid = getppid();
  for (int depth = 0; depth < 64 && pid > 1; ++depth) {
    const process_info p = info_of(pid);
    // The tmux server names itself "tmux: server"; GNU screen's is "screen".
    if (p.name.rfind("tmux", 0) == 0) return multiplexer::tmux;
    if (p.name == "screen" || p.name == "SCREEN") return multiplexer::screen;
    pid = p.parent;
  }
  if (std::getenv("TMUX")) return multiplexer::tmux;
  if (std::getenv("STY")) return multiplexer::screen;
  return multiplexer::none;
}

[[noreturn]] void exit_program(int status) { std::exit(status); }

}  // namespace plat
