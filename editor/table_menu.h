// The one engine behind every table the editor edits: the nodes, the
// archive programs, the echo lists and the flag lists they own. A table is
// a short description of what differs (title, help, item text, the box that
// asks for a new record, what Enter opens); the engine runs the paged list:
// Ins asks for the new record's text and puts the record before the bar,
// Del removes the record under the bar, F5 copies it to the table's
// clipboard, F6 pastes the clipboard over it, Enter opens it. What each of
// these changes in the table, and what it refuses, is the record edits'
// (config/edit/record_edits.h); the engine adds the boxes and the list.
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

// The box in which a record's text is typed: a new record's, or a flag's.
struct record_text_box {
  const char* help;  // set before the box opens; null keeps the help in force
  std::uint16_t window_mode;
  const char* prompt;
  int length;
  std::uint16_t input_mode;
  text_lookup lookup{};  // F2 in the box, when set
};

// Opens the box on the text in work_buf until it is cancelled or a text
// that `check` lets through is accepted (a refused one is explained and the
// box reopens holding it); returns the last result and whether the user typed.
checked_input ask_record_text(const record_text_box& box, const text_check& check = {});

template <class T>
struct table_description {
  const char* title;
  std::uint16_t mode;           // TABLE_LIST_MODE, or a list without F5 and F6
  const char* help;             // set when the menu opens; null keeps the help in force
  record_table<T> edits;        // the records, their clipboard, what Ins and F6 may do
  record_text_box new_record;   // the box that Ins opens
  std::function<std::string(const T& record)> item_text;  // the record's line in the list
  std::function<void(std::size_t k)> open;                // Enter on record k

  // Find (`/` and F7) looks in each record's item text, and in the text
  // also_found_as gives, when set.
  bool find = false;
  std::function<std::string(const T& record)> also_found_as{};

  // Ins put record k in, F6 pasted over record k: the list says where the
  // table now passes what the tosser reads (limit_notice.h).
  std::function<void(std::size_t k)> notice_inserted{};
  std::function<void(std::size_t k)> notice_pasted{};

  // F2 on record k, when set; the legend names it with lookup_legend.
  std::function<void(std::size_t k)> lookup{};
  const char* lookup_legend = nullptr;
};

// Ins in the list: asks for the text, then puts the record in.
template <class T>
void ask_new_record(const table_description<T>& table, std::size_t at) {
  const record_table<T>& edits = table.edits;
  if (at > edits.records.size() || (edits.full && edits.full())) return;
  work_buf[0] = '\0';
  const checked_input in =
      ask_record_text(table.new_record, [&](const char* text) { return new_record_refusal(edits, at, text); });
  if (in.result < 1) return;
  const std::size_t before = edits.records.size();
  or_memory_error([&] { return insert_new_record(edits, at, work_buf); });
  if (edits.records.size() > before && table.notice_inserted) table.notice_inserted(at);
}

// A refused list action leaves the list as it was and says why.
inline void explain(const std::string& why) {
  if (!why.empty()) vuko_msg(why.c_str());
}

template <class T>
bool record_holds(const table_description<T>& table, std::size_t k, const std::string& text) {
  const T& record = table.edits.records[k];
  if (holds_ignoring_case(table.item_text(record).c_str(), text)) return true;
  return table.also_found_as && holds_ignoring_case(table.also_found_as(record).c_str(), text);
}

// Find from record `from` (or the blank slot): the next record that holds
// the text asked for.
template <class T>
std::optional<std::size_t> find_record(const table_description<T>& table, std::size_t from) {
  if (!ask_find_text()) return std::nullopt;
  const std::string& text = last_find_text();
  return find_next(table.edits.records.size(), from, [&](std::size_t k) { return record_holds(table, k, text); });
}

// F6 in the list: pastes, or says why not.
template <class T>
void paste_in_list(const table_description<T>& table, std::size_t k) {
  const record_table<T>& edits = table.edits;
  const std::string why = or_memory_error([&] { return paste_record(edits, k); });
  explain(why);
  if (why.empty() && k < edits.records.size() && edits.clipboard != nullptr && *edits.clipboard &&
      table.notice_pasted)
    table.notice_pasted(k);
}

// A loop until Esc. `position` is the bar's position, kept by the caller.
template <class T>
void table_menu(const table_description<T>& table, std::size_t& position) {
  if (table.help != nullptr) help_text = table.help;
  const record_table<T>& edits = table.edits;
  auto write_item = [&](int buffer, std::size_t i) {
    set_option(buffer, "%s", table.item_text(edits.records[i]).c_str());
  };
  list_finder finder;
  if (table.find) finder = [&](std::size_t from) { return find_record(table, from); };
  list_view view;  // kept over Ins, Del, F6 and Enter: the rows stay where they were
  for (;;) {
    const list_choice choice =
        paged_list(table.mode, 0, table.title, edits.records.size(), position, view, write_item, finder,
                   table.lookup ? table.lookup_legend : nullptr);
    const std::size_t k = choice.index;
    switch (choice.action) {
      case list_action::leave: return;
      case list_action::insert: ask_new_record(table, k); break;
      case list_action::remove: remove_record(edits, k); break;
      case list_action::copy: or_memory_error([&] { copy_to_clipboard(edits, k); }); break;
      case list_action::paste: paste_in_list(table, k); break;
      case list_action::select:
        if (k < edits.records.size()) table.open(k);
        break;
      case list_action::lookup:
        if (k < edits.records.size() && table.lookup) table.lookup(k);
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
  // F2 on the menu, when set; the legend names it with lookup_legend.
  std::function<void(const T& record)> lookup{};
  const char* lookup_legend = nullptr;
};

template <class T>
void record_menu(T& record, const record_menu_description<T>& menu) {
  for (;;) {
    if (menu.help != nullptr) help_text = menu.help;
    menu.write_items(record);
    const std::string title = menu.title(record);
    if (menu.lookup) {
      list_page page;
      page.lookup = menu.lookup_legend;
      const std::int16_t result = vuko_list_page(SETTINGS_MENU_MODE, 0, 0, menu.width, &option_cursor, nullptr,
                                                 title.c_str(), option_buffers, page);
      if (result == -1) return;
      if (page.turn == list_turn::lookup)
        menu.lookup(record);
      else if ((result & LIST_OP_MASK) != static_cast<std::uint16_t>(LIST_OP_TURN))
        menu.act(record, result);
      continue;
    }
    const std::int16_t result =
        vuko_list(SETTINGS_MENU_MODE, 0, 0, menu.width, &option_cursor, nullptr, title.c_str(), option_buffers);
    if (result == -1) return;
    menu.act(record, result);
  }
}
