/*
 * Notes each piece the reader hands out as a traced_piece, and the words and flags found on it as
 * spans into that piece, appended to the trace's three vectors. piece must come first for each
 * piece: it sets piece_base, which word_of measures from, and creates the pieces.back() entry that
 * role, head, route, node_word, flag and flag_not_as_written then write into. A piece's node words
 * and flags lie together in words and flags, from first_word and first_flag for its counts.
 */
#include "config/read/reader_trace.h"

#include "config/config_internal.h"
#include "config/read/reader_words.h"

// A piece's count of words must fit its traced_piece.
static_assert(MAX_LINE / 2 + 1 <= 0xFF);

namespace {

word_at word_of(const reading_trace& trace, const char* word) {
  // The word must point into the text at piece_base: a word of 4 characters starting 10 past it
  // gives {10, 14}.
  const auto begin = static_cast<std::uint16_t>(word - trace.piece_base);
  return {begin, static_cast<std::uint16_t>(begin + word_length(word))};
}

}  // namespace

namespace trace_detail {

void piece(reading_trace& trace, std::size_t line, std::size_t offset, std::size_t length, const char* base) {
  trace.piece_base = base;
  traced_piece& p = trace.pieces.emplace_back();
  // The line comes counted from 1 and is stored counted from 0.
  p.line = static_cast<std::uint32_t>(line - 1);
  p.offset = static_cast<std::uint32_t>(offset);
  p.length = static_cast<std::uint16_t>(length);
  // The current sizes: the node words and flags appended after this call belong to this piece,
  // counted by its words and flags fields.
  p.first_word = static_cast<std::uint32_t>(trace.words.size());
  p.first_flag = static_cast<std::uint32_t>(trace.flags.size());
}

void role(reading_trace& trace, piece_role role, const char* keyword, std::uint32_t record) {
  traced_piece& p = trace.pieces.back();
  p.role = role;
  p.keyword = keyword;
  p.record = record;
}

void head(reading_trace& trace, const char* word, std::uint16_t value) {
  trace.pieces.back().head = word_of(trace, word);
  trace.pieces.back().head_value = value;
}

void route(reading_trace& trace, const fido_addr& route) { trace.pieces.back().route = route; }

void node_word(reading_trace& trace, std::size_t node, const char* word) {
  const auto piece = static_cast<std::uint32_t>(trace.pieces.size() - 1);
  trace.words.push_back({static_cast<std::uint32_t>(node), piece, word_of(trace, word)});
  ++trace.pieces.back().words;
}

void flag(reading_trace& trace, const char* word) {
  trace.flags.push_back(word_of(trace, word));
  ++trace.pieces.back().flags;
}

void flag_not_as_written(reading_trace& trace) { trace.pieces.back().flags_as_written = false; }

}  // namespace trace_detail
