// The program's arguments sorted out (options, the file, the command and
// its words), which command the words name, and the help and usage texts.
#include <cstdlib>
#include <cstring>

#include "commands/command_internal.h"
#include "commands/nodelist_commands.h"
#include "config/read/reader_findings.h"

namespace {

// The command words, as a command's first word names them (in any case).
constexpr const char* command_words[] = {"get", "set", "unset", "show", "node", "program", "echolist", "batch", "nodelist"};

// The words of a table command that change the file; the others list.
constexpr const char* changing_table_verbs[] = {"add", "put", "set", "unset", "del"};

// words[0] is node, program or echolist and words[1] is its verb, matched in any case. A bare
// table command lists, and so does node 2:*, since 2:* is no verb.
bool table_verb_changes(const std::vector<std::string>& words) {
  if (words.size() < 2) return false;
  for (const char* verb : changing_table_verbs)
    if (same_word(words[1], verb)) return true;
  return false;
}

// Only the first fault is kept, so the message names the earliest problem among the arguments.
void add_fault(program_arguments& a, const std::string& fault) {
  if (a.fault.empty()) a.fault = fault;
}

// A pointer to member lets one function set any of the bool options. It also records that a
// command option was given, which --check and --edit refuse.
void set_command_option(program_arguments& a, bool command_options::*option) {
  a.command.options.*option = true;
  a.command_options_given = true;
}

// Every option kelpset takes, wherever it stands before --. An option that
// takes a value names it in `value_name` and gets the next argument.
struct option_entry {
  const char* name;
  const char* value_name;  // null: the option takes no value
  // Called with the argument after the option, or with the text after =, or with null for an
  // option that takes no value.
  void (*take)(program_arguments& a, const char* value);
};

// --wait SECONDS: a whole number of seconds up to an hour.
void take_wait(program_arguments& a, const char* value) {
  // The length cap of 4 digits keeps atoi well in range before the 3600 compare, so 99999 fails on
  // length and 3601 on value. A faulty value leaves wait_seconds as it was.
  const std::size_t n = std::strlen(value);
  if (n == 0 || n > 4 || std::strspn(value, "0123456789") != n || std::atoi(value) > 3600) {
    add_fault(a, "--wait takes SECONDS, a whole number from 0 to 3600");
    return;
  }
  a.command.options.wait_seconds = std::atoi(value);
  a.command_options_given = true;
}

// Both lookups scan this table in order and return the first match. --missing-ok and --changed are
// kept as words, which sort_words appends to the command's words. --nodelist appends, so repeated
// paths keep their order.
const option_entry option_table[] = {
    {"--dry-run", nullptr, [](program_arguments& a, const char*) { set_command_option(a, &command_options::dry_run); }},
    {"--diff", nullptr, [](program_arguments& a, const char*) { set_command_option(a, &command_options::diff); }},
    {"--json", nullptr, [](program_arguments& a, const char*) { set_command_option(a, &command_options::json); }},
    {"--show-passwords", nullptr,
     [](program_arguments& a, const char*) { set_command_option(a, &command_options::show_passwords); }},
    {"--force", nullptr, [](program_arguments& a, const char*) { set_command_option(a, &command_options::force); }},
    {"--wait", "SECONDS", take_wait},
    // Options of one command: they go with its words, where a batch line has them too.
    {"--missing-ok", nullptr, [](program_arguments& a, const char*) { a.command_flags.emplace_back("--missing-ok"); }},
    {"--changed", nullptr, [](program_arguments& a, const char*) { a.command_flags.emplace_back("--changed"); }},
    {"--nodelist", "PATH", [](program_arguments& a, const char* path) { a.nodelist_paths.emplace_back(path); }},
    {"--check", nullptr, [](program_arguments& a, const char*) { a.check = true; }},
    {"--edit", nullptr, [](program_arguments& a, const char*) { a.edit = true; }},
    {"--help", nullptr, [](program_arguments& a, const char*) { a.help = true; }},
    {"-h", nullptr, [](program_arguments& a, const char*) { a.help = true; }},
    {"--version", nullptr, [](program_arguments& a, const char*) { a.version = true; }},
};

// Exact match only: --wait=5 is found by option_with_value, which read_program_arguments tries
// first.
const option_entry* option_named(const char* arg) {
  for (const option_entry& option : option_table)
    if (std::strcmp(arg, option.name) == 0) return &option;
  return nullptr;
}

// --name=VALUE, for an option that takes a value.
const option_entry* option_with_value(const char* arg) {
  // For --wait=30 the = is at offset 6, so a name matches only when its first 6 bytes are --wait
  // and it ends there; --wai=3 and --waiting=3 do not match. Options without a value are skipped,
  // so --json=1 also fails the exact lookup and becomes an unknown option.
  const char* equals = std::strchr(arg, '=');
  if (equals == nullptr) return nullptr;
  for (const option_entry& option : option_table)
    if (option.value_name != nullptr && std::strncmp(arg, option.name, static_cast<std::size_t>(equals - arg)) == 0 &&
        option.name[equals - arg] == '\0')
      return &option;
  return nullptr;
}

// - (standard input) is no option.
bool looks_like_option(const char* arg) { return arg[0] == '-' && arg[1] != '\0'; }

// The file, the command and the editor's further words, from the words
// that are no options.
void sort_words(program_arguments& a, std::vector<std::string>& rest) {
  // The first word is the file unless it is a command word. kelpset KELPMAIL.CFG node 2:* gives
  // the file and the words node 2:*, while kelpset NODE gives no file and the words node. A file
  // named like a command word is therefore read as the command.
  std::size_t start = 0;
  if (!rest.empty() && !command_word(rest[0])) {
    a.command.cfg_arg = rest[0];
    start = 1;
  }
  if (start < rest.size() && command_word(rest[start])) {
    a.command.words.assign(rest.begin() + static_cast<std::ptrdiff_t>(start), rest.end());
    // The canonical lower-case spelling replaces the word as typed, so later tests compare against
    // node, set and so on exactly.
    a.command.words[0] = command_word(rest[start]);
    // The per-command flags ride at the end of the words; take_command_flags strips them out again
    // before the command runs. Words that start no command go to extra_words for --check and
    // --edit to judge.
    a.command.words.insert(a.command.words.end(), a.command_flags.begin(), a.command_flags.end());
  } else {
    a.extra_words.assign(rest.begin() + static_cast<std::ptrdiff_t>(start), rest.end());
  }
}

// What the options given cannot go with.
void check_combinations(program_arguments& a) {
  // Every check runs, but add_fault keeps only the first fault found.
  const command_options& o = a.command.options;
  if (a.check && (!a.command.words.empty() || !a.extra_words.empty()))
    add_fault(a, "--check takes only the cfg_file");
  if (a.check && a.command_options_given) add_fault(a, "--check takes no other option");
  if (a.edit && (!a.command.words.empty() || !a.extra_words.empty()))
    add_fault(a, "--edit takes only the cfg_file");
  if (a.edit && (a.check || a.command_options_given)) add_fault(a, "--edit takes no other option");
  // The diff is the file's text, not a listing: it is printed as text only.
  if (o.json && (o.dry_run || o.diff)) add_fault(a, "--json does not go with --dry-run or --diff");
  if (!a.command_flags.empty() && a.command.words.empty())
    add_fault(a, a.command_flags[0] + " goes with a command");
}

}  // namespace

// The pointer returned points into the static command_words table, so it stays valid and can
// replace the word as typed.
const char* command_word(const std::string& word) {
  for (const char* command : command_words)
    if (same_word(word, command)) return command;
  return nullptr;
}

// Options may stand anywhere before --, even after the command words, so kelpset node --json lists
// in JSON. A later -- is an ordinary word, and - alone is a word too.
program_arguments read_program_arguments(int argc, char** argv) {
  program_arguments a;
  std::vector<std::string> rest;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!options_ended && std::strcmp(arg, "--") == 0) {
      options_ended = true;
    } else if (options_ended || !looks_like_option(arg)) {
      rest.emplace_back(arg);
    } else if (const option_entry* option = option_with_value(arg)) {
      // The value is everything after the first =, possibly empty; --wait= is then a fault.
      option->take(a, std::strchr(arg, '=') + 1);
    } else if (const option_entry* option = option_named(arg)) {
      const char* value = nullptr;
      if (option->value_name != nullptr) {
        if (i + 1 >= argc) {
          add_fault(a, std::string(arg) + " takes " + option->value_name);
          // The remaining arguments are dropped, since a value-taking option at the end leaves
          // nothing to read.
          break;
        }
        // The next argument is taken even if it starts with -, so --nodelist --json makes --json
        // the path.
        value = argv[++i];
      }
      option->take(a, value);
    } else {
      add_fault(a, "unknown option " + printable(arg));
    }
  }
  sort_words(a, rest);
  check_combinations(a);
  return a;
}

std::vector<std::string> take_command_flags(std::vector<std::string>& words, command_flags& flags) {
  // Each kept word is moved out of `words`, so only the returned vector is usable afterwards. Only
  // the exact spellings that sort_words appends are recognised.
  std::vector<std::string> kept;
  for (std::string& word : words) {
    if (word == "--missing-ok")
      flags.missing_ok = true;
    else if (word == "--changed")
      flags.changed = true;
    else
      kept.push_back(std::move(word));
  }
  return kept;
}

bool changes_file(const std::vector<std::string>& words) {
  // words[0] must exist and be the lower-case command word. get, show, batch, nodelist and bare
  // table listings never change the file.
  const std::string& verb = words[0];
  if (verb == "set" || verb == "unset") return true;
  if (verb == "node" || verb == "program" || verb == "echolist") return table_verb_changes(words);
  return false;
}

namespace {

// --missing-ok goes with the del of a table, --changed with show.
void check_flags(const std::vector<std::string>& words, const command_flags& flags) {
  const std::string& verb = words[0];
  const bool table = verb == "node" || verb == "program" || verb == "echolist";
  // --missing-ok needs a table command whose second word is del in any case; --changed needs show.
  if (flags.missing_ok && !(table && words.size() > 1 && same_word(words[1], "del")))
    usage_error("--missing-ok goes with node del, program del or echolist del");
  if (flags.changed && verb != "show") usage_error("--changed goes with show");
}

}  // namespace

// Flags are checked before dispatch, so a misplaced flag fails before any edit. The cursor starts
// at index 1, so the verb counts as word 1 in places. An empty words vector makes at() throw
// std::out_of_range.
void apply_command(const std::vector<std::string>& words, command_output& out, const command_flags& flags) {
  const std::string& verb = words.at(0);
  check_flags(words, flags);
  const command_args args(words, 1, flags);
  if (verb == "get") return get_command(args, out);
  if (verb == "set") return set_command(args);
  if (verb == "unset") return unset_command(args);
  if (verb == "show") return show_command(args, out);
  if (verb == "node") return node_command(args, out);
  if (verb == "program") return program_command(args, out);
  if (verb == "echolist") return echolist_command(args, out);
  if (verb == "nodelist") return nodelist_command(args, out);
  if (verb == "batch") usage_error("a batch cannot hold a batch");
  usage_error("unknown command " + printable(verb));
}

const char* const commands_usage =
    "usage: kelpset [cfg_file] [--dry-run|--diff] [--json] [--show-passwords] [--force] [--wait SECONDS] COMMAND ...  (kelpset --help)";

const char* const commands_help =
    "Commands (kelpset [cfg_file] COMMAND ...), for scripts; no terminal needed:\n"
    "  get KEYWORD                  print one setting as the file keeps it\n"
    "  set KEYWORD VALUE ...        change settings (every pair in one save)\n"
    "  unset KEYWORD ...            back to the reader's default\n"
    "  show [--changed]             every setting (or those not at the reader's\n"
    "                               default), KEYWORD VALUE, in the writer's order\n"
    "  node [MASK]                  list nodes (MASK: 2:*, 2:5020/*, 2:5020/1.*, *)\n"
    "  node add|put ADDR [FIELD VALUE ...]   FIELDs: ADDRESS USEPACKER PKTTYPE\n"
    "  node set MASK FIELD VALUE ...        PKTPWD AREAFIX FLAGS ADDFLAG DELFLAG\n"
    "  node unset MASK FIELD ...            ROUTE_TO HOLD CRASH DIRECT PASSIVE\n"
    "  node del MASK [--missing-ok]         SEND_NOTIFY\n"
    "  program [NAME], program add|put|set NAME FIELD VALUE ...,\n"
    "  program del NAME [--missing-ok]  FIELDs: NAME OFFSET ID PACK UNPACK\n"
    "  echolist [PATH], echolist add|put|set PATH FIELD VALUE ...,\n"
    "  echolist unset PATH FIELD ..., echolist del PATH [--missing-ok]\n"
    "                               FIELDs: PATH HUB PASSWORD FORWARD FLAGS\n"
    "                               ADDFLAG DELFLAG\n"
    "  batch [FILE]                 one command a line (shell quoting, no $ or `\n"
    "                               unquoted), one save\n"
    "  nodelist QUERY               nodelist entries by address MASK or by name,\n"
    "                               location or sysop (no cfg_file needed)\n"
    "put adds the record or changes the fields named; a listing line is a put\n"
    "command for its record. A VALUE of - is one line of standard input (at\n"
    "most 4096 bytes); an empty VALUE is refused.\n"
    "Options, anywhere (-- ends them; a value that begins with - follows --):\n"
    "  --dry-run        print the diff a command would write; write nothing\n"
    "  --diff           write, and print the diff written\n"
    "  --json           get, show, node, program, echolist print JSON\n"
    "  --show-passwords print passwords instead of ********\n"
    "  --force          grow a table past what the tosser reads\n"
    "  --wait SECONDS   wait so long for a file another program holds (5; 0: not)\n"
    "  --nodelist PATH  a nodelist, segment or point list, or the directory of\n"
    "                   the newest NODELIST.nnn (again for more; also\n"
    "                   KELPSET_NODELIST, paths separated by :)\n"
    "Exit status: 0 done (or nothing to change), 1 refused or no such record,\n"
    "2 the file cannot be read or saved, 3 usage error.\n";
