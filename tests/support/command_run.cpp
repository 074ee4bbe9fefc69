/*
 * Runs the kelpset binary through the shell as a script would: its standard input, output and
 * error go through files in the scratch directory, which are read back after it ends.
 */
#include "tests/support/command_run.h"

#include <sys/wait.h>

#include <cstdlib>

#include "commands/word_split.h"

namespace e2e {

run_result run_kelpset(const scratch_dir& dir, const std::vector<std::string>& args, const std::string& input,
                       const std::vector<std::string>& env) {
  write_file(dir / "stdin", input);
  std::string line = "env -u TERM -u VLVRCTRL -u VLVRNODE -u KELPSET_NODELIST";
  // Settings come before the binary, so `env` applies them to the child only; quoting keeps blanks
  // in a value from splitting the word.
  for (const std::string& setting : env) line.append(" ").append(shell_quoted(setting));
  line.append(" ").append(shell_quoted(KELPSET_BINARY));
  for (const std::string& arg : args) line.append(" ").append(shell_quoted(arg));
  line.append(" <").append(shell_quoted(dir / "stdin")).append(" >").append(shell_quoted(dir / "stdout"));
  line.append(" 2>").append(shell_quoted(dir / "stderr"));
  const int status = std::system(line.c_str());
  // A run that ended by a signal has no exit code and reports -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(dir / "stdout"), read_file(dir / "stderr")};
}

}  // namespace e2e
