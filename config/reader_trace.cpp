#include "config/reader_trace.h"

#include "config/reader_words.h"

reading_trace* cfg_trace = nullptr;

namespace {

const char* piece_base = nullptr;

word_at word_of(const char* word) {
  const auto begin = static_cast<std::uint16_t>(word - piece_base);
  return {begin, static_cast<std::uint16_t>(begin + word_length(word))};
}

}  // namespace

void trace_piece(std::size_t line, std::size_t offset, std::size_t length, const char* base) {
  if (!cfg_trace) return;
  piece_base = base;
  traced_piece& p = cfg_trace->pieces.emplace_back();
  p.line = static_cast<std::uint32_t>(line - 1);
  p.offset = static_cast<std::uint32_t>(offset);
  p.length = static_cast<std::uint16_t>(length);
  p.first_word = static_cast<std::uint32_t>(cfg_trace->words.size());
  p.first_flag = static_cast<std::uint32_t>(cfg_trace->flags.size());
}

void trace_role(piece_role role, const char* keyword, std::uint32_t record) {
  if (!cfg_trace) return;
  traced_piece& p = cfg_trace->pieces.back();
  p.role = role;
  p.keyword = keyword;
  p.record = record;
}

void trace_head(const char* word, std::uint16_t value) {
  if (!cfg_trace) return;
  cfg_trace->pieces.back().head = word_of(word);
  cfg_trace->pieces.back().head_value = value;
}

void trace_route(const fido_addr& route) {
  if (cfg_trace) cfg_trace->pieces.back().route = route;
}

void trace_node_word(std::size_t node, const char* word) {
  if (!cfg_trace) return;
  const auto piece = static_cast<std::uint32_t>(cfg_trace->pieces.size() - 1);
  cfg_trace->words.push_back({static_cast<std::uint32_t>(node), piece, word_of(word)});
  ++cfg_trace->pieces.back().words;
}

void trace_flag(const char* word) {
  if (!cfg_trace) return;
  cfg_trace->flags.push_back(word_of(word));
  ++cfg_trace->pieces.back().flags;
}

void trace_flag_not_as_written() {
  if (cfg_trace) cfg_trace->pieces.back().flags_as_written = false;
}
