// program: list the archive programs, add one, add or change one (put),
// change or remove one by name; every change through the record edits the archive programs editor
// makes, so nodes follow their program as it moves or goes.
#include <string>

#include "commands/command_internal.h"
#include "commands/word_split.h"
#include "config/edit/record_edits.h"

namespace {

std::optional<std::size_t> find_program(const std::string& name) {
  for (std::size_t k = 0; k < tosser_cfg.arcdefs.size(); ++k)
    if (same_word(name, tosser_cfg.arcdefs[k].name)) return k;
  return std::nullopt;
}

std::size_t named_program(const std::string& name) {
  const std::optional<std::size_t> k = find_program(name);
  if (!k) refuse("no archive program " + printable(name));
  return *k;
}

// The arguments of a program put that gives the program as it is; an
// empty field is left out, as no VALUE is empty.
std::string program_line(const arcdef& p) {
  std::string line = shell_quoted(p.name) + " OFFSET " + std::to_string(p.offset);
  const std::pair<const char*, const char*> texts[] = {{"ID", p.hexid}, {"PACK", p.pack}, {"UNPACK", p.unpack}};
  for (const auto& [field, text] : texts)
    if (text[0] != '\0') line.append(" ").append(field).append(" ").append(shell_quoted(text));
  return line;
}

void set_program_field(std::size_t k, const std::string& field, const std::string& value) {
  arcdef& program = tosser_cfg.arcdefs[k];
  if (same_word(field, "NAME")) {
    refuse_if(set_packer_name(program, k, upper_cased(value)));
  } else if (same_word(field, "OFFSET")) {
    set_program_offset(program, std::to_string(decimal_value(value, "OFFSET", 65535)).c_str());
  } else if (same_word(field, "ID")) {
    refuse_if(set_hex_id(program, upper_cased(value)));
  } else if (same_word(field, "PACK")) {
    refuse_if(set_pack_command(program, value));
  } else if (same_word(field, "UNPACK")) {
    refuse_if(set_unpack_command(program, value));
  } else {
    usage_error("unknown program field " + printable(field));
  }
}

void add_program(command_args args) {
  const std::string name = upper_cased(args.take_record_name("NAME"));
  if (find_program(name)) refuse("archive program " + printable(name) + " already exists");
  const std::size_t at = tosser_cfg.arcdefs.size();
  refuse_if(insert_new_record(archive_program_records(), at, name));
  if (tosser_cfg.arcdefs.size() == at) refuse("no more archive programs fit: a node could not name another");
  if (!args.done()) set_fields(at, args, set_program_field);
}

// The program of that name gets the fields named; a new one is added.
void put_program(command_args args) {
  command_args name_args = args;
  const std::optional<std::size_t> k = find_program(args.take_record_name("NAME"));
  if (!k) return add_program(name_args);
  if (!args.done()) set_fields(*k, args, set_program_field);
}

void list_programs(command_args args, command_output& out) {
  std::vector<std::size_t> programs;
  if (args.done()) {
    for (std::size_t k = 0; k < tosser_cfg.arcdefs.size(); ++k) programs.push_back(k);
  } else {
    programs.push_back(named_program(args.take("NAME")));
    args.finish();
  }
  if (out.options.json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t k : programs) list.push_back(program_json(tosser_cfg.arcdefs[k]));
    out.json(list);
    return;
  }
  for (std::size_t k : programs) out.line(program_line(tosser_cfg.arcdefs[k]));
}

}  // namespace

nlohmann::ordered_json program_json(const arcdef& p) {
  return {{"NAME", p.name}, {"OFFSET", p.offset}, {"ID", p.hexid}, {"PACK", p.pack}, {"UNPACK", p.unpack}};
}

void program_command(command_args args, command_output& out) {
  if (args.done()) return list_programs(args, out);
  command_args rest = args;
  const std::string& verb = rest.take("NAME");
  if (same_word(verb, "add")) return add_program(rest);
  if (same_word(verb, "put")) return put_program(rest);
  if (same_word(verb, "set")) {
    const std::size_t k = named_program(rest.take("NAME"));
    if (rest.done()) usage_error("missing FIELD");
    return set_fields(k, rest, set_program_field);
  }
  if (same_word(verb, "del")) {
    const std::string& name = rest.take("NAME");
    rest.finish();
    if (!find_program(name) && rest.flags().missing_ok) return;
    return remove_record(archive_program_records(), named_program(name));
  }
  list_programs(args, out);
}
