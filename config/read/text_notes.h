// The notes kelpset --check gives on a text in memory, for a text the sysop
// edited himself (kelpset --edit): which of them are new against the file
// as it was, worded as --check words them.
#pragma once

#include <string>
#include <vector>

#include "config/config.h"
#include "config/read/reader_findings.h"

// Reads text into cfg (a record in its start state) and returns the notes.
std::vector<cfg_finding> findings_of_text(const std::string& text, tosser_config& cfg);

// A note as --check prints it, without the line end: "line 4: ..." (an
// unknown keyword: "line 4: WORD: kept as written, not understood").
std::string check_note_line(const cfg_finding& finding);

// The notes of `after` that `before` did not give, in line order, worded
// as --check words them. A note is the same one on any line (a line added
// above it moves it), so only those past the count `before` gave are new.
std::vector<std::string> new_check_notes(const std::vector<cfg_finding>& before,
                                         const std::vector<cfg_finding>& after);
