/*
 * Records into the reading_trace that cfg_trace points at each piece of a line the reader takes,
 * with the words and flags found in it. A call to piece must come first: it appends a
 * traced_piece, noting where its words and flags will start in the shared vectors, and every other
 * call then fills in or counts on the last piece only.
 */
#include "config/reader_trace.h"

#include "config/reader_words.h"

reading_trace* cfg_trace = nullptr;

namespace {

const char* piece_base = nullptr;

// A word's place as 16-bit offsets from the base given to the latest piece call: a word of 3
// characters at base + 5 gives {5, 8}.
word_at word_of(const char* word) {
  const auto begin = static_cast<std::uint16_t>(word - piece_base);
  return {begin, static_cast<std::uint16_t>(begin + word_length(word))};
}

}  // namespace

namespace trace_detail {

void piece(std::size_t line, std::size_t offset, std::size_t length, const char* base) {
  piece_base = base;
  traced_piece& p = cfg_trace->pieces.emplace_back();
  // The reader counts lines from 1; the trace keeps them from 0.
  p.line = static_cast<std::uint32_t>(line - 1);
  p.offset = static_cast<std::uint32_t>(offset);
  p.length = static_cast<std::uint16_t>(length);
  p.first_word = static_cast<std::uint32_t>(cfg_trace->words.size());
  p.first_flag = static_cast<std::uint32_t>(cfg_trace->flags.size());
}

void role(piece_role role, const char* keyword, std::uint32_t record) {
  traced_piece& p = cfg_trace->pieces.back();
  p.role = role;
  p.keyword = keyword;
  p.record = record;
}

void head(const char* word, std::uint16_t value) {
  cfg_trace->pieces.back().head = word_of(word);
  cfg_trace->pieces.back().head_value = value;
}

void route(const fido_addr& route) { cfg_trace->pieces.back().route = route; }

void node_word(std::size_t node, const char* word) {
  const auto piece = static_cast<std::uint32_t>(cfg_trace->pieces.size() - 1);
  cfg_trace->words.push_back({static_cast<std::uint32_t>(node), piece, word_of(word)});
  ++cfg_trace->pieces.back().words;
}

void flag(const char* word) {
  cfg_trace->flags.push_back(word_of(word));
  ++cfg_trace->pieces.back().flags;
}

void flag_not_as_written() { cfg_trace->pieces.back().flags_as_written = false; }

}  // namespace trace_detail
