// Pieces of the configuration module shared between its own files and its
// tests: number reading, the line reader, the text the writer produces and
// the safe replacement of the file on disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "config/config.h"
#include "platform/fault_point.h"
#include "platform/platform.h"

struct reading_trace;
struct cfg_finding;

// Decimal numbers as the file gives them: leading white space, an optional
// sign, digits up to the first non-digit; no digits reads as 0. The value
// wraps modulo 2^16 or 2^32.
std::uint16_t read_number16(const char* text);
std::uint32_t read_number32(const char* text);

// The reader's work after the open: the defaults, then every line of the
// stream into cfg (a new record: the reader adds to its tables), and into no
// other record. With a trace, it notes which piece gave which setting
// (reader_trace.h); with findings, what a save would not keep as written
// (reader_findings.h). No messages, no close.
void read_cfg_stream(std::FILE* in, tosser_config& cfg, reading_trace* trace, std::vector<cfg_finding>* findings);

// The longest line the reader (and the tosser) takes, line end excluded.
constexpr std::size_t MAX_LINE = 255;

// The whole text a save puts in the file, CR LF line ends.
std::string cfg_text();
// Where the writer puts a keyword's lines: 0 for its first line, growing;
// -1 for a keyword it never writes (FAST_OPEN). The password rule
// (password_mask.h) takes it for the file's keywords.
int writer_rank(const char* keyword);
// The one line the writer gives a record, without its line end: these two
// cannot be continued on a second line, so they must fit MAX_LINE. A node
// without an Areafix password has no AREAFIX line (empty text).
std::string echolist_line(const echolist& list);
std::string areafix_line(const nodecfg& node);

// Which regular file fd is and the bytes it holds (read from the start,
// the file offset untouched); unknown when it cannot be read.
cfg_snapshot snapshot_of_file(int fd);
// Notes which file read_cfg opened as fd and the bytes it holds.
void snapshot_file_read(int fd);

// Replaces the file at path with text so that a failure at any point leaves
// the old file as it was, keeping the old text as the backup. With expected,
// a file that is no longer the one read (or holds other bytes) is left alone
// and the result is changed.
save_outcome save_file_safely(const char* path, const std::string& text, const cfg_snapshot* expected);

// How many attempts the last nopen call made (1 .. 501), for tests to read.
extern int nopen_last_attempts;
// Opens as plat::open_shared does, without a word; while another program
// holds the file, tries again for up to file_lock_wait_ms (config.h), then
// fails with errno EBUSY. A signal that would end the program, held during
// a save, ends the wait at once (EBUSY too).
int open_shared_waiting(const char* path, int flags, plat::share_mode share);
// The reader's table and flag growths, which a test may make fail.
extern plat::fault_point cfg_alloc_fault;

// Case-insensitive comparisons over the letters a to z only, as the tosser
// makes them whatever the locale.
inline char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// Like strnicmp(a, b, n) == 0: the first n characters agree (or both end).
inline bool same_text_n(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    if (a[i] == '\0') return true;
  }
  return true;
}
inline bool same_text(const char* a, const char* b) { return same_text_n(a, b, static_cast<std::size_t>(-1)); }
