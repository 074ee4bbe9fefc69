// What the reader's keyword handlers share: the line source, word helpers
// and the handlers themselves, one per keyword group.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "config/config.h"

// Hands out a file's lines in pieces of at most MAX_LINE characters: the
// rest of a longer line comes as the next piece. CR LF or LF ends a line.
class line_reader {
 public:
  explicit line_reader(std::FILE* in) : in_(in) {}
  ~line_reader();
  line_reader(const line_reader&) = delete;
  line_reader& operator=(const line_reader&) = delete;
  bool next(std::string& piece);  // false at the end of the file or on a read error
  // The piece last given is the rest of a line longer than the reader takes.
  bool continued() const { return continued_; }
  const std::string& whole_line() const { return line_; }

 private:
  std::FILE* in_;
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

// Adds a flag word unless a flag already held begins it (case ignored);
// message and owner name the record if memory runs out.
void add_flag(std::vector<areafix_flag>& flags, const char* word, const char* message, unsigned owner);

// Keyword handlers: args points at the first word after the keyword.
void read_packer(const char* args, line_reader& lines);
void read_echolist(const char* args);
void read_usepacker(const char* args);
void read_pktpwd(const char* args);
void read_pkttype(const char* args);
void read_node_attr(const char* keyword, const char* args, unsigned bit);
void read_route_to(const char* args);
void read_areafix(const char* args);

// Exact-address lookups in constant time while a file is read; the records
// and their order stay those of the linear lookup.
class node_index_scope {
 public:
  node_index_scope();
  ~node_index_scope();
  node_index_scope(const node_index_scope&) = delete;
  node_index_scope& operator=(const node_index_scope&) = delete;
};
