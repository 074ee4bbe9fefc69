// Which piece of the file gave which setting, noted while the file is read,
// so that a save can rewrite only the lines whose settings changed. A read
// is handed a trace only by a save; without one it notes nothing, so the
// editor's start and `kelpset --check` read as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/config.h"

// A word of a piece: where it begins and ends, from the piece's start.
struct word_at {
  std::uint16_t begin = 0, end = 0;
};

enum class piece_role : std::uint8_t {
  other,         // comment, blank, unknown keyword, or a line the reader ignores
  setting,       // a keyword of one value or an option (NOTIFY, LOG, STORE_PATH, FAST_OPEN, ...)
  packer_head,   // PACKER NAME OFFSET HEXID
  packer_pack,   // a PACK line of the block
  packer_unpack, // an UNPACK line of the block
  packer_other,  // any other line of the block
  packer_end,    // the END that closes it
  node_list,     // a keyword, a head word and node addresses (HOLD, USEPACKER, PKTTYPE, ROUTE_TO, ...)
  pktpwd,        // PKTPWD ADDR PASSWORD
  areafix,       // AREAFIX ADDR PASSWORD FLAGS
  echolist,      // ECHOLIST ... PATH FLAGS
};

constexpr std::uint32_t NO_RECORD = 0xFFFFFFFF;
constexpr std::uint16_t UNKNOWN_TYPE = 0xFFFF;

// One piece as the reader took it: a whole line, or a part of a line longer
// than the reader takes at once. A save traces every piece of the file, so
// the fields are ordered to leave no padding: 48 bytes a piece.
struct traced_piece {
  const char* keyword = nullptr; // the reader's name of the keyword, upper case
  std::uint32_t line = 0;    // the file's line, from 0
  std::uint32_t offset = 0;  // where the piece begins in that line
  std::uint32_t record = NO_RECORD;  // the node (PKTPWD, AREAFIX), program (its block) or list (ECHOLIST)
  std::uint32_t first_word = 0;  // its node words in the trace's words
  std::uint32_t first_flag = 0;  // its flag words in the trace's flags
  fido_addr route{};             // ROUTE_TO
  // The word before the addresses or flags: USEPACKER's program name,
  // PKTTYPE's type, ROUTE_TO's route; AREAFIX's password and ECHOLIST's path.
  word_at head{};
  std::uint16_t length = 0;
  std::uint16_t head_value = 0;  // USEPACKER: program or ARCTYPE_NONE; PKTTYPE: type or UNKNOWN_TYPE
  // How many node words and flag words it holds: a piece of at most MAX_LINE
  // characters has fewer than 128 words.
  std::uint8_t words = 0, flags = 0;
  piece_role role = piece_role::other;
  bool flags_as_written = true;  // every flag word stored as it stands (none dropped or cut)
};
static_assert(sizeof(traced_piece) <= 48);

// A node's address on a piece.
struct traced_word {
  std::uint32_t node;
  std::uint32_t piece;
  word_at at;
};

struct reading_trace {
  std::vector<traced_piece> pieces;
  std::vector<traced_word> words;
  std::vector<word_at> flags;
  // While the file is read: the text of the current piece, which its words'
  // places are measured from.
  const char* piece_base = nullptr;
};

namespace trace_detail {
void piece(reading_trace& trace, std::size_t line, std::size_t offset, std::size_t length, const char* base);
void role(reading_trace& trace, piece_role role, const char* keyword, std::uint32_t record);
void head(reading_trace& trace, const char* word, std::uint16_t value);
void route(reading_trace& trace, const fido_addr& route);
void node_word(reading_trace& trace, std::size_t node, const char* word);
void flag(reading_trace& trace, const char* word);
void flag_not_as_written(reading_trace& trace);
}  // namespace trace_detail

// The reader's calls, handed the reading's trace: each is only a test of a
// null pointer unless a save traces the read, so the reader's own pace is
// untouched.
// A new piece at `offset` of line `line` (from 1), whose text starts at `base`.
inline void trace_piece(reading_trace* trace, std::size_t line, std::size_t offset, std::size_t length, const char* base) {
  if (trace) trace_detail::piece(*trace, line, offset, length, base);
}
// What the current piece is; pointers point into its text.
inline void trace_role(reading_trace* trace, piece_role role, const char* keyword, std::uint32_t record = NO_RECORD) {
  if (trace) trace_detail::role(*trace, role, keyword, record);
}
inline void trace_head(reading_trace* trace, const char* word, std::uint16_t value) {
  if (trace) trace_detail::head(*trace, word, value);
}
inline void trace_route(reading_trace* trace, const fido_addr& route) {
  if (trace) trace_detail::route(*trace, route);
}
inline void trace_node_word(reading_trace* trace, std::size_t node, const char* word) {
  if (trace) trace_detail::node_word(*trace, node, word);
}
inline void trace_flag(reading_trace* trace, const char* word) {
  if (trace) trace_detail::flag(*trace, word);
}
inline void trace_flag_not_as_written(reading_trace* trace) {
  if (trace) trace_detail::flag_not_as_written(*trace);
}
