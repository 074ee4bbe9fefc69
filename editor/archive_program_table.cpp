// The archive programs editor: the programs by name, each with its name,
// identifying hex bytes and their offset, and its pack and unpack command
// lines. Nodes name their program by its position in the table, so an
// insert or a delete here moves those references along with the programs,
// in the table's nodes and in the node copied with F5 alike. Names that a
// USEPACKER line could take for another program's are refused.
#include <cstdio>

#include "config/config.h"
#include "config/record_guards.h"
#include "config/refusals.h"
#include "editor/edit_field.h"
#include "editor/editor.h"
#include "editor/limit_notice.h"
#include "editor/record_edits.h"
#include "editor/table_menu.h"
#include "vuko/vuko.h"

namespace {

constexpr const char* archive_programs_help =
    "\2 Archive Programs \2\r\n\r\nThese are the archiving programs (types) which are available for\r\n"
    "compressing outgoing packets.\r\n";
constexpr const char* packer_name_help =
    "\2 Packer Name \2\r\n\r\nThis is the identifying name of the archiving program\r\n";

constexpr int name_length = 25;
constexpr int command_length = 50;

enum program_item { item_name, item_hexid, item_offset, item_pack, item_unpack, program_item_count };

// Only references to existing programs move; ARCTYPE_NONE and positions
// beyond the table are left as they are.
bool names_a_program(std::uint16_t arctype, std::size_t programs) { return arctype < programs; }

// Every node that names a program by position: the table's, and the copy
// that F6 would paste.
template <class Change>
void for_each_program_user(Change change) {
  for (nodecfg& node : tosser_cfg.nodecfgs) change(node);
  if (node_clipboard) change(*node_clipboard);
}

// A program put in at position k: nodes that used programs k and after
// still use them at their new positions.
void follow_insert(std::size_t k) {
  const std::size_t programs_before = tosser_cfg.arcdefs.size() - 1;
  for_each_program_user([&](nodecfg& node) {
    if (names_a_program(node.arctype, programs_before) && node.arctype >= k) ++node.arctype;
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

// A new program holds only its name: empty hex ID and command lines, offset 0.
arcdef new_program(const char* name) {
  arcdef program{};
  copy_text_field(program.name, name);
  return program;
}

void build_program_items(const arcdef& program) {
  set_option(item_name, "%-20.20s %s", "Packer Name", program.name);
  set_option(item_hexid, "%-20.20s %s", "Hexadecimal ID", program.hexid);
  set_option(item_offset, "%-20.20s %u", "Offset to Hex ID", program.offset);
  set_option(item_pack, "%-20.20s %s", "Pack Command Line", program.pack);
  set_option(item_unpack, "%-20.20s %s", "Unpack Command Line", program.unpack);
  end_options(program_item_count);
}

// Any number typed is kept modulo 65536; a cancelled box leaves the old one.
void edit_offset(arcdef& program) {
  std::snprintf(work_buf, sizeof work_buf, "%u", program.offset);
  vuko_input(CENTRED_SAVED, 0, 0, "Offset to Hex ID", work_buf, 5, INPUT_EDIT | INPUT_NUMBER);
  program.offset = static_cast<std::uint16_t>(leading_number(work_buf));
}

void act_on_program_item(arcdef& program, int item) {
  const std::size_t self = static_cast<std::size_t>(&program - tosser_cfg.arcdefs.data());
  constexpr std::uint16_t upper = INPUT_EDIT | INPUT_UPPER;
  switch (item) {
    case item_name:
      edit_setting(program, "Packer Name", name_length, upper, program.name,
                   [self](arcdef& p, const char* text) { return set_packer_name(p, self, text); });
      break;
    case item_hexid: edit_setting(program, "Hexadecimal ID", name_length, upper, program.hexid, set_hex_id); break;
    case item_offset: edit_offset(program); break;
    case item_pack:
      edit_setting(program, "Pack Command Line", command_length, INPUT_EDIT, program.pack, set_pack_command);
      break;
    case item_unpack:
      edit_setting(program, "Unpack Command Line", command_length, INPUT_EDIT, program.unpack, set_unpack_command);
      break;
    default: break;
  }
}

std::string program_title(const arcdef& program) {
  char title[31];
  std::snprintf(title, sizeof title, "%.30s", program.name);
  return title;
}

void write_program_item(int buffer, const arcdef& program) { set_option(buffer, "%-30.30s", program.name); }

}  // namespace

namespace {

// A copy of the program with one text field changed is stored unless a
// guard of that field refuses it.
template <std::size_t N>
std::string set_program_text(arcdef& program, std::size_t self, char (arcdef::*field)[N], packer_field guarded,
                             const char* text) {
  arcdef changed = program;
  copy_text_field(changed.*field, text);
  if (std::string why = field_refusal(guarded, {&tosser_cfg.arcdefs, self, program, changed}); !why.empty())
    return why;
  copy_text_field(program.*field, text);
  return {};
}

}  // namespace

std::string set_packer_name(arcdef& program, std::size_t self, const char* text) {
  return set_program_text(program, self, &arcdef::name, packer_field::name, text);
}

std::string set_hex_id(arcdef& program, const char* text) {
  return set_program_text(program, NOT_IN_TABLE, &arcdef::hexid, packer_field::hex_id, text);
}

// Command lines keep their inner blanks.
std::string set_pack_command(arcdef& program, const char* text) {
  return set_program_text(program, NOT_IN_TABLE, &arcdef::pack, packer_field::pack, text);
}

std::string set_unpack_command(arcdef& program, const char* text) {
  return set_program_text(program, NOT_IN_TABLE, &arcdef::unpack, packer_field::unpack, text);
}

void archive_program_record_menu(std::size_t k) {
  record_menu<arcdef>(tosser_cfg.arcdefs[k], {60, nullptr, program_title, build_program_items, act_on_program_item});
}

table_description<arcdef> archive_program_table() {
  return {.title = "Archive Programs",
          .mode = TABLE_LIST_MODE,
          .help = archive_programs_help,
          .records = tosser_cfg.arcdefs,
          .clipboard = &arcdef_clipboard,
          .new_record = {packer_name_help, CENTRED, "Packer Name", name_length, INPUT_EDIT | INPUT_UPPER},
          .write_item = write_program_item,
          .make_record = new_program,
          .open = archive_program_record_menu,
          .full = program_table_full,
          .refuse_new = [](std::size_t, const char* name) {
            return packer_name_refusal(tosser_cfg.arcdefs, name, NOT_IN_TABLE);
          },
          .refuse_paste = [](std::size_t k, const arcdef& copy) {
            return packer_name_refusal(tosser_cfg.arcdefs, copy.name, k);
          },
          .inserted = follow_insert,
          .removed = follow_delete,
          .find = true,
          .notice_inserted = [](std::size_t) {
            notice_past_limit(tosser_table::archive_programs, tosser_cfg.arcdefs.size());
          }};
}

void archive_program_table_menu() {
  std::size_t position = 0;
  table_menu<arcdef>(archive_program_table(), position);
}
