// One vuko_list call over a list of any length. The option buffers hold 299
// items, so a longer list is shown a page at a time, with an entry at the top
// that turns back to the previous page and one at the bottom that turns on
// to the next; every record stays reachable and no buffer is overrun.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

enum class list_action { leave, select, insert, remove, copy, paste, lookup, nothing };

struct list_choice {
  list_action action;
  std::size_t index;  // the record acted on; for insert, the record to insert before
};

// Find: the item that the text the user asks for leads to from `from`, or
// none (the finder has said so).
using list_finder = std::function<std::optional<std::size_t>(std::size_t from)>;

// Where a paged list stands between calls: the first record of the page
// shown and the bar's row in the window, so that the list reopens after Del,
// Ins or F6 with the rows where they were.
struct list_view {
  std::optional<std::size_t> page_first;  // none: the page that holds the bar
  int row = -1;                           // -1: as far down as the bar's record
};

// `count` items; write_item(buffer, i) writes item i's text into
// option_buffers[buffer]. `position` is the item the bar is asked for and,
// afterwards, the item it was on. Home, End, PgUp, PgDn, Up and Down and the
// typed search go over the whole list, turning the pages themselves; Enter
// on a page entry turns the page and returns nothing. With a finder, `/`
// and F7 find. PgUp and PgDn show the rows before or after those shown, as
// in a list that fits, over the pages' ends too. With a lookup text, F2
// returns lookup on the bar's record and the legend names it so.
list_choice paged_list(std::uint16_t mode, int width, const char* title, std::size_t count, std::size_t& position,
                       list_view& view, const std::function<void(int buffer, std::size_t item)>& write_item,
                       const list_finder& find = {}, const char* lookup = nullptr);
// The same from a view of its own: the page that holds the bar.
list_choice paged_list(std::uint16_t mode, int width, const char* title, std::size_t count, std::size_t& position,
                       const std::function<void(int buffer, std::size_t item)>& write_item,
                       const list_finder& find = {});
