// A batch line split into words as a POSIX shell splits them, without any
// expansion: blanks and tabs separate words; 'single quotes' keep every
// character; "double quotes" keep every character but a backslash before
// ", \, $ or `; a backslash outside quotes keeps the next character. A $ or
// ` that a shell would expand (outside single quotes, without a backslash
// before it) is refused: the batch would take it literally.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The words of `line`; nullopt when a quote is left open, the line ends in
// a lone backslash or holds a $ or ` a shell would expand, and then `fault`
// (when given) says which. A word beginning with # starts a comment to the
// end of the line.
std::optional<std::vector<std::string>> split_words(const std::string& line, std::string* fault = nullptr);

// A word as a shell reads it back: unchanged when it holds only characters
// that need no quoting, else in single quotes.
std::string shell_quoted(const std::string& word);
// The same, but a masked password stays as it is: it is no value to read back.
std::string listed_word(const std::string& word);
