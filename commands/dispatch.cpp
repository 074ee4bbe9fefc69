// Which command the words name, and the command line around it: where the
// command starts and the options that may stand anywhere.
#include <cstring>

#include "commands/command_internal.h"
#include "commands/nodelist_commands.h"

namespace {

constexpr const char* command_words[] = {"get", "set", "unset", "show", "node", "program", "echolist", "batch", "nodelist"};

// The listing verbs of the table commands leave the file alone.
bool table_verb_changes(const std::vector<std::string>& words) {
  return words.size() > 1 && (same_word(words[1], "add") || same_word(words[1], "set") || same_word(words[1], "del"));
}

bool is_command_word(const char* word) {
  for (const char* command : command_words)
    if (std::strcmp(word, command) == 0) return true;
  return false;
}

// Sets the option `arg` names; false when it names none.
bool take_option(const char* arg, command_options& options) {
  if (std::strcmp(arg, "--dry-run") == 0) return options.dry_run = true;
  if (std::strcmp(arg, "--diff") == 0) return options.diff = true;
  if (std::strcmp(arg, "--json") == 0) return options.json = true;
  if (std::strcmp(arg, "--show-passwords") == 0) return options.show_passwords = true;
  return false;
}

}  // namespace

std::optional<command_line> find_command_line(int argc, char** argv) {
  command_line line;
  std::vector<std::string> rest;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    if (!options_ended && std::strcmp(argv[i], "--") == 0) {
      options_ended = true;
    } else if (options_ended || !take_option(argv[i], line.options)) {
      rest.emplace_back(argv[i]);
    }
  }
  // The command is the first word or, after the file, the second.
  std::size_t start = 0;
  if (rest.empty()) return std::nullopt;
  if (!is_command_word(rest[0].c_str())) {
    if (rest.size() < 2 || !is_command_word(rest[1].c_str())) return std::nullopt;
    line.cfg_arg = rest[0];
    start = 1;
  }
  line.words.assign(rest.begin() + static_cast<std::ptrdiff_t>(start), rest.end());
  return line;
}

bool has_command_options(int argc, char** argv) {
  command_options options;
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
    if (take_option(argv[i], options)) return true;
  return false;
}

bool changes_file(const std::vector<std::string>& words) {
  const std::string& verb = words[0];
  if (verb == "set" || verb == "unset") return true;
  if (verb == "node" || verb == "program" || verb == "echolist") return table_verb_changes(words);
  return false;
}

void apply_command(const std::vector<std::string>& words, command_output& out) {
  const std::string& verb = words.at(0);
  const command_args args(words, 1);
  if (verb == "get") return get_command(args, out);
  if (verb == "set") return set_command(args);
  if (verb == "unset") return unset_command(args);
  if (verb == "show") return show_command(args, out);
  if (verb == "node") return node_command(args, out);
  if (verb == "program") return program_command(args, out);
  if (verb == "echolist") return echolist_command(args, out);
  if (verb == "nodelist") return nodelist_command(args, out);
  if (verb == "batch") usage_error("a batch cannot hold a batch");
  usage_error("unknown command " + verb);
}

const char* const commands_usage =
    "usage: kelpset [cfg_file] [--dry-run|--diff] [--json] [--show-passwords] COMMAND ...  (kelpset --help)";

const char* const commands_help =
    "Commands (kelpset [cfg_file] COMMAND ...), for scripts; no terminal needed:\n"
    "  get KEYWORD                  print one setting as the file keeps it\n"
    "  set KEYWORD VALUE ...        change settings (every pair in one save)\n"
    "  unset KEYWORD ...            back to the reader's default\n"
    "  show                         every setting, KEYWORD VALUE, in the file's order\n"
    "  node [MASK]                  list nodes (MASK: 2:*, 2:5020/*, 2:5020/1.*, *)\n"
    "  node add ADDR [FIELD VALUE ...]   FIELDs: ADDRESS USEPACKER PKTTYPE PKTPWD\n"
    "  node set MASK FIELD VALUE ...     AREAFIX FLAGS ADDFLAG DELFLAG ROUTE_TO\n"
    "  node del MASK                     HOLD CRASH DIRECT PASSIVE SEND_NOTIFY\n"
    "  program [NAME] | program add|set|del NAME ...   NAME OFFSET ID PACK UNPACK\n"
    "  echolist [PATH] | echolist add|set|del PATH ... PATH HUB PASSWORD FORWARD\n"
    "                                                  FLAGS ADDFLAG DELFLAG\n"
    "  batch [FILE]                 one command a line (shell quoting), one save\n"
    "  nodelist QUERY               nodelist entries by address MASK or by name,\n"
    "                               location or sysop (no cfg_file needed)\n"
    "A VALUE of - is read from standard input. Options, anywhere (-- ends them):\n"
    "  --dry-run        print the diff a command would write; write nothing\n"
    "  --diff           write, and print the diff written\n"
    "  --json           get, show, node, program, echolist print JSON\n"
    "  --show-passwords print passwords instead of ********\n"
    "  --nodelist PATH  a nodelist, segment or point list, or the directory of\n"
    "                   the newest NODELIST.nnn (again for more; also\n"
    "                   KELPSET_NODELIST, paths separated by :)\n"
    "Exit status: 0 done (or nothing to change), 1 refused or no such record,\n"
    "2 the file cannot be read or saved, 3 usage error.\n";
