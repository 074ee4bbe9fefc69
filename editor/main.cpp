// The program entry: the banner, which file to edit, reading it, and the
// editor.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

#include "commands/commands.h"
#include "commands/nodelist_commands.h"
#include "config/config.h"
#include "config/read/reader_findings.h"
#include "editor/edit_in_editor.h"
#include "editor/editor.h"
#include "editor/nodelist_check.h"
#include "nodelist/nodelist.h"
#include "platform/platform.h"

namespace {

constexpr const char* cfg_name = "KELPMAIL.CFG";
constexpr const char* cfg_beside_node = "..\\CTRL\\KELPMAIL.CFG";

// A directory from the environment and a name in it. An empty value adds no
// backslash, so the name is taken from the current directory.
std::string in_directory(const char* dir, const char* name) {
  std::string path = dir;
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + name;
}

// The argument, else the control directory, else the control directory
// beside the node directory. Held whole: a cut path would name another file.
bool find_cfg_path(const char* arg, std::string& path) {
  if (arg != nullptr)
    path = arg;
  else if (const char* ctrl = std::getenv("VLVRCTRL"))
    path = in_directory(ctrl, cfg_name);
  else if (const char* node = std::getenv("VLVRNODE"))
    path = in_directory(node, cfg_beside_node);
  else
    return false;
  return true;
}

// No file named and neither variable set: the editor, --check, --edit and
// the commands say the same, with the same status.
int no_cfg_file() {
  std::fflush(stdout);
  std::fputs("kelpset: no configuration file: name one, or set VLVRCTRL\n", stderr);
  return 1;
}

// -h or --help, anywhere before --.
int print_help() {
  std::printf(
      "usage: kelpset [cfg_file]\n"
      "       kelpset [cfg_file] COMMAND ...   (see Commands below)\n\n"
      "Full-screen editor for the Kelpmail echomail tosser's KELPMAIL.CFG.\n"
      "Without cfg_file, the file is KELPMAIL.CFG in $VLVRCTRL, else\n"
      "..\\CTRL\\KELPMAIL.CFG beside $VLVRNODE. The settings are shown in menus;\n"
      "on leaving, the editor asks whether to save; Show Changes there lists the\n"
      "lines a save would change, as a diff with passwords masked. A save changes\n"
      "only the lines of the settings that were changed: comments, spacing and\n"
      "unknown keywords stay as written, the previous text is kept beside the\n"
      "file as NAME.BAK, and the new text replaces the old only once it is on\n"
      "disk. When nothing was changed, the file is not rewritten at all.\n\n"
      "Keys: arrows, Home, End, PgUp, PgDn and letters move; Enter chooses; Esc\n"
      "goes back; F1 shows help; Ins, Del, F5 and F6 add, delete, copy and paste\n"
      "table items; / or F7 finds a node, archive program or echo list.\n\n"
      "  --check [cfg_file], cfg_file --check\n"
      "             list, line by line, what the reader (and the tosser) reads\n"
      "             otherwise than written, and the tables past the tosser's\n"
      "             limits; writes nothing; exit 0 when every line is read as\n"
      "             written, 1 when one is not, 2 when the file cannot be read;\n"
      "             with a nodelist, then the links, routes and hubs it does\n"
      "             not list or lists Down or Hold, and 4 added when it names one\n"
      "  --nodelist PATH\n"
      "             a nodelist, segment or point list, or a directory (its\n"
      "             newest NODELIST.nnn); again for more; also KELPSET_NODELIST\n"
      "             (paths separated by :). F2 in the nodes shows a node's entry,\n"
      "             in an address box picks an address from it\n"
      "  --edit [cfg_file]\n"
      "             edit the file in $VISUAL, $EDITOR or vi, as visudo does: a\n"
      "             private copy is edited; then the new --check notes and the\n"
      "             diff are shown and kelpset asks to edit again, save (lock,\n"
      "             backup, the changed-file test) or discard; exit 0 when saved\n"
      "             or unchanged, 1 when not saved, 2 when the file cannot be\n"
      "             read or saved\n"
      "  -h, --help show this text and exit\n"
      "  --version  show the version and exit\n"
      "An argument that begins with - and is no option is a usage error (status 3).\n"
      "A word after cfg_file that is no command opens the editor only on a terminal.\n\n%s",
      commands_help);
  return 0;
}

// A command line kelpset cannot take: the reason and the usage lines.
int usage_failure(const std::string& why) {
  std::fflush(stdout);
  // The command usage line under the editor's, its "usage: " as blanks.
  const std::string command_usage = std::string(7, ' ') + (commands_usage + 7);
  std::fprintf(stderr, "kelpset: %s\nusage: kelpset [cfg_file]\n%s\n", why.c_str(), command_usage.c_str());
  return COMMAND_USAGE;
}

// The editor's further words were ignored, as they always were; without a
// terminal they are taken for a mistyped command.
bool on_a_terminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

std::string upper_case(std::string path) {
  for (char& c : path)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return path;
}

// The file that path names on the disk, exactly as written where it exists
// so; where names differ from it only in case and none is written so, the
// program does not guess: it names them and stops.
bool find_cfg_file(const std::string& path, std::string& file) {
  const plat::path_lookup found = plat::look_up_path(path.c_str());
  if (found.candidates.empty()) {
    file = found.path;
    return true;
  }
  std::fflush(stdout);
  // Printable but not upper-cased: the names differ only in case.
  std::fprintf(stderr, "kelpset: %s could be any of these names, which differ only in case:\n",
               printable(path).c_str());
  for (const std::string& name : found.candidates) std::fprintf(stderr, "  %s\n", printable(name).c_str());
  std::fputs("kelpset: give the path with its names written as they are on the disk\n", stderr);
  return false;
}

// kelpset --check [cfg_file]: the file found as the editor finds it, read
// and reported on the standard output; no screen, no writing.
int check_only(const std::optional<std::string>& cfg_arg) {
  std::string path, file;
  if (!find_cfg_path(cfg_arg ? cfg_arg->c_str() : nullptr, path)) return no_cfg_file();
  if (!find_cfg_file(path, file)) return 2;
  // A file the tosser holds is waited for, as the commands wait.
  file_lock_wait_ms = command_options{}.wait_seconds * 1000;
  const int status = check_cfg(upper_case(path), file);
  if (status == 2) return status;
  const int nodelist_status = check_links_in_nodelist();
  return nodelist_status == 2 ? 2 : status | nodelist_status;
}

// kelpset --edit [cfg_file]: the file found as the editor finds it, edited
// in the sysop's own editor.
int edit_only(const std::optional<std::string>& cfg_arg) {
  std::string path, file;
  if (!find_cfg_path(cfg_arg ? cfg_arg->c_str() : nullptr, path)) return no_cfg_file();
  if (!find_cfg_file(path, file)) return 2;
  return edit_in_editor(path, file);
}

// kelpset [cfg_file] COMMAND ...: the file found as the editor finds it;
// the commands write nothing to the screen and need no terminal.
int run_commands(const command_line& line) {
  if (line.words[0] == "nodelist") return run_nodelist_line(line);  // command words come lower-cased
  std::string path, file;
  if (!find_cfg_path(line.cfg_arg ? line.cfg_arg->c_str() : nullptr, path)) return no_cfg_file();
  if (!find_cfg_file(path, file)) return COMMAND_FILE_FAILED;
  return run_command_line(line, path, file);
}

}  // namespace

int main(int argc, char** argv) {
  // Messages show the locale's characters as they are and escape the rest.
  std::setlocale(LC_CTYPE, "");
  const program_arguments args = read_program_arguments(argc, argv);
  // The nodelists are named now and read only when a key, a check or a
  // command first needs one: those on the line first, then the environment's.
  nodelist_paths = args.nodelist_paths;
  add_nodelist_paths_from_environment();
  if (args.help) return print_help();
  if (!args.fault.empty()) return usage_failure(args.fault);
  if (args.version) {
    std::printf("kelpset %s\n", program_version);
    return 0;
  }
  if (args.check) return check_only(args.command.cfg_arg);
  if (args.edit) return edit_only(args.command.cfg_arg);
  if (!args.command.words.empty()) return run_commands(args.command);
  if (args.command_options_given) return usage_failure("these options go with a command");
  if (!args.extra_words.empty() && !on_a_terminal())
    return usage_failure(printable(args.extra_words[0]) + " is no command (and the editor needs a terminal)");
  std::fprintf(stderr, "\nKelpmail Configuration  Version %s\n\n", program_version);
  reset_tosser_cfg();
  std::string path;
  if (!find_cfg_path(args.command.cfg_arg ? args.command.cfg_arg->c_str() : nullptr, path)) {
    std::fputs("usage: kelpset [cfg_file]\n", stdout);
    plat::exit_program(no_cfg_file());
  }
  if (!find_cfg_file(path, tosser_cfg.cfg_file)) plat::exit_program(1);
  tosser_cfg.cfg_path = upper_case(path);
  cfg_path_as_given = path;
  read_cfg();
  run_editor();
}
