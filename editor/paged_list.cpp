// Lists longer than the option buffers, shown a page at a time.
#include "editor/paged_list.h"

#include <algorithm>

#include "editor/editor.h"
#include "vuko/vuko.h"

namespace {

constexpr std::size_t most_items = OPTION_BUFFERS - 1;  // the last buffer holds the empty end string
constexpr std::size_t page_size = most_items - 2;       // room for the two page entries
constexpr const char* previous_page_text = "<< Previous Page";
constexpr const char* next_page_text = "Next Page >>";

struct page {
  std::size_t first, last;  // the records shown: first .. last - 1
  bool previous, next;      // whether the page entries are shown
};

// A list that fits is one page; otherwise the page that holds the position.
page page_of(std::size_t count, std::size_t position) {
  if (count <= most_items) return {0, count, false, false};
  const std::size_t first = std::min(position, count - 1) / page_size * page_size;
  const std::size_t last = std::min(first + page_size, count);
  return {first, last, first > 0, last < count};
}

list_action action_of(int op) {
  switch (op) {
    case 0: return list_action::select;
    case LIST_OP_INSERT: return list_action::insert;
    case LIST_OP_DELETE: return list_action::remove;
    case LIST_OP_GET: return list_action::copy;
    case LIST_OP_PUT: return list_action::paste;
    default: return list_action::nothing;
  }
}

// One page written into the option buffers, with its entries.
struct shown_page {
  page p;
  int first_record_item;  // the item of record p.first
  int next_page_item;     // the item of "Next Page >>" when shown
  std::size_t record_of(int item) const { return p.first + static_cast<std::size_t>(item - first_record_item); }
  int item_of(std::size_t record) const { return first_record_item + static_cast<int>(record - p.first); }
  bool is_previous(int item) const { return p.previous && item == 0; }
  bool is_next(int item) const { return p.next && item == next_page_item; }
  bool is_entry(int item) const { return is_previous(item) || is_next(item); }
};

shown_page write_page(std::size_t count, std::size_t position,
                      const std::function<void(int buffer, std::size_t item)>& write_item) {
  shown_page s{page_of(count, position), 0, 0};
  int item = 0;
  if (s.p.previous) set_option(item++, "%s", previous_page_text);
  s.first_record_item = item;
  for (std::size_t r = s.p.first; r < s.p.last; ++r) write_item(item++, r);
  s.next_page_item = item;
  if (s.p.next) set_option(item++, "%s", next_page_text);
  end_options(item);
  return s;
}

// The record `by` items from `item`, within 0..last. A page entry stands
// between the records on either side of it.
std::size_t moved(const shown_page& s, int item, int by, std::size_t last) {
  long from = 0;
  if (s.is_previous(item))
    from = static_cast<long>(s.p.first) - (by > 0 ? 1 : 0);
  else if (s.is_next(item))
    from = static_cast<long>(s.p.last) - (by < 0 ? 0 : 1);
  else
    from = static_cast<long>(s.record_of(item));
  return static_cast<std::size_t>(std::clamp(from + by, 0L, static_cast<long>(last)));
}

// The typed search goes on through the pages after the one shown, wrapping
// round to those before it; the page shown was searched already.
std::optional<std::size_t> search_other_pages(std::size_t count, std::size_t shown_first, list_page& link,
                                              const std::function<void(int buffer, std::size_t item)>& write_item) {
  const std::size_t pages = (count + page_size - 1) / page_size;
  const std::size_t shown_index = shown_first / page_size;
  for (std::size_t step = 1; step < pages; ++step) {
    const std::size_t first = (shown_index + step) % pages * page_size;
    const std::size_t last = std::min(first + page_size, count);
    for (std::size_t r = first; r < last; ++r) write_item(static_cast<int>(r - first), r);
    int pass = 0;
    const int hit = vuko_search_items(option_buffers, static_cast<int>(last - first), link.prefix,
                                      link.prefix_length, &pass);
    if (hit >= 0) {
      link.prefix_length = pass == 0 ? link.prefix_length : 0;
      return first + static_cast<std::size_t>(hit);
    }
  }
  return std::nullopt;
}

}  // namespace

list_choice paged_list(std::uint16_t mode, int width, const char* title, std::size_t count, std::size_t& position,
                       const std::function<void(int buffer, std::size_t item)>& write_item, const list_finder& find) {
  // The last place the bar can go: the blank slot after the last record, or the last record.
  const std::size_t last = (mode & LIST_BLANK_LAST) || count == 0 ? count : count - 1;
  list_page link;
  link.find = static_cast<bool>(find);
  for (;;) {
    const shown_page s = write_page(count, position, write_item);
    std::uint16_t page_mode = mode;
    if (s.p.next) page_mode &= static_cast<std::uint16_t>(~LIST_BLANK_LAST);  // the blank slot follows the last record only
    link.before = s.p.previous;
    link.after = s.p.next;

    std::int16_t cur = static_cast<std::int16_t>(s.item_of(std::min(position, s.p.last)));
    const std::int16_t result = vuko_list_page(page_mode, 0, 0, width, &cur, nullptr, title, option_buffers, link);
    if (!s.is_entry(cur)) position = s.record_of(cur);
    if (result == -1) return {list_action::leave, position};

    // A key that asked for a place off the page: the page that holds it, the bar on the row it was on.
    link.row = -1;
    if ((result & LIST_OP_MASK) == static_cast<std::uint16_t>(LIST_OP_TURN)) {
      link.row = link.bar;
      const int item = result & LIST_OP_INDEX;
      const list_turn asked = link.turn;
      if (asked != list_turn::search) link.prefix_length = 0;
      switch (asked) {
        case list_turn::first:
          position = 0;
          link.row = 0;
          break;
        case list_turn::last:
          position = last;
          link.row = OPTION_BUFFERS;  // the bottom row
          break;
        case list_turn::move: position = moved(s, item, link.by, last); break;
        case list_turn::search:
          if (auto hit = search_other_pages(count, s.p.first, link, write_item)) position = *hit;
          else link.prefix_length = 0;
          break;
        case list_turn::find:
          if (auto hit = find(position)) position = *hit;
          break;
        case list_turn::none: break;
      }
      continue;
    }
    link.prefix_length = 0;

    const int index = result & LIST_OP_INDEX;
    const list_action action = action_of(result & LIST_OP_MASK);
    if (!s.is_entry(index)) {
      position = s.record_of(index);
      return {action, position};
    }
    // Ins on a page entry inserts where the entry stands; Enter turns the page.
    const bool previous = s.is_previous(index);
    if (action == list_action::insert) return {action, previous ? s.p.first : s.p.last};
    if (action == list_action::select) position = previous ? s.p.first - page_size : s.p.last;
    return {list_action::nothing, position};
  }
}
