// What a save would change in the file, as a unified diff, for the save
// prompt's Show Changes.
#pragma once

#include <string>
#include <vector>

// The lines of a unified diff of `before` and `after`, line ends left out:
// for each run of changes a head "@@ -FIRST,COUNT +FIRST,COUNT @@" (line
// numbers from 1), then the lines with " " (context, two lines around each
// change), "-" (removed) or "+" (added) in front. Empty when nothing differs.
std::vector<std::string> unified_diff(const std::string& before, const std::string& after);

// A line of that diff as Show Changes shows it: what may hold a password
// masked (password_mask.h), a NUL as ^@, other control characters (a tab,
// a bare CR) as blanks. A null mask shows the passwords (only when asked).
std::string shown_diff_line(const std::string& line, const char* mask);
