// Editing a stored text in an input box that may be shorter than the text,
// and input boxes that refuse what the file could not keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <cstdio>
#include <string>

#include "editor/editor.h"

// Why a proposed text cannot be stored: empty when it can (see config/refuse/refusals.h).
using text_check = std::function<std::string(const char* text)>;

// F2 in a box: looks the text up and may put another in its place (true
// when it did); the box then opens again on the text.
using text_lookup = std::function<bool(std::string& text)>;

struct checked_input {
  std::int16_t result;  // the last box's result: a length, or -1 when cancelled
  bool edited;          // the user typed or deleted something in some round
};

// Opens a vuko_input box on work_buf (which holds the text to show) until
// the user cancels, or accepts a text that `check` lets through: a refused
// text is explained in a message box and the box opens again holding it.
// A text accepted untouched is not checked: it is what was there.
// With a lookup, F2 in the box asks it.
checked_input input_checked(std::uint16_t window_mode, const char* prompt, int box_length,
                            std::uint16_t input_mode, const text_check& check = {}, const text_lookup& lookup = {});

// Edits `field` (field_size bytes) through work_buf in a vuko_input box of
// box_length characters at the given window mode. The box shows the text cut
// to its length. Left untouched (Esc, or Enter without typing) the field
// keeps its whole value; once the user has typed or deleted anything, what
// the box holds on Enter is the new value. With keep_when_empty an accepted
// empty entry keeps the field too. `check` refuses a new value as above.
// Returns the box's result.
std::int16_t edit_text_field(std::uint16_t window_mode, const char* prompt, char* field, std::size_t field_size,
                             int box_length, std::uint16_t input_mode, bool keep_when_empty = false,
                             const text_check& check = {});

// An input box on a setting of `record`, opened on `shown` cut to the box.
// Untouched (Esc, or Enter without typing) the record keeps its value; a
// text the user changed goes to `set` (record, text), tried first on a copy:
// a refusal is explained and the box reopens holding the text, else `set`
// stores it. Returns the box's result.
template <class T, class Setter>
std::int16_t edit_setting(T& record, const char* prompt, int box_length, std::uint16_t input_mode, const char* shown,
                          Setter set, const text_lookup& lookup = {}) {
  std::snprintf(work_buf, sizeof work_buf, "%.*s", box_length, shown);
  const checked_input in = input_checked(
      CENTRED_SAVED, prompt, box_length, input_mode,
      [&](const char* text) {
        T copy = record;
        return set(copy, text);
      },
      lookup);
  if (in.result >= 0 && in.edited) set(record, work_buf);
  return in.result;
}
