// The changes a save makes to one piece of a line of the file: the piece
// removed or rewritten whole, or words of it removed, replaced or added,
// everything else kept as written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/read/reader_trace.h"

struct word_insertion {
  std::uint16_t at;
  bool before_word;  // "TEXT " in front of the word at `at`, else " TEXT" after the word ending there
  std::string text;
};

struct piece_edit {
  bool removed = false;
  bool rewritten = false;
  std::string text;  // the whole piece when rewritten
  std::vector<word_at> removed_words;
  std::vector<std::pair<word_at, std::string>> replaced_words;
  std::vector<word_insertion> inserted;
  std::size_t added_length = 0;  // what the insertions add, to keep the line within what the reader takes

  // Whether the text of the piece changes (new lines around it do not count).
  bool changes_text() const {
    return removed || rewritten || !removed_words.empty() || !replaced_words.empty() || !inserted.empty();
  }
  void add_word(std::uint16_t at, bool before_word, std::string word);
};

// The piece's text after the edit; raw is the piece as it stands in the file.
// With blank_removed, a removed word leaves blanks of its length, so the
// text after it keeps its place.
std::string render_piece(std::string_view raw, const piece_edit& edit, bool blank_removed = false);
