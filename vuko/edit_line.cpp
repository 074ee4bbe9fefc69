// The line editor: edits a value in place at the cursor, with overwrite and
// insert typing, filters chosen by the INPUT_* bits, help on F1 and mouse
// accept (left button) and cancel (right button).
#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "vuko/draw.h"
#include "vuko/edit_line.h"
#include "vuko/vuko.h"

namespace {

// Every way out leaves the text cursor hidden.
std::int16_t leave(std::int16_t result) {
  cursor_shape = CURSOR_NONE;
  show_cursor_shape(CURSOR_NONE);
  return result;
}

std::int16_t accept(line_editor& ed, char* buffer) {
  ed.work[ed.len] = '\0';
  if (ed.mode & INPUT_EDIT) {
    vuko_trim(ed.work);
    if (std::strcmp(ed.work, buffer) != 0) input_changed = 1;
  } else if (ed.len != 0) {
    input_changed = 1;
  }
  std::strcpy(buffer, ed.work);
  input_edited = ed.edited ? 1 : 0;
  return leave(static_cast<std::int16_t>(ed.len));  // the length before trimming
}

std::int16_t cancel() { return leave(-1); }

// F2 with INPUT_LOOKUP: the text as it stands goes back to the host.
std::int16_t ask_lookup(line_editor& ed, char* buffer) {
  ed.work[ed.len] = '\0';
  std::strcpy(buffer, ed.work);
  input_edited = ed.edited ? 1 : 0;
  return leave(INPUT_LOOKUP_ASKED);
}

// Printable characters and Del as the first key replace the current value;
// any other key keeps it for editing.
bool replaces_value(std::uint16_t key) {
  const unsigned char c = key & 0xFF;
  return (c >= 32 && c <= 126) || key == plat::key::del;
}

// A key read by the first-key step, handled first by the main loop.
struct pending_key {
  bool waiting = false;
  std::uint16_t key = 0;
};

enum class first_key_result { key_read, accepted, cancelled };

// The INPUT_EDIT start: show the current value highlighted and wait for the
// first key, which keeps or replaces it. A mouse button answers at once.
first_key_result read_first_key(line_editor& ed, char* buffer, pending_key& pending) {
  buffer[ed.max] = '\0';  // a longer value is cut, and stays cut
  const int length = static_cast<int>(std::strlen(buffer));
  std::memcpy(ed.work, buffer, static_cast<std::size_t>(length));
  ed.pos = ed.len = length;

  plat::set_attr(attr_bar());
  edit_put(ed, ed.work, ed.len);
  plat::set_attr(attr_normal());

  while (!vuko_key(1)) {
    if (mouse_present()) {
      if (mouse_released(0)) return first_key_result::accepted;
      if (mouse_released(1)) return first_key_result::cancelled;
    }
    vuko_wait_ms(0);
  }
  pending = {true, vuko_key(0)};
  edit_move(ed, -ed.len);
  if (replaces_value(pending.key)) {
    edit_blank(ed, ed.len);
    ed.pos = ed.len = 0;
    ed.edited = true;
  } else {
    edit_put(ed, ed.work, ed.len);
  }
  return first_key_result::key_read;
}

}  // namespace

std::int16_t vuko_edit_line(char* buffer, int max_len, std::uint32_t input_mode) {
  line_editor ed;
  // The working copy holds 255 characters; a negative maximum allows none.
  ed.max = std::clamp(max_len, 0, static_cast<int>(sizeof ed.work) - 1);
  ed.mode = input_mode;
  ed.row = plat::where_y();

  cursor_shape = CURSOR_NORMAL;
  show_cursor_shape(CURSOR_NORMAL);
  input_edited = 0;

  pending_key pending;
  if (input_mode & INPUT_EDIT) {
    switch (read_first_key(ed, buffer, pending)) {
      case first_key_result::accepted: return leave(static_cast<std::int16_t>(ed.len));
      case first_key_result::cancelled: return cancel();
      case first_key_result::key_read: break;
    }
  }

  for (;;) {
    ed.len = std::max(ed.len, ed.pos);
    if (mouse_present()) {
      if (mouse_released(0)) return accept(ed, buffer);
      if (mouse_released(1)) return cancel();
    }
    if (!pending.waiting && !vuko_key(1)) {
      vuko_wait_ms(0);
      continue;
    }
    const std::uint16_t key = pending.waiting ? pending.key : vuko_key(0);
    pending.waiting = false;
    switch (edit_handle_key(ed, key)) {
      case edit_step::accept: return accept(ed, buffer);
      case edit_step::cancel: return cancel();
      case edit_step::lookup: return ask_lookup(ed, buffer);
      case edit_step::go_on: break;
    }
  }
}
