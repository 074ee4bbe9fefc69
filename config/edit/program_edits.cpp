// The edits of an archive program and of the program table. Nodes name
// their program by its position in the table, so an insert or a delete
// moves those references along with the programs, in the table's nodes and
// in the node clipboard alike. Names that a USEPACKER line could take for
// another program's are refused.
#include <string>
#include <string_view>

#include "config/config.h"
#include "config/edit/record_edits.h"
#include "config/refuse/record_guards.h"
#include "config/refuse/refusals.h"

namespace {

// Only references to existing programs move; ARCTYPE_NONE and positions
// beyond the table are left as they are.
bool names_a_program(std::uint16_t arctype, std::size_t programs) { return arctype < programs; }

// Every node that names a program by position: the table's, and the copy
// that a paste would put in.
template <class Change>
void for_each_program_user(Change change) {
  for (nodecfg& node : tosser_cfg.nodecfgs) change(node);
  if (node_clipboard) change(*node_clipboard);
}

// A program put in at position k: nodes that used programs k and after
// still use them at their new positions. A node that named no program
// (shown as None, as a node made while there was none) keeps none: a new
// program is used by no node until one is set to it.
void follow_insert(std::size_t k) {
  const std::size_t programs_before = tosser_cfg.arcdefs.size() - 1;
  for_each_program_user([&](nodecfg& node) {
    if (!names_a_program(node.arctype, programs_before))
      node.arctype = ARCTYPE_NONE;
    else if (node.arctype >= k)
      ++node.arctype;
  });
}

// Program k removed: its nodes get no archive program (written as
// USEPACKER NONE), nodes of later programs follow them down.
void follow_delete(std::size_t k) {
  const std::size_t programs_before = tosser_cfg.arcdefs.size() + 1;
  for_each_program_user([&](nodecfg& node) {
    if (!names_a_program(node.arctype, programs_before)) return;
    if (node.arctype == k)
      node.arctype = ARCTYPE_NONE;
    else if (node.arctype > k)
      --node.arctype;
  });
}

// A node could not name another program.
bool program_table_full() { return tosser_cfg.arcdefs.size() >= ARCTYPE_NONE; }

// A copy of the program with one text field changed is stored unless a
// guard of that field refuses it.
template <std::size_t N>
std::string set_program_text(arcdef& program, std::size_t self, char (arcdef::*field)[N], packer_field guarded,
                             std::string_view text) {
  if (std::string why = text_refusal(guarded, text); !why.empty()) return why;
  arcdef changed = program;
  copy_text_field(changed.*field, text);
  if (std::string why = field_refusal(guarded, {&tosser_cfg.arcdefs, self, program, changed}); !why.empty())
    return why;
  copy_text_field(program.*field, text);
  return {};
}

}  // namespace

arcdef new_program(std::string_view name) {
  arcdef program{};
  copy_text_field(program.name, name);
  return program;
}

record_table<arcdef> archive_program_records() {
  return {.records = tosser_cfg.arcdefs,
          .clipboard = &arcdef_clipboard,
          .make_record = new_program,
          .full = program_table_full,
          .refuse_new = [](std::size_t, std::string_view name) {
            if (std::string why = text_refusal(packer_field::name, name); !why.empty()) return why;
            return packer_name_refusal(tosser_cfg.arcdefs, std::string(name).c_str(), NOT_IN_TABLE);
          },
          .refuse_paste = [](std::size_t k, const arcdef& copy) {
            return packer_name_refusal(tosser_cfg.arcdefs, copy.name, k);
          },
          .inserted = follow_insert,
          .removed = follow_delete};
}

std::string set_packer_name(arcdef& program, std::size_t self, std::string_view text) {
  return set_program_text(program, self, &arcdef::name, packer_field::name, text);
}

std::string set_hex_id(arcdef& program, std::string_view text) {
  return set_program_text(program, NOT_IN_TABLE, &arcdef::hexid, packer_field::hex_id, text);
}

// Command lines keep their inner blanks.
std::string set_pack_command(arcdef& program, std::string_view text) {
  return set_program_text(program, NOT_IN_TABLE, &arcdef::pack, packer_field::pack, text);
}

std::string set_unpack_command(arcdef& program, std::string_view text) {
  return set_program_text(program, NOT_IN_TABLE, &arcdef::unpack, packer_field::unpack, text);
}

// Leading blanks are skipped; a number past 32 bits stays at the largest.
void set_program_offset(arcdef& program, const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  std::uint64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + static_cast<unsigned>(*text - '0');
    if (value > 0xFFFFFFFFu) value = 0xFFFFFFFFu;
  }
  program.offset = static_cast<std::uint16_t>(value);
}
