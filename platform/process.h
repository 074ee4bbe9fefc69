// How the terminal back end hands process handling what it needs so that the
// terminal comes back on every way out of the program.
#pragma once

#include <string>
#include <termios.h>

namespace plat {

struct terminal_guard {
  // Normal ways out (exit, exit_program): may use curses and allocate.
  void (*restore_at_exit)() = nullptr;
  // For the signal handlers, which may only write and set modes.
  int fd = -1;
  std::string reset_bytes;  // mouse reporting off, keypad off, attributes off, cursor on, alternate screen left
  termios modes{};          // the terminal modes found at start
};

// Registers the exit handler and the handlers for SIGTERM, SIGHUP, SIGINT and
// SIGQUIT (exit status 128 + signal) and SIGABRT. Call once the terminal is
// in raw mode; the guard is copied.
void guard_terminal(const terminal_guard& guard);
// Whether the signal handlers must still put the terminal back.
void terminal_needs_reset(bool needed);

// Job control and size changes: the handlers of SIGTSTP, SIGCONT and SIGWINCH
// only take note; the terminal back end acts between polls. A SIGTSTP that
// was ignored when the program started stays ignored.
void watch_job_signals();
bool take_stop_request();  // SIGTSTP arrived (kill -TSTP)
bool take_continued();     // SIGCONT arrived: the terminal may show anything
bool take_resized();       // SIGWINCH arrived
// Whether a stopped program can be resumed: stopping was not ignored at
// start and the process group is not orphaned (a shell of the same session
// waits for it).
bool job_control_possible();
// Stops the whole job as Ctrl-Z in a shell does; returns once continued.
void stop_job();

// The terminal multiplexer the program runs in directly: the nearest tmux
// server or GNU screen among its ancestors, else (across ssh, say) what
// TMUX and STY say, TMUX first. A pane or window inherits the other's
// variable when one runs inside the other, so the variables alone cannot
// tell which is nearer.
enum class multiplexer { none, tmux, screen };
multiplexer innermost_multiplexer();

}  // namespace plat
