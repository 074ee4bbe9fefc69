// The one engine behind every table the editor edits: the nodes, the
// archive programs, the echo lists and the flag lists they own. A table is
// a short description of what differs (title, help, item text, the box that
// asks for a new record, what Enter opens); the engine runs the paged list:
// Ins asks for the new record's text and puts the record before the bar,
// Del removes the record under the bar, F5 copies it to the table's
// clipboard, F6 pastes the clipboard over it, Enter opens it.
//
// Two levels, named alike in every editor: `<record>_table_menu()` lists the
// table, `<record>_record_menu(k)` shows every setting of record k.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "editor/edit_field.h"
#include "editor/editor.h"
#include "editor/paged_list.h"
#include "editor/table_find.h"
#include "editor/table_ops.h"
#include "vuko/vuko.h"

// A record's text field gets `text`, cut to fit: a new record's, or an edit's.
template <std::size_t N>
void copy_text_field(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%.*s", static_cast<int>(N - 1), text);
}

// An edit of a text field: the text is stored unless `why` says why not;
// the answer is `why`.
template <std::size_t N>
std::string store_unless(const std::string& why, char (&field)[N], const char* text) {
  if (why.empty()) copy_text_field(field, text);
  return why;
}

// The box in which a record's text is typed: a new record's, or a flag's.
struct record_text_box {
  const char* help;  // set before the box opens; null keeps the help in force
  std::uint16_t window_mode;
  const char* prompt;
  int length;
  std::uint16_t input_mode;
};

// Opens the box on the text in work_buf until it is cancelled or a text
// that `check` lets through is accepted (a refused one is explained and the
// box reopens holding it); returns the last result and whether the user typed.
checked_input ask_record_text(const record_text_box& box, const text_check& check = {});
// Nothing was entered: an empty text, or only blanks.
bool is_blank_text(const char* text);

template <class T>
struct table_description {
  const char* title;
  std::uint16_t mode;           // TABLE_LIST_MODE, or a list without F5 and F6
  const char* help;             // set when the menu opens; null keeps the help in force
  std::vector<T>& records;
  std::optional<T>* clipboard;  // filled by F5, copied out by F6; null: no F5 and F6
  record_text_box new_record;   // the box that Ins opens
  std::function<void(int buffer, const T& record)> write_item;  // the record's line in the list
  std::function<T(const char* text)> make_record;               // a new record from the text typed
  std::function<void(std::size_t k)> open;                      // Enter on record k

  // Hooks a table may set; an empty one allows everything and adds nothing.
  // A refusal answers why the file could not keep the result, or "".
  std::function<bool()> full{};                                                // Ins opens no box while true
  std::function<std::string(std::size_t at, const char* text)> refuse_new{};  // a record from text before `at`
  std::function<std::string(std::size_t k, const T& copy)> refuse_paste{};    // the clipboard over record k
  std::function<void(T& record, const T& copy)> paste{};                       // else the record becomes the copy
  std::function<void(std::size_t at)> inserted{};                              // after record `at` was put in
  std::function<void(std::size_t k)> removed{};                                // after record k was taken out

  // Find (`/` and F7) looks in each record's item text, and in the text
  // also_found_as gives, when set.
  bool find = false;
  std::function<std::string(const T& record)> also_found_as{};

  // Ins put record k in, F6 pasted over record k: the list says where the
  // table now passes what the tosser reads (limit_notice.h).
  std::function<void(std::size_t k)> notice_inserted{};
  std::function<void(std::size_t k)> notice_pasted{};
};

// Why a record made from `text` cannot go before `at`, or "".
template <class T>
std::string new_record_refusal(const table_description<T>& table, std::size_t at, const char* text) {
  if (is_blank_text(text) || !table.refuse_new) return {};
  return table.refuse_new(at, text);
}

// Ins with `text` typed: the new record goes before `at`, unless nothing
// was typed or the text is refused (the answer says why).
template <class T>
std::string insert_new_record(const table_description<T>& table, std::size_t at, const char* text) {
  if (at > table.records.size() || (table.full && table.full()) || is_blank_text(text)) return {};
  if (std::string why = new_record_refusal(table, at, text); !why.empty()) return why;
  insert_record(table.records, at, table.make_record(text));
  if (table.inserted) table.inserted(at);
  return {};
}

// Ins in the list: asks for the text, then puts the record in.
template <class T>
void ask_new_record(const table_description<T>& table, std::size_t at) {
  if (at > table.records.size() || (table.full && table.full())) return;
  work_buf[0] = '\0';
  const checked_input in =
      ask_record_text(table.new_record, [&](const char* text) { return new_record_refusal(table, at, text); });
  if (in.result < 1) return;
  const std::size_t before = table.records.size();
  insert_new_record(table, at, work_buf);
  if (table.records.size() > before && table.notice_inserted) table.notice_inserted(at);
}

template <class T>
void remove_record(const table_description<T>& table, std::size_t k) {
  if (k >= table.records.size()) return;
  delete_record(table.records, k);
  if (table.removed) table.removed(k);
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

// F6: record k becomes a copy of the clipboard, with flags of its own,
// unless the table refuses it (the answer says why); before anything was
// copied F6 does nothing.
template <class T>
std::string paste_record(const table_description<T>& table, std::size_t k) {
  if (table.clipboard == nullptr || !*table.clipboard || k >= table.records.size()) return {};
  const T& copy = **table.clipboard;
  if (table.refuse_paste) {
    if (std::string why = table.refuse_paste(k, copy); !why.empty()) return why;
  }
  try {
    check_editor_alloc();
    T& record = table.records[k];
    keep_file_place kept(record);
    if (table.paste)
      table.paste(record, copy);
    else
      record = copy;
  } catch (const std::bad_alloc&) {
    memory_allocation_error();
  }
  return {};
}

// A refused list action leaves the list as it was and says why.
inline void explain(const std::string& why) {
  if (!why.empty()) vuko_msg(why.c_str());
}

template <class T>
bool record_holds(const table_description<T>& table, std::size_t k, const std::string& text) {
  table.write_item(0, table.records[k]);  // the buffers are free while the list is down
  if (holds_ignoring_case(option_buffers[0], text)) return true;
  return table.also_found_as && holds_ignoring_case(table.also_found_as(table.records[k]).c_str(), text);
}

// Find from record `from` (or the blank slot): the next record that holds
// the text asked for.
template <class T>
std::optional<std::size_t> find_record(const table_description<T>& table, std::size_t from) {
  if (!ask_find_text()) return std::nullopt;
  const std::string& text = last_find_text();
  return find_next(table.records.size(), from, [&](std::size_t k) { return record_holds(table, k, text); });
}

// F6 in the list: pastes, or says why not.
template <class T>
void paste_in_list(const table_description<T>& table, std::size_t k) {
  const std::string why = paste_record(table, k);
  explain(why);
  if (why.empty() && k < table.records.size() && table.clipboard != nullptr && *table.clipboard &&
      table.notice_pasted)
    table.notice_pasted(k);
}

// A loop until Esc. `position` is the bar's position, kept by the caller.
template <class T>
void table_menu(const table_description<T>& table, std::size_t& position) {
  if (table.help != nullptr) help_text = table.help;
  auto write_item = [&](int buffer, std::size_t i) { table.write_item(buffer, table.records[i]); };
  list_finder finder;
  if (table.find) finder = [&](std::size_t from) { return find_record(table, from); };
  list_view view;  // kept over Ins, Del, F6 and Enter: the rows stay where they were
  for (;;) {
    const list_choice choice =
        paged_list(table.mode, 0, table.title, table.records.size(), position, view, write_item, finder);
    const std::size_t k = choice.index;
    switch (choice.action) {
      case list_action::leave: return;
      case list_action::insert: ask_new_record(table, k); break;
      case list_action::remove: remove_record(table, k); break;
      case list_action::copy:
        if (table.clipboard != nullptr) copy_to_clipboard(table.records, k, *table.clipboard);
        break;
      case list_action::paste: paste_in_list(table, k); break;
      case list_action::select:
        if (k < table.records.size()) table.open(k);
        break;
      case list_action::nothing: break;
    }
  }
}

// The menu of one record: every setting with its value, a loop until Esc.
// Its bar is option_cursor, shared by the record menus of every table.
template <class T>
struct record_menu_description {
  int width;
  const char* help;  // set on every turn; null keeps the help in force
  std::string (*title)(const T& record);
  void (*write_items)(const T& record);
  void (*act)(T& record, int item);
};

template <class T>
void record_menu(T& record, const record_menu_description<T>& menu) {
  for (;;) {
    if (menu.help != nullptr) help_text = menu.help;
    menu.write_items(record);
    const std::string title = menu.title(record);
    const std::int16_t result =
        vuko_list(SETTINGS_MENU_MODE, 0, 0, menu.width, &option_cursor, nullptr, title.c_str(), option_buffers);
    if (result == -1) return;
    menu.act(record, result);
  }
}
