// The help window: the help text of the current dialogue in a framed window
// with inverse and bright highlighting, until any key or mouse button.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "vuko/draw.h"
#include "vuko/help_index.h"
#include "vuko/vuko.h"

namespace {

// The window covers columns 3 to 78, rows 3 to 23.
constexpr int win_left = 3, win_top = 3, win_right = 78, win_bottom = 23;
constexpr int win_cols = win_right - win_left + 1;  // 76
constexpr int win_rows = win_bottom - win_top + 1;  // 21
constexpr std::size_t window_bytes = win_cols * win_rows * 2;  // 3192
// The screen save covers rows 1 to 25 only, whatever the screen's height
// (rows 1 to 24 on a 24-row terminal).
constexpr int most_saved_rows = 25;
constexpr std::size_t save_bytes = plat::screen_cols * most_saved_rows * 2;  // 4000
int saved_rows() { return std::min(plat::screen_rows(), most_saved_rows); }

// Text runs from row 2, cell 2; the last cell it may use is the one left of
// the right frame on row 19, so the bottom frame is never written over.
constexpr int text_start = 2 * win_cols + 2;
constexpr int last_text_cell = 19 * win_cols + (win_cols - 2);

// A horizontal frame row with a label between tees: ─┤ label ├─
void label_frame_row(const cell_view& window, int row, int tee, const char* label) {
  window.put_char(tee, row, glyph::single_tee_left);
  window.put_char(tee + 1, row, ' ');
  int col = tee + 2;
  for (; *label; ++label) window.put_char(col++, row, static_cast<std::uint8_t>(*label));
  window.put_char(col, row, ' ');
  window.put_char(col + 1, row, glyph::single_tee_right);
}

void draw_help_frame(const cell_view& window) {
  window.fill_all(' ', attr_frame());
  draw_frame(window, single_frame, attr_frame());
  label_frame_row(window, 0, 30, "Online Help");
  label_frame_row(window, win_rows - 1, 24, "Hit any key to continue");
}

// Lays the text into the window by its mark-up: \2 toggles inverse, \1
// bright, CR moves one cell on, LF to the third cell of the next row.
void render_text(std::uint8_t* window, const char* text) {
  const std::uint8_t inverse = attr_inverse();
  const std::uint8_t bright = attr_frame();
  const std::uint8_t normal = attr_normal();
  bool inverse_on = false, bright_on = false;
  int pos = text_start;
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case HELP_HIGH_INVERSE: inverse_on = !inverse_on; break;
      case HELP_HIGH_BRIGHT: bright_on = !bright_on; break;
      case '\r': ++pos; break;
      case '\n':
        if (pos % win_cols != 0) pos += win_cols - pos % win_cols;
        pos += 2;
        break;
      default:
        if (pos > last_text_cell) return;  // the rest would not fit the window
        put_cell(window, pos++, static_cast<std::uint8_t>(*p), inverse_on ? inverse : bright_on ? bright : normal);
        break;
    }
  }
}

// A host text is cut to the text buffer.
void copy_host_text(char* text) {
  std::strncpy(text, help_text, HELP_TEXT_BYTES - 1);
  text[HELP_TEXT_BYTES - 1] = '\0';
}

void wait_for_any_key() {
  for (;;) {
    if (vuko_key(1)) {
      vuko_key(0);
      return;
    }
    if (mouse_present() && (mouse_released(0) || mouse_released(1))) return;
    vuko_wait_ms(1);
  }
}

void show_help_window(std::uint8_t* saved, std::uint8_t* window) {
  vuko_mouse_hide();
  plat::get_text(1, 1, plat::screen_cols, saved_rows(), saved);
  draw_help_frame(cell_view{window, win_cols, win_rows});

  char text[HELP_TEXT_BYTES];
  if (help_text) copy_host_text(text); else help_text_from_files(text);
  render_text(window, text);

  plat::put_text(win_left, win_top, win_right, win_bottom, window);
  vuko_mouse_show();
  wait_for_any_key();
  vuko_mouse_hide();
  plat::put_text(1, 1, plat::screen_cols, saved_rows(), saved);
  vuko_mouse_show();
}

}  // namespace

void vuko_help() {
  plat::set_cursor_shape(plat::cursor_none);  // cursor_shape keeps the shape to come back to
  if (auto saved = vuko_alloc(save_bytes)) {
    if (auto window = vuko_alloc(window_bytes)) {
      show_help_window(saved.get(), window.get());
    } else {
      vuko_printf("VUKO: error allocating %u bytes\r\n", static_cast<unsigned>(window_bytes));
    }
  } else {
    vuko_printf("VUKO: error allocating %u bytes\r\n", static_cast<unsigned>(save_bytes));
  }
  show_cursor_shape(cursor_shape);
}
