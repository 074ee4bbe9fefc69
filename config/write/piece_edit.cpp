#include "config/write/piece_edit.h"

#include <algorithm>

namespace {

bool is_separator(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }

// One change at a place of the piece, in the order they are applied.
struct operation {
  std::size_t begin, end;  // the text replaced: empty for an insertion
  std::size_t order;       // insertions at one place keep the order they were made in
  const std::string* text;
  bool before_word;
  bool insertion;
};

// Where the piece's first word (its keyword) ends.
std::size_t end_of_first_word(std::string_view raw) {
  std::size_t at = 0;
  while (at < raw.size() && is_separator(raw[at])) ++at;
  while (at < raw.size() && static_cast<unsigned char>(raw[at]) > ' ') ++at;
  return at;
}

}  // namespace

void piece_edit::add_word(std::uint16_t at, bool before_word, std::string word) {
  added_length += word.size() + 1;
  inserted.push_back({at, before_word, std::move(word)});
}

std::string render_piece(std::string_view raw, const piece_edit& edit, bool blank_removed) {
  if (edit.rewritten) return edit.text;
  static const std::string nothing;
  std::vector<operation> ops;
  std::size_t order = 0;
  // A removed word takes the blanks in front of it, so the words around it
  // keep one separator between them; the keyword's own blank stays, as the
  // reader ends a keyword only at a space: after it the word takes the
  // blanks behind it instead.
  const std::size_t keyword_end = end_of_first_word(raw);
  for (const word_at& w : edit.removed_words) {
    std::size_t begin = w.begin, end = w.end;
    while (begin > 0 && is_separator(raw[begin - 1])) --begin;
    if (begin == keyword_end) {
      std::size_t next = end;
      while (next < raw.size() && is_separator(raw[next])) ++next;
      if (next < raw.size() && raw[next] != '\0') begin = w.begin, end = next;
    }
    ops.push_back({begin, end, order++, &nothing, false, false});
  }
  for (const auto& [w, text] : edit.replaced_words) ops.push_back({w.begin, w.end, order++, &text, false, false});
  for (const word_insertion& i : edit.inserted) ops.push_back({i.at, i.at, order++, &i.text, i.before_word, true});
  // By place; at one place insertions first, then a removal before a replacement of the same word.
  std::stable_sort(ops.begin(), ops.end(), [](const operation& a, const operation& b) {
    if (a.begin != b.begin) return a.begin < b.begin;
    if (a.insertion != b.insertion) return a.insertion;
    return a.text->empty() && !b.text->empty();
  });
  std::string out;
  out.reserve(raw.size() + edit.added_length);
  std::size_t at = 0;
  for (const operation& op : ops) {
    if (op.insertion) {
      if (op.begin > at) out.append(raw.substr(at, op.begin - at)), at = op.begin;
      if (op.before_word)
        out.append(*op.text).append(" ");
      else
        out.append(" ").append(*op.text);
      continue;
    }
    if (op.end <= at) continue;  // a word already removed with the blanks of the next
    if (op.begin > at) out.append(raw.substr(at, op.begin - at));
    if (blank_removed && op.text->empty())
      out.append(op.end - std::max(op.begin, at), ' ');
    else
      out.append(*op.text);
    at = op.end;
  }
  if (at < raw.size()) out.append(raw.substr(at));
  return out;
}
