// Find in a table: `/` or F7 asks for a text and the bar goes to the next
// record whose item text holds it, letter case ignored, wrapping over the
// whole table.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Asks for the text to find, offering the one looked for last; false when
// the box is cancelled or left empty.
bool ask_find_text();
// The text asked for last.
const std::string& last_find_text();
// Whether `text` holds `wanted`, letter case ignored.
bool holds_ignoring_case(const char* text, const std::string& wanted);
// Tells the user that nothing holds the text ("Not found: TEXT").
void say_not_found();

// The first of the n records after `from`, wrapping round to `from` itself,
// for which matches(k) holds; says so and gives none when no record does.
template <class Matches>
std::optional<std::size_t> find_next(std::size_t n, std::size_t from, Matches matches) {
  for (std::size_t step = 1; step <= n; ++step) {
    const std::size_t k = (from + step) % n;
    if (matches(k)) return k;
  }
  say_not_found();
  return std::nullopt;
}
