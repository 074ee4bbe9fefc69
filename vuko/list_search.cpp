// The list menu's typed search: letters and digits find the next item that
// holds them, the typed prefix first and the last keystroke alone after.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "vuko/list_internal.h"
#include "vuko/vuko.h"

namespace {

bool same_letter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// The prefix (p + 1 characters) at position q of the item, case ignored.
bool prefix_at(const char* item, int q, const char* prefix, int length) {
  for (int j = 0; j < length; ++j) {
    if (item[q + j] == '\0' || !same_letter(item[q + j], prefix[j])) return false;
  }
  return true;
}

struct search_hit {
  int item = -1;
  int pass = 0;
};

// Items after the current one, wrapping; each time the scan comes round to
// the current item the position moves one character on. Pass 0 looks for the
// whole prefix, pass 1 for the last keystroke alone.
search_hit scan_items(const list_window& lw, char c) {
  const int cur = *lw.cur;
  int i = cur + 1, q = 0, pass = 0;
  for (;;) {
    if (i >= lw.n) {
      i = 0;
      continue;
    }
    if (i == cur) {
      ++q;
      ++i;
      continue;
    }
    if (q >= lw.longest) {
      q = 0;
      if (++pass == 2) return {};
    }
    if (pass == 1 && lw.p == 0) return {};
    const char* item = list_is_page_entry(lw, i) ? "" : lw.options[i];
    if (static_cast<int>(std::strlen(item)) > q) {
      const bool hit = pass == 0 && lw.p > 0 ? prefix_at(item, q, lw.prefix, lw.p + 1) : same_letter(item[q], c);
      if (hit) return {i, pass};
    }
    ++i;
  }
}

}  // namespace

bool list_typed_search(list_window& lw, char c) {
  lw.prefix[lw.p] = c;
  lw.prefix[lw.p + 1] = '\0';
  // A single item has no other to look at.
  const search_hit hit = lw.n < 2 ? search_hit{} : scan_items(lw, c);
  if (hit.item < 0) {
    lw.p = 0;
    return false;
  }
  // The prefix never grows past its buffer: at full length the next
  // keystroke takes the place of the last character.
  lw.p = hit.pass == 0 ? std::min(lw.p + 1, LIST_PREFIX_CHARS - 1) : 0;
  list_jump(lw, hit.item);
  return true;
}

// A page the bar is not on is searched from its first item: the prefix at
// the start of every item, then one character in, and so on; then the last
// keystroke alone the same way.
int vuko_search_items(char** items, int n, const char* prefix, int length, int* pass) {
  if (length < 1) return -1;
  int longest = 0;
  for (int i = 0; i < n; ++i) longest = std::max(longest, static_cast<int>(std::strlen(items[i])));
  const int passes = length > 1 ? 2 : 1;
  for (int ps = 0; ps < passes; ++ps) {
    const char* wanted = ps == 0 ? prefix : prefix + length - 1;
    const int wanted_length = ps == 0 ? length : 1;
    for (int q = 0; q < longest; ++q) {
      for (int i = 0; i < n; ++i) {
        if (static_cast<int>(std::strlen(items[i])) > q && prefix_at(items[i], q, wanted, wanted_length)) {
          if (pass) *pass = ps;
          return i;
        }
      }
    }
  }
  return -1;
}
