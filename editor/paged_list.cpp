// Lists longer than the option buffers, shown a page at a time.
#include "editor/paged_list.h"

#include <algorithm>
#include <cstring>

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

// The page of records from `first`, moved back as far as it must to be
// full, so that a window never shows fewer rows than it has. A list that
// fits is one page.
page page_from(std::size_t count, std::size_t first) {
  if (count <= most_items) return {0, count, false, false};
  first = std::min(first, count - page_size);
  return {first, first + page_size, first > 0, first + page_size < count};
}

// The full page whose last record is the one before `end`.
page page_ending(std::size_t count, std::size_t end) {
  return page_from(count, end > page_size ? end - page_size : 0);
}

bool holds(const page& p, std::size_t count, std::size_t position) {
  return (position >= p.first && position < p.last) || (position == count && p.last == count);
}

// The page shown before while it holds the position (so that Del, Ins and
// F6 leave the rows where they were); else the page of a fixed grid.
page page_for(std::size_t count, std::size_t position, std::optional<std::size_t> shown_first) {
  if (count <= most_items) return page_from(count, 0);
  if (shown_first) {
    const page shown = page_from(count, *shown_first);
    if (holds(shown, count, position)) return shown;
  }
  return page_from(count, std::min(position, count - 1) / page_size * page_size);
}

// The item of `record` on page p (the record after the last is the item of "Next Page >>").
int item_in(const page& p, std::size_t record) {
  return (p.previous ? 1 : 0) + static_cast<int>(record - p.first);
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
  std::size_t record_of(int item) const { return p.first + static_cast<std::size_t>(item - (p.previous ? 1 : 0)); }
  int item_of(std::size_t record) const { return item_in(p, record); }
  bool is_previous(int item) const { return p.previous && item == 0; }
  bool is_next(int item) const { return p.next && item == item_of(p.last); }
  bool is_entry(int item) const { return is_previous(item) || is_next(item); }
};

shown_page write_page(const page& p, const std::function<void(int buffer, std::size_t item)>& write_item) {
  int item = 0;
  if (p.previous) set_option(item++, "%s", previous_page_text);
  for (std::size_t r = p.first; r < p.last; ++r) write_item(item++, r);
  if (p.next) set_option(item++, "%s", next_page_text);
  end_options(item);
  return {p};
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

// The typed search goes on through the records after the page shown,
// wrapping round to those before it, a page of buffers at a time; the page
// shown was searched already.
std::optional<std::size_t> search_other_pages(std::size_t count, const page& shown, list_page& link,
                                              const std::function<void(int buffer, std::size_t item)>& write_item) {
  const std::pair<std::size_t, std::size_t> ranges[] = {{shown.last, count}, {0, shown.first}};
  for (const auto& [begin, end] : ranges) {
    for (std::size_t first = begin; first < end; first += page_size) {
      const std::size_t last = std::min(first + page_size, end);
      for (std::size_t r = first; r < last; ++r) write_item(static_cast<int>(r - first), r);
      int pass = 0;
      const int hit = vuko_search_items(option_buffers, static_cast<int>(last - first), link.prefix,
                                        link.prefix_length, &pass);
      if (hit >= 0) {
        link.prefix_length = pass == 0 ? link.prefix_length : 0;
        return first + static_cast<std::size_t>(hit);
      }
    }
  }
  return std::nullopt;
}

// PgDn and PgUp over a page's end: the window goes on with the record
// after the last one shown (before the first one shown), as in a list that
// fits, and the bar moves by the rows shown.
list_view turned_by_window(const shown_page& s, int item, const list_page& link, std::size_t count,
                           std::size_t position) {
  const int first_item = item - link.bar;
  if (link.by > 0) {
    const int last_item = first_item + link.rows - 1;
    const std::size_t after = s.is_next(last_item) ? s.p.last : s.record_of(last_item) + 1;
    const page p = page_from(count, after);
    return {p.first, item_in(p, position) - item_in(p, after)};
  }
  const std::size_t before = s.is_previous(first_item) ? s.p.first : s.record_of(first_item);
  const page p = page_ending(count, before);
  const int first_shown = std::max(item_in(p, before) - link.rows, 0);
  return {p.first, item_in(p, position) - first_shown};
}

// A key asked for a place off the page shown: the bar's record, and the
// page and row that show it.
list_view turned(const shown_page& s, int item, list_page& link, std::size_t count, std::size_t& position,
                 std::size_t last, const std::function<void(int buffer, std::size_t item)>& write_item,
                 const list_finder& find) {
  const list_turn asked = link.turn;
  if (asked != list_turn::search) link.prefix_length = 0;
  switch (asked) {
    case list_turn::first: position = 0; return {0, 0};
    case list_turn::last: position = last; return {page_from(count, count).first, OPTION_BUFFERS};  // the bottom row
    case list_turn::move:
      position = moved(s, item, link.by, last);
      if (link.by == 1) return {page_from(count, s.p.last).first, link.bar};  // Down over "Next Page >>"
      if (link.by == -1) return {page_ending(count, s.p.first).first, link.bar};  // Up over "<< Previous Page"
      return turned_by_window(s, item, link, count, position);
    case list_turn::search:
      if (auto hit = search_other_pages(count, s.p, link, write_item)) position = *hit;
      else link.prefix_length = 0;
      break;
    case list_turn::find:
      if (auto hit = find(position)) position = *hit;
      break;
    case list_turn::lookup:
    case list_turn::none: break;
  }
  return {s.p.first, link.bar};
}

}  // namespace

list_choice paged_list(std::uint16_t mode, int width, const char* title, std::size_t count, std::size_t& position,
                       list_view& view, const std::function<void(int buffer, std::size_t item)>& write_item,
                       const list_finder& find, const char* lookup) {
  // The last place the bar can go: the blank slot after the last record, or the last record.
  const std::size_t last = (mode & LIST_BLANK_LAST) || count == 0 ? count : count - 1;
  position = std::min(position, last);
  list_page link;
  link.find = static_cast<bool>(find);
  link.lookup = lookup;
  // Wide enough for either page entry on every page: a page turn then
  // changes the rows' text, not the window's frame and shadow.
  if (count > most_items) link.least_item_length = static_cast<int>(std::strlen(previous_page_text));
  for (;;) {
    const shown_page s = write_page(page_for(count, position, view.page_first), write_item);
    view.page_first = s.p.first;
    std::uint16_t page_mode = mode;
    if (s.p.next) page_mode &= static_cast<std::uint16_t>(~LIST_BLANK_LAST);  // the blank slot follows the last record only
    link.before = s.p.previous;
    link.after = s.p.next;

    std::int16_t cur = static_cast<std::int16_t>(s.item_of(position));
    // The bar on the row it was on; the first time as far down as its record.
    link.row = view.row >= 0 ? view.row : cur;
    std::int16_t bar = 0;
    const std::int16_t result = vuko_list_page(page_mode, 0, 0, width, &cur, &bar, title, option_buffers, link);
    view.row = bar;
    if (!s.is_entry(cur)) position = s.record_of(cur);
    if (result == -1) return {list_action::leave, position};

    if ((result & LIST_OP_MASK) == static_cast<std::uint16_t>(LIST_OP_TURN) && link.turn == list_turn::lookup) {
      view.row = link.bar;
      return {s.is_entry(cur) ? list_action::nothing : list_action::lookup, position};
    }
    if ((result & LIST_OP_MASK) == static_cast<std::uint16_t>(LIST_OP_TURN)) {
      const list_view next = turned(s, result & LIST_OP_INDEX, link, count, position, last, write_item, find);
      view = next;
      continue;
    }
    link.prefix_length = 0;

    const int index = result & LIST_OP_INDEX;
    const list_action action = action_of(result & LIST_OP_MASK);
    if (!s.is_entry(index)) {
      position = s.record_of(index);
      return {action, position};
    }
    // Ins on a page entry inserts where the entry stands; Enter turns the
    // page as Up or Down over the entry would.
    const bool previous = s.is_previous(index);
    if (action == list_action::insert) {
      position = previous ? s.p.first : s.p.last;
      return {action, position};
    }
    if (action == list_action::select) {
      position = previous ? s.p.first - 1 : s.p.last;
      view = previous ? list_view{page_ending(count, s.p.first).first, OPTION_BUFFERS}
                      : list_view{page_from(count, s.p.last).first, 0};
    }
    return {list_action::nothing, position};
  }
}

list_choice paged_list(std::uint16_t mode, int width, const char* title, std::size_t count, std::size_t& position,
                       const std::function<void(int buffer, std::size_t item)>& write_item, const list_finder& find) {
  list_view view;
  return paged_list(mode, width, title, count, position, view, write_item, find);
}
