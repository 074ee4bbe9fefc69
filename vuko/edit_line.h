// The line editor's working state and the helpers its key handlers share.
// Internal to the library: hosts use vuko_edit_line and vuko_input.
#pragma once

#include <cstdint>

// One editing run. The field's screen column for position p is the column
// the cursor had at entry plus p; the editor only moves the cursor relative
// to where it stands.
struct line_editor {
  char work[256];       // the value being edited, not NUL-terminated while editing
  int pos = 0;          // cursor index in work, 0..max
  int len = 0;          // characters in work, kept at least pos
  int max = 0;          // maximum length
  bool insert = false;  // overwrite typing until Ins
  int row = 0;          // screen row of the field
  std::uint32_t mode = 0;
  bool edited = false;  // a key changed the text
};

enum class edit_step { go_on, accept, cancel, lookup };

// Handles one key of the key table (typing included).
edit_step edit_handle_key(line_editor& ed, std::uint16_t key);

// Writes n characters at the cursor in the current attribute, cell by cell
// (no control byte is interpreted), and leaves the cursor after them.
void edit_put(const line_editor& ed, const char* chars, int n);
// Writes n blanks at the cursor and puts the cursor back where it was.
void edit_blank(const line_editor& ed, int n);
// Moves the cursor delta columns along the field's row.
void edit_move(const line_editor& ed, int delta);
