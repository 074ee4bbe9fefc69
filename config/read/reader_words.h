// What the reader's keyword handlers share: the line source, word helpers
// and the handlers themselves, one per keyword group.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "config/config.h"

struct reading_trace;

// Hands out a file's lines in pieces of at most MAX_LINE characters: the
// rest of a longer line comes as the next piece. CR LF or LF ends a line.
class line_reader {
 public:
  // Each piece is noted in trace, when there is one.
  line_reader(std::FILE* in, reading_trace* trace) : in_(in), trace_(trace) {}
  ~line_reader();
  line_reader(const line_reader&) = delete;
  line_reader& operator=(const line_reader&) = delete;
  bool next(std::string& piece);  // false at the end of the file or on a read error
  // The piece last given is the rest of a line longer than the reader takes.
  bool continued() const { return continued_; }
  const std::string& whole_line() const { return line_; }

 private:
  std::FILE* in_;
  reading_trace* trace_;
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  std::string line_;
  std::size_t pos_ = 0;
  std::size_t number_ = 0;  // of the line last read, from 1
  bool continued_ = false;
};

// Words are runs of characters above 32; codes 1 to 32 separate them.
inline bool is_word_char(char c) { return static_cast<unsigned char>(c) > ' '; }
inline bool is_blank(char c) { return c != '\0' && !is_word_char(c); }
inline const char* skip_blanks(const char* p) {
  while (is_blank(*p)) ++p;
  return p;
}
inline const char* skip_word(const char* p) {
  while (is_word_char(*p)) ++p;
  return p;
}
// From one word to the start of the next (or the end of the line).
inline const char* next_word(const char* p) { return skip_blanks(skip_word(p)); }
inline std::size_t word_length(const char* p) { return static_cast<std::size_t>(skip_word(p) - p); }

// An address word: parse_addr, noting an address the writer puts otherwise.
fido_addr read_addr(const char* word);

// Copies at most max characters of the word at p into a field.
void copy_word(char* field, const char* p, std::size_t max);

// Fatal allocation failure of the reader: the message, then exit status 1.
[[noreturn]] void allocation_failed(const char* format, unsigned first, unsigned second = 0);
// Throws std::bad_alloc when a test asked for a failure here.
void check_alloc();

// Finds a node of the record being read by its exact address, adding it at
// the end when there is none, in constant time; the records and their
// order stay those of the linear lookup.
class address_index;
class node_lookup {
 public:
  explicit node_lookup(std::vector<nodecfg>& nodes);
  ~node_lookup();
  node_lookup(const node_lookup&) = delete;
  node_lookup& operator=(const node_lookup&) = delete;
  std::size_t add(const fido_addr& addr);

 private:
  std::size_t find(const fido_addr& addr);
  std::vector<nodecfg>& nodes_;
  std::unique_ptr<address_index> index_;
  std::vector<std::uint64_t> keys_;  // address_key of each record, in the records' order
  std::size_t last_found_ = 0;
};

// One reading of a file: the record it fills and the trace it keeps (none
// unless a save reads). The handlers below fill only this record.
struct cfg_reading {
  cfg_reading(tosser_config& record, reading_trace* kept_trace) : cfg(record), trace(kept_trace), nodes(record.nodecfgs) {}
  tosser_config& cfg;
  reading_trace* trace;
  node_lookup nodes;
};

// Appends a node of this address to nodes, which the reader had no record
// of; a failure to grow the table ends the program with the reader's message.
std::size_t append_node(std::vector<nodecfg>& nodes, const fido_addr& addr);

// Adds a flag word unless a flag already held begins it (case ignored);
// message and owner name the record if memory runs out.
void add_flag(reading_trace* trace, std::vector<areafix_flag>& flags, const char* word, const char* message,
              unsigned owner);

// Keyword handlers: args points at the first word after the keyword.
void read_packer(cfg_reading& r, const char* args, line_reader& lines);
void read_echolist(cfg_reading& r, const char* args);
void read_usepacker(cfg_reading& r, const char* args);
void read_pktpwd(cfg_reading& r, const char* args);
void read_pkttype(cfg_reading& r, const char* args);
void read_node_attr(cfg_reading& r, const char* keyword, const char* args, unsigned bit);
void read_route_to(cfg_reading& r, const char* args);
void read_areafix(cfg_reading& r, const char* args);
