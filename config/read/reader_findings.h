// What a save would not keep as written, noted line by line while the file
// is read, for `kelpset --check`. A normal read notes nothing: every note
// returns at once while cfg_findings is null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "config/read/password_mask.h"
#include "config/shown_text.h"

enum class finding_kind {
  blank,      // an empty line (counted, not listed)
  comment,    // dropped by a save, as every comment is
  unknown,    // an unknown keyword: a typo, or a newer tosser's setting
  ignored,    // words or lines the reader passes over
  changed,    // a value the reader reads otherwise than written (clamped, wrapped, malformed)
  cut,        // a value longer than its field
  merged,     // an address or flag that becomes another one
  long_line,  // more than the reader takes as one line
  lost,       // read, but not written back by a save
};

struct cfg_finding {
  std::size_t line;
  finding_kind kind;
  std::string text;
};

extern std::vector<cfg_finding>* cfg_findings;
// Notes go to findings from now on (none when null), with no keyword set yet.
void start_findings(std::vector<cfg_finding>* findings);
// The 1-based number of the line the reader is on.
extern std::size_t reading_line;

void note_finding(finding_kind kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
void note_finding_at(std::size_t line, finding_kind kind, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// How much of the word at `word` a note quotes, for "%.*s": at most 60
// characters, so that one long word cannot fill the report.
int quoted_length(const char* word);

// The piece of a line the reader hands out (piece holds line from pos on):
// notes quote from it and count its words in the whole line.
void note_piece(const std::string& line, std::size_t pos, const char* piece);
// Lines that name a keyword whose words may hold a password (PKTPWD,
// AREAFIX or ECHOLIST, anywhere and in any case, password_mask.h): --check
// quotes of them only what lies outside every place a password may be (a
// keyword, an address before the first other word), so that its report
// can be shown or passed on without giving one away.
// Whether the line the reader is on may hold a password.
bool piece_may_hold_password();
// The rest of a line longer than the reader takes, read as a line of its
// own: what it is read as. keyword names the known keyword it begins with
// (null for an unknown one); text is the piece from that keyword on, shown
// unless the line may hold a password.
void note_tail(const char* keyword, const char* text);
// How a note shows up to 60 of the n characters at text, which points into
// the reader's piece: in double quotes, or, where a password may be, as
// "word N" of the line.
std::string quoted(const char* text, std::size_t n);
std::string quoted_word(const char* word);  // the word at word, quoted
// The same without the quotes.
std::string shown_word(const char* word);
// A path as a message names it: printable, and upper-cased, as the title
// shows the configuration's, while paths_shown_upper_cased is true (the
// scripting commands name paths as given).
std::string shown_path(std::string_view path);
extern bool paths_shown_upper_cased;
// Words after the last one a keyword uses.
void note_extra_words(const char* keyword, const char* rest);
// A word longer than the max characters its field holds.
void note_cut(const char* what, const char* word, std::size_t max);
// A number word that does not read back as itself (wrapped, negative, not a number).
void note_number(const char* keyword, const char* word, std::uint64_t value);
// An address word that the writer would put down otherwise.
void note_address(const char* word);
// A second line for a setting that takes one value (a keyword, or a
// keyword for one node): the earlier one is lost.
void note_repeated(const std::string& setting);
