// Ways out of the program: exit_program, normal exit and the signals that end
// it. Whatever way is taken, the terminal gets its modes back.
#include "platform/process.h"

#include <csignal>
#include <cstdlib>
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

[[noreturn]] void exit_program(int status) { std::exit(status); }

}  // namespace plat
