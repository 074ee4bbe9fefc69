// Which refusal guards which field, one table per kind of record, and the
// checks of a whole record made from it: what a menu asks after it has
// applied an edit to a copy, and what the tests ask of every record they make.
#include "config/refuse/record_guards.h"
#include "config/refuse/refusals.h"

namespace {

// ---- nodes ---------------------------------------------------------------------------------
using node_edit = record_edit<nodecfg>;

// Only this check and packer_name_kept read table and self, and both dereference table, so an edit
// of a node's address or a program's name must give one.
std::string address_free(const node_edit& e) { return address_in_use_refusal(*e.table, e.after.addr, e.self); }
// These checks look only at the record after the edit; before matters only to the line-length
// checks.
std::string packet_password_kept(const node_edit& e) { return phrase_refusal(e.after.pktpwd); }
std::string areafix_password_kept(const node_edit& e) { return one_word_refusal(e.after.password); }
std::string areafix_flags_kept(const node_edit& e) { return flag_list_refusal(e.after.flags); }
std::string areafix_flags_have_password(const node_edit& e) { return areafix_flags_refusal(e.after); }
// A line a file already made too long may get shorter.
std::string areafix_line_kept(const node_edit& e) { return areafix_line_refusal(e.after, e.before); }

// ---- archive programs ----------------------------------------------------------------------
using packer_edit = record_edit<arcdef>;

// A program being inserted passes NOT_IN_TABLE as self, which matches no index, so its name is
// compared with every program of the table.
std::string packer_name_kept(const packer_edit& e) { return packer_name_refusal(*e.table, e.after.name, e.self); }
std::string hex_id_kept(const packer_edit& e) { return one_word_refusal(e.after.hexid); }
std::string pack_command_kept(const packer_edit& e) { return phrase_refusal(e.after.pack); }
std::string unpack_command_kept(const packer_edit& e) { return phrase_refusal(e.after.unpack); }

// ---- echo lists ----------------------------------------------------------------------------
using echolist_edit = record_edit<echolist>;

std::string echolist_path_kept(const echolist_edit& e) { return echolist_path_refusal(e.after); }
std::string forward_password_kept(const echolist_edit& e) { return one_word_refusal(e.after.password); }
// Refuses both a forwarding bit out of step with the password and a password without a hub.
std::string forwarding_kept(const echolist_edit& e) { return forwarding_refusal(e.after); }
std::string echolist_flags_kept(const echolist_edit& e) { return flag_list_refusal(e.after.flags); }
std::string echolist_line_kept(const echolist_edit& e) { return echolist_line_refusal(e.after, e.before); }

// Asks the checks in table order and stops at the first non-empty answer, so a record with several
// faults shows only the first; the order of every is the order of the messages.
template <class Record>
std::string first_of_every(const std::vector<record_check<Record>>& checks, const record_edit<Record>& edit) {
  for (const record_check<Record> check : checks)
    if (std::string why = check(edit); !why.empty()) return why;
  return {};
}

// A field whose entry has no guards, as node_field::route has, gives empty. A guard's reworded
// text replaces the check's own message: when areafix_flags_have_password refuses during an
// Areafix password edit, the message is the Delete the Areafix flags first line, not the one
// asking for a password.
template <class Record, class Field>
std::string first_of_field(const record_guards<Record, Field>& table, Field field, const record_edit<Record>& edit) {
  // Every entry for the field is asked, not only the first, though each table here lists each
  // field once.
  for (const field_guards<Record, Field>& entry : table.fields) {
    if (entry.field != field) continue;
    for (const field_guard<Record>& guard : entry.guards)
      if (std::string why = guard.check(edit); !why.empty()) return guard.reworded ? guard.reworded : why;
  }
  return {};
}

}  // namespace

const record_guards<nodecfg, node_field>& node_guards() {
  // Built once, on the first call, and kept for the program's life, so the reference returned
  // stays valid. In the field lists the line-length check comes after the checks whose messages
  // say what to change.
  static const record_guards<nodecfg, node_field> table{
      .every = {address_free, packet_password_kept, areafix_password_kept, areafix_flags_kept,
                areafix_flags_have_password, areafix_line_kept},
      .fields = {
          {node_field::address, {{address_free}, {areafix_line_kept}}},
          {node_field::route, {}},
          {node_field::packet_password, {{packet_password_kept}}},
          {node_field::areafix_password,
           {{areafix_password_kept},
            {areafix_flags_have_password, "Delete the Areafix flags first: they are kept only with it."},
            {areafix_line_kept}}},
          {node_field::areafix_flags,
           {{areafix_flags_kept},
            {areafix_flags_have_password, "Set the Areafix Password first: flags are kept only with it."},
            {areafix_line_kept}}},
      }};
  return table;
}

const record_guards<arcdef, packer_field>& packer_guards() {
  // Each program field is guarded only by its own check; only name edits look at the rest of the
  // table.
  static const record_guards<arcdef, packer_field> table{
      .every = {packer_name_kept, hex_id_kept, pack_command_kept, unpack_command_kept},
      .fields = {
          {packer_field::name, {{packer_name_kept}}},
          {packer_field::hex_id, {{hex_id_kept}}},
          {packer_field::pack, {{pack_command_kept}}},
          {packer_field::unpack, {{unpack_command_kept}}},
      }};
  return table;
}

// The hub, the password and the flags decide how the ECHOLIST line begins,
// so an edit of any of them may make the path read as a keyword; an edit of
// the path, hub or password is also asked that forwarding has its hub.
const record_guards<echolist, echolist_field>& echolist_guards() {
  // A hub edit rewords forwarding_kept, whose own message asks for a hub: a hub set to zone 0
  // while a password is held and forwarding follows it gives Switch Forward Requests off first.
  static const record_guards<echolist, echolist_field> table{
      .every = {echolist_path_kept, forward_password_kept, forwarding_kept, echolist_flags_kept, echolist_line_kept},
      .fields = {
          {echolist_field::path, {{echolist_path_kept}, {forwarding_kept}, {echolist_line_kept}}},
          {echolist_field::hub,
           {{forwarding_kept, "Switch Forward Requests off first: they go to the hub."},
            {echolist_path_kept},
            {echolist_line_kept}}},
          {echolist_field::forward_password,
           {{forward_password_kept}, {echolist_path_kept}, {forwarding_kept}, {echolist_line_kept}}},
          {echolist_field::flags, {{echolist_flags_kept}, {echolist_path_kept}, {echolist_line_kept}}},
      }};
  return table;
}

const std::vector<settings_guards>& settings_field_guards() {
  // The text member reads a path from a whole configuration for settings_refusal; the keyword
  // names the path in kept_value_refusal's message. Each path's only guard is one_word_refusal.
  static const std::vector<settings_guards> table{
      {settings_field::inbound, "INBOUND", [](const tosser_config& c) -> const char* { return c.inbound; },
       {one_word_refusal}},
      {settings_field::secure_inbound, "SECURE_INBOUND",
       [](const tosser_config& c) -> const char* { return c.secure_inbound; },
       {one_word_refusal}},
      {settings_field::outbound, "OUTBOUND", [](const tosser_config& c) -> const char* { return c.outbound; },
       {one_word_refusal}},
      {settings_field::areafile, "AREAFILE", [](const tosser_config& c) -> const char* { return c.areafile; },
       {one_word_refusal}},
      {settings_field::logfile, "LOGFILE", [](const tosser_config& c) -> const char* { return c.logfile; },
       {one_word_refusal}},
  };
  return table;
}

// The lengths are the reader's, not the record's: it takes 80 characters of
// a path the record holds 127 of, 8 of a packet password, 25 of an Areafix
// password, a name or a hex id, 80 of a command line, 128 of an echo list
// path and 71 of a forward password.
kept_text kept_text_of(node_field field) {
  switch (field) {
    case node_field::address: return {"Node address", 0};
    case node_field::route: return {"ROUTE_TO address", 0};
    case node_field::packet_password: return {"PKTPWD password", 8};
    case node_field::areafix_password: return {"AREAFIX password", 25};
    case node_field::areafix_flags: return {"A flag", 4};
  }
  // Reached only for a value that is none of the enumerators, as a cast could give; 0 leaves the
  // length uncounted.
  return {"The value", 0};
}

kept_text kept_text_of(packer_field field) {
  switch (field) {
    case packer_field::name: return {"PACKER name", 25};
    case packer_field::hex_id: return {"PACKER hex id", 25};
    case packer_field::pack: return {"PACK command", 80};
    case packer_field::unpack: return {"UNPACK command", 80};
  }
  return {"The value", 0};
}

kept_text kept_text_of(echolist_field field) {
  switch (field) {
    case echolist_field::path: return {"ECHOLIST path", 128};
    case echolist_field::hub: return {"HUB address", 0};
    case echolist_field::forward_password: return {"FORWARD password", 71};
    case echolist_field::flags: return {"A flag", 4};
  }
  return {"The value", 0};
}

// Looks up the field's name and count and hands the text to kept_value_refusal; the address
// fields, with a count of 0, are checked for control bytes only.
std::string text_refusal(node_field field, std::string_view text) {
  const kept_text kept = kept_text_of(field);
  return kept_value_refusal(kept.name, text, kept.most);
}

std::string text_refusal(packer_field field, std::string_view text) {
  const kept_text kept = kept_text_of(field);
  return kept_value_refusal(kept.name, text, kept.most);
}

std::string text_refusal(echolist_field field, std::string_view text) {
  const kept_text kept = kept_text_of(field);
  return kept_value_refusal(kept.name, text, kept.most);
}

std::string field_refusal(node_field field, const record_edit<nodecfg>& edit) {
  return first_of_field(node_guards(), field, edit);
}

std::string field_refusal(packer_field field, const record_edit<arcdef>& edit) {
  return first_of_field(packer_guards(), field, edit);
}

std::string field_refusal(echolist_field field, const record_edit<echolist>& edit) {
  return first_of_field(echolist_guards(), field, edit);
}

// The kept-value check comes before the guards: a path holding a tab is refused there as a control
// byte, and one_word_refusal never sees it.
std::string field_refusal(settings_field field, std::string_view text) {
  for (const settings_guards& entry : settings_field_guards()) {
    if (entry.field != field) continue;
    if (std::string why = kept_value_refusal(entry.keyword, text, PATH_KEPT); !why.empty()) return why;
    const std::string whole(text);  // no NUL inside: the guards read it as a C string
    for (const auto check : entry.guards)
      if (std::string why = check(whole.c_str()); !why.empty()) return why;
  }
  return {};
}

// A whole record is checked as an edit whose before and after are both the record, so
// grown_past_limit gets equal lengths: after >= before holds, and any line over MAX_LINE is
// refused.
std::string node_refusal(const std::vector<nodecfg>& nodes, const nodecfg& node, std::size_t self) {
  return first_of_every(node_guards().every, {&nodes, self, node, node});
}

std::string packer_refusal(const std::vector<arcdef>& programs, const arcdef& program, std::size_t self) {
  return first_of_every(packer_guards().every, {&programs, self, program, program});
}

// No echo list guard reads table or self, so a null table and NOT_IN_TABLE are passed.
std::string echolist_refusal(const echolist& list) {
  return first_of_every(echolist_guards().every, {nullptr, NOT_IN_TABLE, list, list});
}

// Reads each path from cfg through its text member and runs only that path's guards; the
// kept-length check is made in field_refusal, not here.
std::string settings_refusal(const tosser_config& cfg) {
  for (const settings_guards& entry : settings_field_guards())
    for (const auto check : entry.guards)
      if (std::string why = check(entry.text(cfg)); !why.empty()) return why;
  return {};
}
