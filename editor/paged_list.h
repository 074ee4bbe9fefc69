// One vuko_list call over a list of any length. The option buffers hold 299
// items, so a longer list is shown a page at a time, with an entry at the top
// that turns back to the previous page and one at the bottom that turns on
// to the next; every record stays reachable and no buffer is overrun.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

enum class list_action { leave, select, insert, remove, copy, paste, nothing };

struct list_choice {
  list_action action;
  std::size_t index;  // the record acted on; for insert, the record to insert before
};

// Find: the item that the text the user asks for leads to from `from`, or
// none (the finder has said so).
using list_finder = std::function<std::optional<std::size_t>(std::size_t from)>;

// `count` items; write_item(buffer, i) writes item i's text into
// option_buffers[buffer]. `position` is the item the bar is asked for and,
// afterwards, the item it was on. Home, End, PgUp, PgDn, Up and Down and the
// typed search go over the whole list, turning the pages themselves; Enter
// on a page entry turns the page and returns nothing. With a finder, `/`
// and F7 find.
list_choice paged_list(std::uint16_t mode, int width, const char* title, std::size_t count, std::size_t& position,
                       const std::function<void(int buffer, std::size_t item)>& write_item,
                       const list_finder& find = {});
