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

}  // namespace

list_choice paged_list(std::uint16_t mode, int width, const char* title, std::size_t count, std::size_t& position,
                       const std::function<void(int buffer, std::size_t item)>& write_item) {
  const page p = page_of(count, position);
  int item = 0;
  if (p.previous) set_option(item++, "%s", previous_page_text);
  const int first_record_item = item;
  for (std::size_t r = p.first; r < p.last; ++r) write_item(item++, r);
  const int next_page_item = item;
  if (p.next) {
    set_option(item++, "%s", next_page_text);
    mode &= static_cast<std::uint16_t>(~LIST_BLANK_LAST);  // the blank slot follows the table's last record only
  }
  end_options(item);

  auto record_of = [&](int i) { return p.first + static_cast<std::size_t>(i - first_record_item); };
  auto is_page_entry = [&](int i) { return (p.previous && i == 0) || (p.next && i == next_page_item); };

  std::int16_t cur = static_cast<std::int16_t>(first_record_item + static_cast<int>(std::min(position, p.last) - p.first));
  const std::int16_t result = vuko_list(mode, 0, 0, width, &cur, nullptr, title, option_buffers);
  if (!is_page_entry(cur)) position = record_of(cur);
  if (result == -1) return {list_action::leave, position};

  const int index = result & LIST_OP_INDEX;
  const list_action action = action_of(result & LIST_OP_MASK);
  if (!is_page_entry(index)) {
    position = record_of(index);
    return {action, position};
  }
  // Ins on a page entry inserts where the entry stands; Enter turns the page.
  const bool previous = p.previous && index == 0;
  if (action == list_action::insert) return {action, previous ? p.first : p.last};
  if (action == list_action::select) position = previous ? p.first - page_size : p.last;
  return {list_action::nothing, position};
}
