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

// A line of the file with the words that hold a password replaced by mask:
// PKTPWD's text after the address, AREAFIX's second word, ECHOLIST FORWARD's
// word after the hub; after a keyword that only begins with one of these
// (PKTPWD:1:1/1:X), everything.
std::string with_passwords_masked(const std::string& line, const char* mask);
