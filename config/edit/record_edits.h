// Every edit a record can get, without a menu or a screen: the nodes, the
// archive programs, the echo lists and the flag lists they own. Each edit
// stores the new value, or leaves the record as it was and answers why the
// file could not keep it (one line, the text the menus show in a message
// box). The menus call these with what the user typed, the scripting
// commands with their arguments, the property tests with generated values.
// A text comes whole, NULs and all: every edit first asks what the reader
// would keep of it (text_refusal, config/refuse/record_guards.h), so a value
// is stored exactly as given or refused, never cut.
//
// Whole records are put in, taken out and pasted through a record_table:
// the table, its clipboard and what an insert or a paste may do. A table
// growth that cannot be had throws std::bad_alloc; the caller decides how
// the program ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config.h"
#include "config/refuse/record_guards.h"
#include "platform/fault_point.h"

// ---- text fields ----------------------------------------------------------------------
// A record's text field gets `text`, cut to fit: a new record's, or an
// edit's (which the edit's refusals have measured first).
template <std::size_t N>
void copy_text_field(char (&field)[N], std::string_view text) {
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  text.copy(field, n);
  field[n] = '\0';
}

// Nothing was entered: an empty text, or only blanks.
bool is_blank_text(std::string_view text);

// ---- whole records ----------------------------------------------------------------------
// Empty until a record is copied; a paste before that does nothing.
extern std::optional<nodecfg> node_clipboard;
extern std::optional<arcdef> arcdef_clipboard;
extern std::optional<echolist> echolist_clipboard;

// The table growths and copies, which a test may make fail.
extern plat::fault_point record_alloc_fault;
inline void check_record_alloc() {
  if (record_alloc_fault.fails()) throw std::bad_alloc();
}

template <class T>
struct record_table {
  std::vector<T>& records;
  std::optional<T>* clipboard;                  // null: the table has none
  std::function<T(std::string_view text)> make_record;  // a new record from its text

  // Hooks a table may set; an empty one allows everything and adds nothing.
  // A refusal answers why the file could not keep the result, or "".
  std::function<bool()> full{};                                                // no insert while true
  std::function<std::string(std::size_t at, std::string_view text)> refuse_new{};  // a record from text before `at`
  std::function<std::string(std::size_t k, const T& copy)> refuse_paste{};    // the clipboard over record k
  std::function<void(T& record, const T& copy)> paste{};                       // else the record becomes the copy
  std::function<void(std::size_t at)> inserted{};                              // after record `at` was put in
  std::function<void(std::size_t k)> removed{};                                // after record k was taken out
};

// Puts record before position `at` (at == size appends).
template <class T>
void insert_record(std::vector<T>& table, std::size_t at, T record) {
  if (at > table.size()) return;
  check_record_alloc();
  table.insert(table.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
}

template <class T>
void delete_record(std::vector<T>& table, std::size_t at) {
  if (at < table.size()) table.erase(table.begin() + static_cast<std::ptrdiff_t>(at));
}

// Why a record made from `text` cannot go before `at`, or "".
template <class T>
std::string new_record_refusal(const record_table<T>& table, std::size_t at, std::string_view text) {
  if (is_blank_text(text) || !table.refuse_new) return {};
  return table.refuse_new(at, text);
}

// A new record from `text` goes before `at`, unless nothing was typed, the
// table is full or the text is refused (the answer says why).
template <class T>
std::string insert_new_record(const record_table<T>& table, std::size_t at, std::string_view text) {
  if (at > table.records.size() || (table.full && table.full()) || is_blank_text(text)) return {};
  if (std::string why = new_record_refusal(table, at, text); !why.empty()) return why;
  insert_record(table.records, at, table.make_record(text));
  if (table.inserted) table.inserted(at);
  return {};
}

template <class T>
void remove_record(const record_table<T>& table, std::size_t k) {
  if (k >= table.records.size()) return;
  delete_record(table.records, k);
  if (table.removed) table.removed(k);
}

// The clipboard gets a full copy of record k, owned flags included.
template <class T>
void copy_to_clipboard(const record_table<T>& table, std::size_t k) {
  if (table.clipboard == nullptr || k >= table.records.size()) return;
  check_record_alloc();
  *table.clipboard = table.records[k];
}

// A pasted record takes the copy's settings but stays the record the file
// gave, so a save rewrites its lines where they are.
template <class T>
class keep_file_place {
 public:
  explicit keep_file_place(T& record) : record_(record) {
    if constexpr (requires { record.origin; }) origin_ = record.origin;
  }
  ~keep_file_place() {
    if constexpr (requires { record_.origin; }) record_.origin = origin_;
  }
  keep_file_place(const keep_file_place&) = delete;
  keep_file_place& operator=(const keep_file_place&) = delete;

 private:
  T& record_;
  std::uint32_t origin_ = 0;
};

// Record k becomes a copy of the clipboard, with flags of its own, unless
// the table refuses it (the answer says why); an empty clipboard does nothing.
template <class T>
std::string paste_record(const record_table<T>& table, std::size_t k) {
  if (table.clipboard == nullptr || !*table.clipboard || k >= table.records.size()) return {};
  const T& copy = **table.clipboard;
  if (table.refuse_paste) {
    if (std::string why = table.refuse_paste(k, copy); !why.empty()) return why;
  }
  check_record_alloc();
  T& record = table.records[k];
  keep_file_place kept(record);
  if (table.paste)
    table.paste(record, copy);
  else
    record = copy;
  return {};
}

// ---- nodes (node_edits.cpp) -------------------------------------------------------------
// The node table: an insert takes a complete address no other node has; a
// paste copies every setting but the address.
record_table<nodecfg> node_records();
// A new node is all zeros apart from its address: the first archive
// program, packet type 2+, no flags and no route.
nodecfg new_node(std::string_view address);
// Node `self` of the table gets the address typed; an empty text, or the
// text the node's address is shown as, keeps the address exactly.
std::string set_node_address(nodecfg& node, std::size_t self, std::string_view text);
// An empty text, or the text the route is shown as, keeps the route.
std::string set_route(nodecfg& node, std::string_view text);
// No route: written as none, shown as "Disabled".
void clear_route(nodecfg& node);
std::string set_packet_password(nodecfg& node, std::string_view text);
std::string set_areafix_password(nodecfg& node, std::string_view text);
// Why the node could not keep these Areafix flags, or "".
std::string areafix_flags_change_refusal(const nodecfg& node, const std::vector<areafix_flag>& flags);
// Archive program `program` of the table, or none for any position past it,
// unless a USEPACKER line could not name it (node_program_refusal).
[[nodiscard]] std::string set_node_program(nodecfg& node, std::size_t program);
// PKT_TYPE_2PLUS, PKT_TYPE_2_2 or PKT_TYPE_2; any other value changes nothing.
void set_packet_type(nodecfg& node, std::uint16_t type);
// None -> Crash -> Hold -> None; Direct is left alone.
void step_status(nodecfg& node);
// One of the ATTR_ bits on or off.
void set_node_attribute(nodecfg& node, std::uint16_t bit, bool on);

// ---- archive programs (program_edits.cpp) --------------------------------------------------
// Inserts and pastes refuse names that clash; nodes and the node clipboard
// follow the programs as they move.
record_table<arcdef> archive_program_records();
// A new program holds only its name: empty hex ID and command lines, offset 0.
arcdef new_program(std::string_view name);
// Program `self` of the table gets the name typed.
std::string set_packer_name(arcdef& program, std::size_t self, std::string_view text);
std::string set_hex_id(arcdef& program, std::string_view text);
std::string set_pack_command(arcdef& program, std::string_view text);
std::string set_unpack_command(arcdef& program, std::string_view text);
// The leading digits of `text` (0 when there are none), modulo 65536.
void set_program_offset(arcdef& program, const char* text);

// ---- echo lists (echo_list_edits.cpp) ---------------------------------------------------------
// A list forwards requests exactly when it has a forward password.
record_table<echolist> echo_list_records();
echolist new_echo_list(std::string_view path);
// The hub as its text is shown and typed: empty when there is none.
std::string hub_text(const echolist& list);
// An empty text keeps the path.
std::string set_echo_list_path(echolist& list, std::string_view text);
// An empty text removes the hub; the text the hub is shown as keeps it exactly.
std::string set_hub(echolist& list, std::string_view text);
// A password turns forwarding on, an empty one turns it off.
std::string set_forward_password(echolist& list, std::string_view text);
// Forwarding switched off: the password goes with it.
void stop_forwarding(echolist& list);
std::string echo_list_flags_change_refusal(const echolist& list, const std::vector<areafix_flag>& flags);

// ---- flag lists (flag_edits.cpp) ----------------------------------------------------------------
// Why the owner of a flag list could not keep it with these flags, or "".
using flags_check = std::function<std::string(const std::vector<areafix_flag>& flags)>;
areafix_flag flag_of(std::string_view text);
// The flag list as a table: an insert asks `refuse` about the flags as they
// would be. The table refers to `flags` and `refuse`.
record_table<areafix_flag> flag_records(std::vector<areafix_flag>& flags, const flags_check& refuse);
// Flag j becomes `text`, unless `refuse` says why not.
std::string set_flag(std::vector<areafix_flag>& flags, std::size_t j, std::string_view text, const flags_check& refuse);
// The whole list at once, unless `refuse` says why not.
std::string set_flags(std::vector<areafix_flag>& flags, const std::vector<areafix_flag>& wanted,
                      const flags_check& refuse);

// ---- the paths of the Paths menu (settings_edits.cpp) ---------------------------------------
// The field of `cfg` that holds the path.
char* path_setting(tosser_config& cfg, settings_field field);
// The path becomes `text` as given (the reader adds a directory's final
// backslash when it reads the file), unless field_refusal says why not; an
// empty text clears it. A directory given as held but without that final
// backslash keeps the held text.
std::string set_path(settings_field field, std::string_view text);
