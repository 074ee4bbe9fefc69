// Which refusals guard which field of a record, one table per kind of
// record. A whole record is checked against every guard of its kind; an
// edit of one field only against the guards of that field, the checks the
// edit can break, so a record a file gave with a fault elsewhere can still
// be edited. The record edits (config/edit/record_edits.h) ask these tables.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"

// One edit of a record: the record as it was and as it would be stored at
// position `self` of `table`. A whole record is checked with before and
// after the same. Only the guards of a node's address and a program's name
// look at `table` and `self`; other edits may give no table.
template <class Record>
struct record_edit {
  const std::vector<Record>* table;
  std::size_t self;
  const Record& before;
  const Record& after;
};

template <class Record>
using record_check = std::string (*)(const record_edit<Record>&);

// A check that guards a field, and the message it gives there when the
// field edited is not the one the check's own message names (null: its own).
template <class Record>
struct field_guard {
  record_check<Record> check;
  const char* reworded = nullptr;
};

template <class Record, class Field>
struct field_guards {
  Field field;
  std::vector<field_guard<Record>> guards;  // asked in this order
};

template <class Record, class Field>
struct record_guards {
  std::vector<record_check<Record>> every;  // in the order a whole record is checked
  std::vector<field_guards<Record, Field>> fields;
};

enum class node_field { address, route, packet_password, areafix_password, areafix_flags };
enum class packer_field { name, hex_id, pack, unpack };
enum class echolist_field { path, hub, forward_password, flags };

const record_guards<nodecfg, node_field>& node_guards();
const record_guards<arcdef, packer_field>& packer_guards();
const record_guards<echolist, echolist_field>& echolist_guards();

// What the reader keeps of a field's text: the name its refusals give it
// and how many characters the reader takes (0: the text of an address,
// which the file keeps as the address it names).
struct kept_text {
  const char* name;
  std::size_t most;
};
kept_text kept_text_of(node_field field);
kept_text kept_text_of(packer_field field);
kept_text kept_text_of(echolist_field field);

// Why the text given for a field would not be read back exactly: a control
// byte, or more characters than the reader takes (kept_value_refusal).
// Every edit of a text field asks it first, before the field's guards.
std::string text_refusal(node_field field, std::string_view text);
std::string text_refusal(packer_field field, std::string_view text);
std::string text_refusal(echolist_field field, std::string_view text);

// The first refusal of the guards of the field edited, or empty.
std::string field_refusal(node_field field, const record_edit<nodecfg>& edit);
std::string field_refusal(packer_field field, const record_edit<arcdef>& edit);
std::string field_refusal(echolist_field field, const record_edit<echolist>& edit);

// The paths of the Paths menu: each is its own setting, guarded by checks
// of its text alone.
enum class settings_field { inbound, secure_inbound, outbound, areafile, logfile };

struct settings_guards {
  settings_field field;
  const char* keyword;  // the name its refusals give it
  const char* (*text)(const tosser_config& cfg);
  std::vector<std::string (*)(const char* text)> guards;
};

const std::vector<settings_guards>& settings_field_guards();
// The reader takes 80 characters of a path; a directory's backslash, which
// it adds when the path has none, is not counted.
constexpr std::size_t PATH_KEPT = 80;
// The text refusal (a control byte, more than PATH_KEPT characters), then
// the field's guards.
std::string field_refusal(settings_field field, std::string_view text);
