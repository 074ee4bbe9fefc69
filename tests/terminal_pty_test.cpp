// The terminal back end in a real pseudo-terminal: it draws, decodes keys and
// mouse reports, and gives the terminal back on every way out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The modes a fresh pseudo-terminal starts with: what the probe must leave.
termios fresh_modes() {
  int master = -1, slave = -1;
  termios t{};
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
    tcgetattr(slave, &t);
    close(master);
    close(slave);
  }
  return t;
}

// Who the probe runs under. Straight under the test, its process group is
// orphaned (no shell of its session could resume it); under a small shell of
// its own session, a stop can be undone, unless it started with SIGTSTP
// ignored.
enum class job { orphaned, under_shell, under_shell_stop_ignored };

// The shell: the probe in a process group of its own in the foreground; the
// shell ends with the probe's status.
[[noreturn]] void run_under_shell(const char* log_path, bool stop_ignored) {
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(0, getpid());
    signal(SIGTTOU, SIG_DFL);
    if (stop_ignored) signal(SIGTSTP, SIG_IGN);
    execl(SCREEN_PROBE, SCREEN_PROBE, log_path, static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(child, child);
  int status = 0;
  while (waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status)) {
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

struct probe_run {
  pid_t pid = -1;
  int master = -1;
  std::string output;
  std::string log_path;
  termios start_modes = fresh_modes();

  probe_run(int cols, int rows, std::vector<std::string> env = {}, bool redirect_streams = false,
            job how = job::orphaned) {
    char name[] = "/tmp/kelpset_probe_XXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    log_path = name;
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    pid = forkpty(&master, nullptr, &start_modes, &ws);
    if (pid == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      for (const char* name : {"LINES", "COLUMNS", "ESCDELAY", "NO_COLOR", "KELPSET_CHARSET"}) unsetenv(name);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      if (redirect_streams) {
        const int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, 0);
        dup2(null_fd, 1);
      }
      if (how != job::orphaned) run_under_shell(log_path.c_str(), how == job::under_shell_stop_ignored);
      execl(SCREEN_PROBE, SCREEN_PROBE, log_path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // The probe's own process (under a shell it is not the one forked here).
  pid_t probe_pid() const {
    const std::string text = log();
    return text.rfind("pid ", 0) == 0 ? static_cast<pid_t>(std::atoi(text.c_str() + 4)) : -1;
  }

  static char state_of(pid_t p) {
    std::ifstream stat("/proc/" + std::to_string(p) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t after_name = line.rfind(") ");
    return after_name == std::string::npos ? '?' : line[after_name + 2];
  }

  bool wait_for_state(pid_t p, char state, int timeout_ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (state_of(p) != state) {
      if (std::chrono::steady_clock::now() > end) return false;
      read_some(20);
    }
    return true;
  }

  ~probe_run() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    unlink(log_path.c_str());
  }

  // Reads what the program writes for up to timeout_ms; false on end of output.
  bool read_some(int timeout_ms) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return true;
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return false;
    output.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  bool wait_for_output(const std::string& text, int timeout_ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (output.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end || !read_some(50)) return output.find(text) != std::string::npos;
    }
    return true;
  }

  std::string log() const {
    std::ifstream in(log_path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Waits for the first frame and the probe's start, lets the output settle
  // and forgets it, so that what comes next is the answer to what the test does.
  void settle() {
    ASSERT_TRUE(wait_for_output("ESC "));
    ASSERT_TRUE(wait_for_log("rows"));
    read_some(300);
    output.clear();
  }

  bool wait_for_log(const std::string& text, int timeout_ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (log().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      read_some(20);  // keep the terminal drained
    }
    return true;
  }

  void send(const std::string& bytes) const { (void)!write(master, bytes.data(), bytes.size()); }

  // Reads the rest of the output and returns the wait status.
  int finish() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    for (;;) {
      read_some(20);
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      if (std::chrono::steady_clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
    }
    pid = -1;
    for (std::size_t before = output.size() + 1; before != output.size();) {
      before = output.size();
      if (!read_some(50)) break;
    }
    return status;
  }

  bool modes_restored() const {
    termios now{};
    tcgetattr(master, &now);
    return now.c_lflag == start_modes.c_lflag && now.c_iflag == start_modes.c_iflag &&
           now.c_oflag == start_modes.c_oflag && (now.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG);
  }
};

const std::string title = "kelpset screen probe";
const std::string light_shade = "\xE2\x96\x91";  // character 176 as UTF-8

// What the output must end with: no mouse reporting, normal keypad, cursor
// shown, main screen.
void expect_terminal_given_back(const std::string& output) {
  const std::size_t mouse_on = output.rfind("\033[?1002h");
  ASSERT_NE(mouse_on, std::string::npos);
  const std::string tail = output.substr(mouse_on);
  for (const char* seq : {"\033[?1000l", "\033[?1002l", "\033[?1006l", "\033[?1l", "\033[?25h", "\033[?1049l"})
    EXPECT_NE(tail.find(seq), std::string::npos) << "missing " << seq + 1;
  // Nothing hides the cursor again once the main screen is back.
  EXPECT_EQ(output.find("\033[?25l", output.rfind("\033[?1049l")), std::string::npos);
}

TEST(TerminalPty, DrawsTheScreenThroughTheTerminalEvenWithStreamsRedirected) {
  probe_run run(80, 25, {}, true);
  ASSERT_TRUE(run.wait_for_output(title)) << run.output;
  EXPECT_TRUE(run.wait_for_output(light_shade));
  EXPECT_TRUE(run.wait_for_output("\033[?1049h"));  // alternate screen
  EXPECT_TRUE(run.wait_for_log("rows 25 mode 3 mouse 1\n"));
}

TEST(TerminalPty, EverySignalThatEndsTheProgramGivesTheTerminalBack) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    probe_run run(80, 25);
    ASSERT_TRUE(run.wait_for_output(title));
    ASSERT_TRUE(run.wait_for_output("\033[?1002h"));  // mouse reporting on
    ASSERT_TRUE(run.wait_for_log("rows"));
    kill(run.pid, sig);
    const int status = run.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
    EXPECT_TRUE(run.modes_restored());
    expect_terminal_given_back(run.output);
  }
}

TEST(TerminalPty, NormalEndAndFatalEndGiveTheTerminalBack) {
  probe_run normal(80, 25);
  ASSERT_TRUE(normal.wait_for_output(title));
  normal.send("q");
  const int status = normal.finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(normal.modes_restored());
  expect_terminal_given_back(normal.output);

  // A fatal end keeps its last message readable on the main screen.
  probe_run fatal(80, 25);
  ASSERT_TRUE(fatal.wait_for_output(title));
  fatal.send("f");
  const int fatal_status = fatal.finish();
  ASSERT_TRUE(WIFEXITED(fatal_status));
  EXPECT_EQ(WEXITSTATUS(fatal_status), 1);
  EXPECT_TRUE(fatal.modes_restored());
  expect_terminal_given_back(fatal.output);
  const std::size_t main_screen = fatal.output.rfind("\033[?1049l");
  EXPECT_NE(fatal.output.find("VUKO: Can't operate in video modes beyond 80x50", main_screen), std::string::npos)
      << fatal.output.substr(main_screen);
}

TEST(TerminalPty, AResizeRepaintsTheWholeScreen) {
  probe_run run(80, 25);
  ASSERT_TRUE(run.wait_for_output(title));
  ASSERT_TRUE(run.wait_for_log("rows"));
  run.output.clear();
  winsize ws{};
  ws.ws_col = 100;
  ws.ws_row = 30;
  ioctl(run.master, TIOCSWINSZ, &ws);  // the kernel tells the program with SIGWINCH
  EXPECT_TRUE(run.wait_for_output(title)) << run.output;
  EXPECT_TRUE(run.wait_for_output("ESC ")) << run.output;
  // The back end clears once and sends the screen itself: curses, which
  // would clear again and reset the colours to its defaults, sends nothing.
  run.read_some(300);
  const std::size_t clear = run.output.find("\033[H\033[2J");
  EXPECT_NE(clear, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("\033[2J", clear + 7), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("\033[39;49m"), std::string::npos) << run.output;
  EXPECT_LT(clear, run.output.find(title));
}

TEST(TerminalPty, AKeyThatChangesNothingSendsNothing) {
  probe_run run(80, 25);
  run.settle();
  run.send("\033[B");
  ASSERT_TRUE(run.wait_for_log("key 5000\n"));
  run.read_some(300);
  EXPECT_EQ(run.output, "");
}

// The widest line of what the program wrote, in characters: its messages
// must read whole in the 80 columns they are written to.
std::size_t widest_line(const std::string& output) {
  std::size_t widest = 0;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    widest = std::max(widest, line.size());
  }
  return widest;
}

TEST(TerminalPty, TooSmallTerminalIsRefusedWithStatusOne) {
  struct size_case { int cols, rows; const char* message; };
  for (const size_case& c : {size_case{79, 24, "(it is 79x24)"}, size_case{80, 23, "(it is 80x23)"}}) {
    SCOPED_TRACE(c.message);
    probe_run run(c.cols, c.rows, {"TMUX=/tmp/tmux-0/default,1,0"});
    const int status = run.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(run.output.find(std::string("kelpset: the terminal must be at least 80x24 ") + c.message),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Enlarge the window"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Inside tmux the status line takes a row"), std::string::npos) << run.output;
    EXPECT_LT(widest_line(run.output), 80u) << run.output;
    EXPECT_EQ(run.output.find("\033[?1049h"), std::string::npos);  // the screen was never taken
    EXPECT_TRUE(run.modes_restored());
  }
}

TEST(TerminalPty, RowCountIsTheTerminalsAndNoColorGivesBlackAndWhite) {
  probe_run tall(80, 60);
  EXPECT_TRUE(tall.wait_for_log("rows 50 mode 3"));  // a PC screen at most, in the top rows
  probe_run no_colour(80, 25, {"NO_COLOR=1"});
  EXPECT_TRUE(no_colour.wait_for_log("mode 2 "));
  probe_run no_colours_at_all(80, 25, {"TERM=vt100"});
  EXPECT_TRUE(no_colours_at_all.wait_for_log("mode 7 mouse 0"));
}

TEST(TerminalPty, TimeIsTheWallClockOfTheZoneTheProgramStartedIn) {
  struct zone_case { const char* tz; const char* logged; };
  for (const zone_case& z : {zone_case{"TZ=XST-3", "local offset 10800\n"}, zone_case{"TZ=XST5", "local offset -18000\n"},
                             zone_case{"TZ=UTC0", "local offset 0\n"}}) {
    probe_run run(80, 25, {z.tz});
    EXPECT_TRUE(run.wait_for_log(z.logged)) << z.tz << ": " << run.log();
  }
}

TEST(TerminalPty, KeysArriveAsBiosCodes) {
  probe_run run(80, 25);
  ASSERT_TRUE(run.wait_for_output(title));
  struct key_case { const char* bytes; const char* logged; };
  const key_case keys[] = {
      {"\033[B", "key 5000"},       {"\033OB", "key 5000"},     {"\033[A", "key 4800"},   {"\033OP", "key 3B00"},
      {"\033[21~", "key 4400"},     {"\033[2~", "key 5200"},    {"\033[3~", "key 5300"},  {"\033[5~", "key 4900"},
      {"\033[6~", "key 5100"},      {"\033[H", "key 4700"},     {"\033[F", "key 4F00"},   {"\033[D", "key 4B00"},
      {"\033[C", "key 4D00"},       {"\r", "key 1C0D"},         {"\x7f", "key 0E08"},     {"\t", "key 0F09"},
      {"\x03", "key 2E03"},         {"\x18", "key 2D18"},       {"\x19", "key 1519"},     {"a", "key 1E61"},
      {"A", "key 1E41"},            {"\xC3\xA9", "key 0082"},   {"\xE2\x96\x91", "key 00B0"},
      {"\033n", "key 3100"},        {"\033[1;5A", "key 8D00"},  // Alt-N, Ctrl-Up
  };
  for (const key_case& k : keys) {
    SCOPED_TRACE(k.logged);
    run.send(k.bytes);
    EXPECT_TRUE(run.wait_for_log(std::string(k.logged) + "\n")) << run.log();
  }
  run.send("\033");  // alone, it is Esc once the short delay has passed
  EXPECT_TRUE(run.wait_for_log("key 011B\n")) << run.log();
  run.send("x");  // and a key in a later read is a key of its own, not Alt-X
  EXPECT_TRUE(run.wait_for_log("key 011B\nkey 2D78\n")) << run.log();
}

TEST(TerminalPty, CtrlLSendsTheWholeScreenAgain) {
  probe_run run(80, 25);
  run.settle();
  run.send("\x0c");
  EXPECT_TRUE(run.wait_for_output("ESC ")) << run.output;
  EXPECT_NE(run.output.find("\033[H\033[2J"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(title), std::string::npos) << run.output;
  EXPECT_EQ(run.log().find("key 260C"), std::string::npos) << "Ctrl-L reached the program";
}

// Ctrl-Z or kill -TSTP: the terminal as on exit while stopped (modes,
// alternate screen left, mouse reporting off, cursor shown); SIGCONT: the
// terminal taken again and the whole screen sent.
TEST(TerminalPty, AStopGivesTheTerminalBackAndContinuingRepaints) {
  for (const char* how : {"Ctrl-Z", "kill -TSTP"}) {
    SCOPED_TRACE(how);
    probe_run run(80, 25, {}, false, job::under_shell);
    ASSERT_TRUE(run.wait_for_output(title));
    ASSERT_TRUE(run.wait_for_output("\033[?1002h"));
    ASSERT_TRUE(run.wait_for_log("rows"));
    const pid_t probe = run.probe_pid();
    ASSERT_GT(probe, 0) << run.log();
    if (how[0] == 'C') run.send("\x1a"); else kill(probe, SIGTSTP);
    ASSERT_TRUE(run.wait_for_state(probe, 'T')) << run.output;
    // What it wrote before it stopped may take more than one read.
    EXPECT_TRUE(run.wait_for_output("\033[?1049l", 2000)) << run.output;
    run.read_some(50);
    EXPECT_TRUE(run.modes_restored());
    expect_terminal_given_back(run.output);

    run.output.clear();
    kill(probe, SIGCONT);
    EXPECT_TRUE(run.wait_for_output("ESC ")) << run.output;
    for (const char* seq : {"\033[?1049h", "\033[?1002h", "\033[2J"})
      EXPECT_NE(run.output.find(seq), std::string::npos) << "missing " << seq + 1;
    EXPECT_NE(run.output.find(title), std::string::npos);
    run.send("r");
    EXPECT_TRUE(run.wait_for_log("key 1372\n")) << run.log();
    run.send("q");
    const int status = run.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// Where nothing could resume it, the program does not stop.
TEST(TerminalPty, WithoutJobControlCtrlZDoesNothing) {
  for (job how : {job::orphaned, job::under_shell_stop_ignored}) {
    SCOPED_TRACE(how == job::orphaned ? "orphaned process group" : "SIGTSTP ignored at start");
    probe_run run(80, 25, {}, false, how);
    ASSERT_TRUE(run.wait_for_output("ESC "));
    ASSERT_TRUE(run.wait_for_log("rows"));
    const pid_t probe = run.probe_pid();
    ASSERT_GT(probe, 0);
    run.send("\x1a");
    kill(probe, SIGTSTP);
    run.send("a");
    EXPECT_TRUE(run.wait_for_log("key 1E61\n")) << run.log();
    EXPECT_NE(run.state_of(probe), 'T');
    EXPECT_EQ(run.output.find("\033[?1049l"), std::string::npos) << "the terminal was given back";
  }
}

// A terminal that cannot place the cursor gets a message and not one escape
// sequence.
TEST(TerminalPty, DumbTerminalIsRefusedWithoutEscapeSequences) {
  probe_run run(80, 25, {"TERM=dumb"});
  const int status = run.finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(run.output.find("kelpset: the terminal type \"dumb\" cannot move the cursor"), std::string::npos) << run.output;
  EXPECT_LT(widest_line(run.output), 80u) << run.output;
  EXPECT_EQ(run.output.find('\033'), std::string::npos) << run.output;
  EXPECT_TRUE(run.modes_restored());
}

TEST(TerminalPty, MouseReportsBecomeDriverReleasesInDriverUnits) {
  probe_run run(80, 25);
  ASSERT_TRUE(run.wait_for_output("\033[?1006h"));
  run.send("\033[<0;10;5M");
  run.send("\033[<0;10;5m");
  EXPECT_TRUE(run.wait_for_log("release 0 1 72 32\n")) << run.log();
  run.send("\033[<2;80;25M");
  run.send("\033[<2;80;25m");
  EXPECT_TRUE(run.wait_for_log("release 1 1 632 192\n")) << run.log();
}

}  // namespace
