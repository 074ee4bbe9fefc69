// echolist: list the additional echo lists, add one, add or change one
// (put), change, clear fields of or remove one by path; every change through the record edits the echo lists editor makes.
#include <string>

#include "commands/command_internal.h"
#include "commands/word_split.h"
#include "config/edit/record_edits.h"
#include "config/refuse/refusals.h"

namespace {

// Gives the index of the first list whose path same_word matches, in configuration order; nullopt
// when none does.
std::optional<std::size_t> find_echolist(const std::string& path) {
  for (std::size_t k = 0; k < tosser_cfg.echolists.size(); ++k)
    if (same_word(path, tosser_cfg.echolists[k].path)) return k;
  return std::nullopt;
}

// A missing path ends the command with a refusal naming it, so callers only ever get an index in
// range.
std::size_t named_echolist(const std::string& path) {
  const std::optional<std::size_t> k = find_echolist(path);
  if (!k) refuse("no echo list " + printable(path));
  return *k;
}

// A list counts as forwarding exactly when its password is non-empty; the misc bits play no part
// in this test.
bool forwards(const echolist& list) { return list.password[0] != '\0'; }

// The arguments of an echolist put that gives the list as it is: the hub
// and the password before FORWARD, which needs them.
std::string echolist_line(const echolist& list, const command_options& options) {
  // A hub with zone 0 is taken as no hub and written NONE, the word set_echolist_field turns back
  // into an empty hub.
  std::string line = shell_quoted(list.path) + " HUB " + (list.hub.zone != 0 ? written_addr(list.hub) : "NONE");
  // The password goes through shown_secret, so the output options decide how it appears; an empty
  // one is omitted, and FORWARD then shows the off word.
  if (list.password[0]) line.append(" PASSWORD ").append(listed_word(shown_secret(list.password, options)));
  line.append(" FORWARD ").append(on_off_word(forwards(list)));
  if (!list.flags.empty()) line.append(" FLAGS ").append(shell_quoted(flags_argument(list.flags)));
  return line;
}

// Forwarding switched on keeps the password the list has; without one the
// list cannot forward, and the refusal says why as the editor does.
void set_forwarding(echolist& list, bool on) {
  // Switching off is handed to stop_forwarding; switching on a list that already has a password
  // changes nothing.
  if (!on) return stop_forwarding(list);
  if (forwards(list)) return;
  // When both checks would refuse, the hub check is met first, so its message is the one shown.
  refuse_if(forwarding_hub_refusal(list));
  // The second check sees a copy with NOFWD cleared, as the list would be if forwarding were on;
  // the list itself is not modified.
  echolist wanted = list;
  wanted.misc = static_cast<std::uint16_t>(wanted.misc & ~NOFWD);
  refuse_if(forwarding_refusal(wanted));
}

// Applies one FIELD VALUE pair to list k on behalf of set_fields; paths and passwords are
// upper-cased before their setters check them, and a refusal ends the command.
void set_echolist_field(std::size_t k, const std::string& field, const std::string& value) {
  echolist& list = tosser_cfg.echolists[k];
  if (same_word(field, "PATH")) {
    refuse_if(set_echo_list_path(list, upper_cased(value)));
  } else if (same_word(field, "HUB")) {
    refuse_if(set_hub(list, same_word(value, "NONE") ? std::string_view{} : std::string_view{value}));
  } else if (same_word(field, "PASSWORD")) {
    const std::string password = upper_cased(value);
    refuse_masked_secret(password, "PASSWORD");
    refuse_if(set_forward_password(list, password));
  } else if (same_word(field, "FORWARD")) {
    set_forwarding(list, on_off(value, "FORWARD"));
  } else if (same_word(field, "FLAGS") || same_word(field, "ADDFLAG") || same_word(field, "DELFLAG")) {
    edit_flag_list(list.flags, field, value, [&list](const std::vector<areafix_flag>& flags) {
      return echo_list_flags_change_refusal(list, flags);
    });
  } else {
    usage_error("unknown echolist field " + printable(field));
  }
}

// A field back to what a new list has: no hub, password or flags, not
// forwarding.
void clear_echolist_field(std::size_t k, const std::string& field) {
  // PASSWORD and FORWARD both lead to stop_forwarding, since a list forwards only while it has a
  // password.
  echolist& list = tosser_cfg.echolists[k];
  if (same_word(field, "HUB")) {
    refuse_if(set_hub(list, ""));
  } else if (same_word(field, "PASSWORD") || same_word(field, "FORWARD")) {
    stop_forwarding(list);
  } else if (same_word(field, "FLAGS")) {
    refuse_if(set_flags(list.flags, {}, [&list](const std::vector<areafix_flag>& flags) {
      return echo_list_flags_change_refusal(list, flags);
    }));
  } else if (same_word(field, "PATH") || same_word(field, "ADDFLAG") || same_word(field, "DELFLAG")) {
    // PATH names the record, and ADDFLAG and DELFLAG are edits, so none of them has an empty state
    // to go back to.
    usage_error("echolist unset takes no " + printable(upper_cased(field)) + " (fields: HUB PASSWORD FORWARD FLAGS)");
  } else {
    usage_error("unknown echolist field " + printable(field));
  }
}

void add_echolist(command_args args) {
  const std::string path = upper_cased(args.take_record_name("PATH"));
  if (find_echolist(path)) refuse("echo list " + printable(path) + " already exists");
  // The new list goes at the end, index size(), so the fields that follow are set on exactly that
  // record.
  const std::size_t at = tosser_cfg.echolists.size();
  refuse_if(insert_new_record(echo_list_records(), at, path));
  if (!args.done()) set_fields(at, args, set_echolist_field);
}

// The list of that path gets the fields named; a new one is added.
void put_echolist(command_args args) {
  // The copy keeps the path word, which add_echolist must take again when the list is new.
  command_args path_args = args;
  const std::optional<std::size_t> k = find_echolist(args.take_record_name("PATH"));
  if (!k) return add_echolist(path_args);
  if (!args.done()) set_fields(*k, args, set_echolist_field);
}

void clear_echolist(command_args args) {
  const std::size_t k = named_echolist(args.take("PATH"));
  if (args.done()) usage_error("missing FIELD");
  while (!args.done()) clear_echolist_field(k, args.take("FIELD"));
}

void list_echolists(command_args args, command_output& out) {
  std::vector<std::size_t> lists;
  if (args.done()) {
    for (std::size_t k = 0; k < tosser_cfg.echolists.size(); ++k) lists.push_back(k);
  } else {
    lists.push_back(named_echolist(args.take("PATH")));
    args.finish();
  }
  if (out.options.json) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (std::size_t k : lists) array.push_back(echolist_json(tosser_cfg.echolists[k], out.options));
    out.json(array);
    return;
  }
  for (std::size_t k : lists) out.line(echolist_line(tosser_cfg.echolists[k], out.options));
}

}  // namespace

nlohmann::ordered_json echolist_json(const echolist& list, const command_options& options) {
  // Unlike echolist_line, every key is always present: an empty password still shows, and FORWARD
  // is a boolean.
  return {{"PATH", list.path},
          {"HUB", list.hub.zone != 0 ? written_addr(list.hub) : "NONE"},
          {"FORWARD", forwards(list)},
          {"PASSWORD", shown_secret(list.password, options)},
          {"FLAGS", flag_words(list.flags)}};
}

void echolist_command(command_args args, command_output& out) {
  // The first word comes from a copy, so when it is no verb the untouched args reach
  // list_echolists and the word is read as a PATH: echolist NET.LST lists that one list.
  if (args.done()) return list_echolists(args, out);
  command_args rest = args;
  const std::string& verb = rest.take("PATH");
  if (same_word(verb, "add")) return add_echolist(rest);
  if (same_word(verb, "put")) return put_echolist(rest);
  if (same_word(verb, "unset")) return clear_echolist(rest);
  if (same_word(verb, "set")) {
    const std::size_t k = named_echolist(rest.take("PATH"));
    if (rest.done()) usage_error("missing FIELD");
    return set_fields(k, rest, set_echolist_field);
  }
  if (same_word(verb, "del")) {
    const std::string& path = rest.take("PATH");
    rest.finish();
    // With missing_ok, deleting an absent path succeeds silently; otherwise named_echolist refuses
    // it.
    if (!find_echolist(path) && rest.flags().missing_ok) return;
    return remove_record(echo_list_records(), named_echolist(path));
  }
  list_echolists(args, out);
}
