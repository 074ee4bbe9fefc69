// node: list the nodes a mask names, add one, add or change one (put),
// change, clear fields of or remove the nodes a mask names; every change
// through the record edits the Nodes editor makes.
#include <string>
#include <vector>

#include "commands/address_mask.h"
#include "commands/command_internal.h"
#include "commands/nodelist_commands.h"
#include "commands/word_split.h"
#include "config/edit/record_edits.h"
#include "config/refuse/refusals.h"
#include "config/write/writer_lines.h"
#include "nodelist/nodelist.h"

namespace {

// Any arctype at or past total_arcdefs() prints as NONE, so an unset program needs no entry in
// arcdefs.
const char* program_name(const nodecfg& node) {
  return node.arctype < tosser_cfg.total_arcdefs() ? tosser_cfg.arcdefs[node.arctype].name : "NONE";
}

// The five mail status words with their attribute, as the file names them.
const mail_status_group* status_named(const std::string& word) {
  // Null when the word is no status keyword, which lets set_node_field and clear_node_field fall
  // through to their unknown-field errors.
  for (const mail_status_group& group : mail_status_groups)
    if (same_word(word, group.keyword)) return &group;
  return nullptr;
}

// The arguments of a node put that gives the node as it is: every field,
// the Areafix password before the flags it guards; empty passwords left out.
std::string node_line(const nodecfg& node, const command_options& options) {
  // Address, packer and packet type come first, then one on/off pair for each mail status group,
  // then the route; NONE stands for a route with zone 0.
  std::vector<std::string> words = {written_addr(node.addr), "USEPACKER", program_name(node), "PKTTYPE",
                                    packet_type_name(node.pkttype)};
  for (const mail_status_group& group : mail_status_groups)
    words.insert(words.end(), {group.keyword, on_off_word(node.attr & group.bit)});
  words.insert(words.end(), {"ROUTE_TO", node.route.zone != 0 ? written_addr(node.route) : "NONE"});
  if (node.pktpwd[0]) words.insert(words.end(), {"PKTPWD", shown_secret(node.pktpwd, options)});
  if (node.password[0]) words.insert(words.end(), {"AREAFIX", shown_secret(node.password, options)});
  if (!node.flags.empty()) words.insert(words.end(), {"FLAGS", flags_argument(node.flags)});
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    // Every word, the flags included as a single one, goes through listed_word, and the words are
    // joined by single spaces.
    line += listed_word(word);
  }
  return line;
}

// Indices come out ascending, the order delete_nodes relies on when it removes them from the back.
std::vector<std::size_t> matching_nodes(const address_mask& mask) {
  std::vector<std::size_t> found;
  for (std::size_t k = 0; k < tosser_cfg.nodecfgs.size(); ++k)
    if (mask_matches(mask, tosser_cfg.nodecfgs[k].addr)) found.push_back(k);
  return found;
}

// The nodes a mask names; none is a refusal unless `missing_ok`.
std::vector<std::size_t> named_nodes(const std::string& text, bool missing_ok = false) {
  const address_mask mask = parse_mask(text);
  std::vector<std::size_t> found = matching_nodes(mask);
  // An exact mask is refused as a missing address, and a wildcard one as matching nothing.
  if (found.empty() && !missing_ok)
    refuse(mask.exact ? "no node " + printable(text) : "no node matches " + printable(text));
  return found;
}

std::size_t program_index(const std::string& name) {
  for (std::size_t i = 0; i < tosser_cfg.arcdefs.size(); ++i)
    if (same_word(name, tosser_cfg.arcdefs[i].name)) return i;
  // refuse does not return here: an unknown name ends the command, so a matching index is the only
  // result.
  refuse("no archive program " + name);
}

std::uint16_t packet_type_of(const std::string& value) {
  // The spellings are compared exactly, not with same_word; any other value, such as 2.0, is
  // refused.
  if (value == "2+") return PKT_TYPE_2PLUS;
  if (value == "2.2") return PKT_TYPE_2_2;
  if (value == "2") return PKT_TYPE_2;
  refuse("PKTTYPE takes 2+, 2.2 or 2, not " + printable(value));
}

flags_check areafix_flags_check(const nodecfg& node) {
  // The check holds a reference to the node, so it stays valid only while that element of
  // tosser_cfg.nodecfgs stays where it is.
  return [&node](const std::vector<areafix_flag>& flags) { return areafix_flags_change_refusal(node, flags); };
}

bool holds_flag(const std::vector<areafix_flag>& flags, const std::string& flag) {
  for (const areafix_flag& f : flags)
    if (same_word(flag, f.text)) return true;
  return false;
}

// Applies one FIELD VALUE pair to node k on behalf of set_fields. Mail status words are tried
// last, after every named field, so they cannot shadow one of them.
void set_node_field(std::size_t k, const std::string& field, const std::string& value) {
  nodecfg& node = tosser_cfg.nodecfgs[k];
  if (same_word(field, "ADDRESS")) {
    refuse_if(set_node_address(node, k, upper_cased(value)));
  } else if (same_word(field, "USEPACKER")) {
    refuse_if(set_node_program(node, same_word(value, "NONE") ? ARCTYPE_NONE : program_index(value)));
  } else if (same_word(field, "PKTTYPE")) {
    set_packet_type(node, packet_type_of(value));
  } else if (same_word(field, "PKTPWD")) {
    // The masked-secret check sees the value as typed, before upper_cased is applied to it.
    refuse_masked_secret(value, "PKTPWD");
    refuse_if(set_packet_password(node, upper_cased(value)));
  } else if (same_word(field, "AREAFIX")) {
    refuse_masked_secret(value, "AREAFIX");
    refuse_if(set_areafix_password(node, upper_cased(value)));
  } else if (same_word(field, "FLAGS") || same_word(field, "ADDFLAG") || same_word(field, "DELFLAG")) {
    edit_flag_list(node.flags, field, value, areafix_flags_check(node));
  } else if (same_word(field, "ROUTE_TO")) {
    if (same_word(value, "NONE"))
      clear_route(node);
    else
      refuse_if(set_route(node, value));
  } else if (const mail_status_group* status = status_named(field)) {
    set_node_attribute(node, status->bit, on_off(value, status->keyword));
  } else {
    usage_error("unknown node field " + printable(field));
  }
}

// A field back to what a new node has: no password, flags, route or
// program, packet type 2+, the mail status off.
void clear_node_field(std::size_t k, const std::string& field) {
  nodecfg& node = tosser_cfg.nodecfgs[k];
  if (same_word(field, "USEPACKER")) {
    refuse_if(set_node_program(node, ARCTYPE_NONE));
  } else if (same_word(field, "PKTTYPE")) {
    set_packet_type(node, PKT_TYPE_2PLUS);
  } else if (same_word(field, "PKTPWD")) {
    refuse_if(set_packet_password(node, ""));
  } else if (same_word(field, "AREAFIX")) {
    refuse_if(set_areafix_password(node, ""));
  } else if (same_word(field, "FLAGS")) {
    refuse_if(set_flags(node.flags, {}, areafix_flags_check(node)));
  } else if (same_word(field, "ROUTE_TO")) {
    clear_route(node);
  } else if (const mail_status_group* status = status_named(field)) {
    set_node_attribute(node, status->bit, false);
  } else if (same_word(field, "ADDRESS") || same_word(field, "ADDFLAG") || same_word(field, "DELFLAG")) {
    usage_error("node unset takes no " + printable(upper_cased(field)) + " (fields: USEPACKER PKTTYPE PKTPWD AREAFIX FLAGS "
                "ROUTE_TO HOLD CRASH DIRECT PASSIVE SEND_NOTIFY)");
  } else {
    usage_error("unknown node field " + printable(field));
  }
}

// Finds a node by exact address, unlike the masks used by set, unset and del.
std::optional<std::size_t> node_at(const fido_addr& addr) {
  for (std::size_t k = 0; k < tosser_cfg.nodecfgs.size(); ++k)
    if (tosser_cfg.nodecfgs[k].addr == addr) return k;
  return std::nullopt;
}

// The new node is inserted at index size(), and any FIELD VALUE pairs that follow are set on that
// record.
void add_node(command_args args) {
  const std::string& address = args.take_record_name("ADDR");
  const std::size_t at = tosser_cfg.nodecfgs.size();
  refuse_if(insert_new_record(node_records(), at, address));
  if (!args.done()) set_fields(at, args, set_node_field);
  // The note reads the address back from the record, so it reflects an ADDRESS field given in the
  // same command.
  note_nodelist_status(tosser_cfg.nodecfgs[at].addr);
}

// The node of that address gets the fields named; a new one is added.
void put_node(command_args args) {
  // The copy keeps the address word for add_node, which takes it again when no node has that
  // address.
  command_args address_args = args;
  const std::string& address = args.take_record_name("ADDR");
  fido_addr addr{};
  // The text is parsed into addr first, so a malformed address is refused before any lookup.
  refuse_if(address_text_refusal(address.c_str(), addr));
  const std::optional<std::size_t> k = node_at(addr);
  if (!k) return add_node(address_args);
  if (!args.done()) set_fields(*k, args, set_node_field);
  // The note uses the address parsed above, even if the fields just set changed it.
  note_nodelist_status(addr);
}

void clear_nodes(command_args args) {
  // The indices are gathered once, before any field is cleared, and each node gets its own copy of
  // the FIELD words.
  const std::vector<std::size_t> nodes = named_nodes(args.take("MASK"));
  if (args.done()) usage_error("missing FIELD");
  for (std::size_t k : nodes) {
    command_args fields = args;  // every node loses every field
    while (!fields.done()) clear_node_field(k, fields.take("FIELD"));
  }
}

void change_nodes(command_args args) {
  const std::string& mask = args.take("MASK");
  const std::vector<std::size_t> nodes = named_nodes(mask);
  if (args.done()) usage_error("missing FIELD");
  // many is true for a wildcard mask; only then is a refusal tagged with the node it came from.
  const bool many = !parse_mask(mask).exact;
  for (std::size_t k : nodes) {
    command_args fields = args;  // every node gets every field
    // The address is written before the fields are set, so the tag shows the node as the mask
    // matched it, even if an ADDRESS field changes it.
    const std::string address = written_addr(tosser_cfg.nodecfgs[k].addr);
    try {
      set_fields(k, fields, set_node_field);
    } catch (command_failure& failure) {
      // Which of the nodes the mask named could not take it.
      if (many && failure.status == COMMAND_REFUSED)
        failure.message = "node " + address + ": " + failure.message;
      // The rethrow ends the loop at the first failure, so the nodes after it in the list are not
      // reached.
      throw;
    }
  }
}

void delete_nodes(command_args args) {
  const std::vector<std::size_t> nodes = named_nodes(args.take("MASK"), args.flags().missing_ok);
  args.finish();
  // Removal runs from the highest index down so that lower indices stay valid: for nodes 1 and 4,
  // removing 4 first leaves 1 in place, while removing 1 first would shift the other node to 3.
  for (auto k = nodes.rbegin(); k != nodes.rend(); ++k) remove_record(node_records(), *k);
}

void list_nodes(command_args args, command_output& out) {
  std::vector<std::size_t> nodes;
  if (args.done()) {
    for (std::size_t k = 0; k < tosser_cfg.nodecfgs.size(); ++k) nodes.push_back(k);
  } else {
    const std::string mask = args.take("MASK");
    args.finish();
    nodes = named_nodes(mask);  // a mask that matches nothing is answered, as a missing address is
  }
  if (out.options.json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t k : nodes) list.push_back(node_json(tosser_cfg.nodecfgs[k], out.options));
    out.json(list);
    return;
  }
  for (std::size_t k : nodes) out.line(node_line(tosser_cfg.nodecfgs[k], out.options));
}

}  // namespace

void edit_flag_list(std::vector<areafix_flag>& flags, const std::string& field, const std::string& value,
                    const flags_check& refuse_flags) {
  // FLAGS replaces the whole list with the flags parsed from value, judged once by refuse_flags.
  if (same_word(field, "FLAGS")) {
    refuse_if(set_flags(flags, flags_of(value), refuse_flags));
    return;
  }
  const std::vector<areafix_flag> named = flags_of(value);
  // ADDFLAG and DELFLAG take exactly one flag; a value that parses to none or to several is
  // refused.
  if (named.size() != 1) refuse(upper_cased(field) + " takes one flag");
  const std::string flag = named[0].text;
  if (same_word(field, "ADDFLAG")) {
    // A flag the list holds already is not added again, so a script may run twice.
    if (!holds_flag(flags, flag)) refuse_if(insert_new_record(flag_records(flags, refuse_flags), flags.size(), flag));
    return;
  }
  // Any field other than FLAGS and ADDFLAG is handled here as DELFLAG. The loop walks from
  // size()-1 down to 0, so removing an entry never skips the next one, and it removes every copy
  // of the flag; an absent flag leaves the list unchanged.
  for (std::size_t j = flags.size(); j-- > 0;)
    if (same_word(flag, flags[j].text)) remove_record(flag_records(flags, refuse_flags), j);
}

nlohmann::ordered_json node_json(const nodecfg& node, const command_options& options) {
  nlohmann::ordered_json object = {{"ADDRESS", written_addr(node.addr)},
                           {"USEPACKER", program_name(node)},
                           {"PKTTYPE", packet_type_name(node.pkttype)},
                           {"PKTPWD", shown_secret(node.pktpwd, options)},
                           {"AREAFIX", shown_secret(node.password, options)},
                           {"FLAGS", flag_words(node.flags)},
                           {"ROUTE_TO", node.route.zone != 0 ? written_addr(node.route) : "NONE"}};
  // Mail status keys are added after the fixed keys, as booleans; unlike node_line, empty
  // passwords are kept.
  for (const mail_status_group& group : mail_status_groups) object[group.keyword] = (node.attr & group.bit) != 0;
  // The nodelist key appears only when a nodelist was given, and its value may be null.
  if (nodelist_known()) object["nodelist"] = node_nodelist_json(node.addr);
  return object;
}

void node_command(command_args args, command_output& out) {
  // No words lists every node; the verb is taken from a copy, so a mask word reaches list_nodes
  // untouched.
  if (args.done()) return list_nodes(args, out);
  command_args rest = args;
  const std::string& verb = rest.take("MASK");
  if (same_word(verb, "add")) return add_node(rest);
  if (same_word(verb, "put")) return put_node(rest);
  if (same_word(verb, "set")) return change_nodes(rest);
  if (same_word(verb, "unset")) return clear_nodes(rest);
  if (same_word(verb, "del")) return delete_nodes(rest);
  // A mask begins with a digit or *, or is ALL; another word is no node command.
  if (!verb.empty() && verb[0] != '*' && (verb[0] < '0' || verb[0] > '9') && !same_word(verb, "ALL"))
    usage_error("unknown node command " + printable(verb));
  // Reached for a word that looks like a mask, for ALL or for an empty word; list_nodes then
  // parses it.
  list_nodes(args, out);
}
