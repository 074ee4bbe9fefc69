// Editing a stored text in an input box that may be shorter than the text.
#pragma once

#include <cstddef>
#include <cstdint>

// Edits `field` (field_size bytes) through work_buf in a vuko_input box of
// box_length characters at the given window mode. The box shows the text cut
// to its length; the field is changed only when the user accepted a text
// that differs from what the box showed, so a longer stored value survives
// a cancelled box or Enter without typing. With keep_when_empty an accepted
// empty entry keeps the field too. Returns the box's result.
std::int16_t edit_text_field(std::uint16_t window_mode, const char* prompt, char* field, std::size_t field_size,
                             int box_length, std::uint16_t input_mode, bool keep_when_empty = false);
