// Where a line of the file may hold a password: the one rule for every
// text kelpset prints or shows of the file (Show Changes, --check).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A line that names PKTPWD, AREAFIX or ECHOLIST anywhere, in any case
// (a comment, the text after a tab or a bare CR, inside another word).
bool may_hold_password(std::string_view line);

// A set password shows as this many asterisks whatever its length, so that
// neither it nor its length can be read over a shoulder or from a capture:
// in the menus, in Show Changes and in what the scripting commands print.
constexpr const char* PASSWORD_MASK = "********";

// The bytes of such a line that may hold a password, in order: every word
// before the keyword that is neither a keyword of the file nor an address;
// after the keyword, by place, whatever the words look like: on PKTPWD and
// AREAFIX everything after the address, on ECHOLIST everything after the
// hub (FORWARD or HUB, then the hub), as one span to the end of the line; a
// word in the address's or hub's place that is no address (or no FORWARD or
// HUB in theirs) starts the span. Empty for a line that names none of the
// keywords.
struct text_span {
  std::size_t begin, end;
};
std::vector<text_span> password_spans(std::string_view line);

// Whether the bytes from begin to end of line meet a span.
bool meets_password(const std::vector<text_span>& spans, std::size_t begin, std::size_t end);

// The line with each span replaced by mask.
std::string with_passwords_masked(std::string_view line, const char* mask);
