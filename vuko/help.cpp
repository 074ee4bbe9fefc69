// The help window: the help text of the current dialogue in a framed window
// with inverse and bright highlighting, until any key or mouse button.
#include <cstring>

#include "platform/platform.h"
#include "vuko/help_index.h"
#include "vuko/vuko.h"

namespace {

// The window covers columns 3 to 78, rows 3 to 23.
constexpr int win_left = 3, win_top = 3, win_right = 78, win_bottom = 23;
constexpr int win_cols = win_right - win_left + 1;  // 76
constexpr int win_rows = win_bottom - win_top + 1;  // 21
constexpr std::size_t window_bytes = win_cols * win_rows * 2;  // 3192
// The screen save covers rows 1 to 25 only, whatever the screen's height.
constexpr int saved_rows = 25;
constexpr std::size_t save_bytes = plat::screen_cols * saved_rows * 2;  // 4000

// Text runs from row 2, cell 2; the last cell it may use is the one left of
// the right frame on row 19, so the bottom frame is never written over.
constexpr int text_start = 2 * win_cols + 2;
constexpr int last_text_cell = 19 * win_cols + (win_cols - 2);

constexpr std::uint8_t corner_top_left = 218, corner_top_right = 191, corner_bottom_left = 192;
constexpr std::uint8_t corner_bottom_right = 217, line_horizontal = 196, line_vertical = 179;
constexpr std::uint8_t tee_right = 180, tee_left = 195;

void set_cell(std::uint8_t* window, int index, std::uint8_t ch, std::uint8_t attr) {
  window[2 * index] = ch;
  window[2 * index + 1] = attr;
}

void set_char(std::uint8_t* window, int row, int col, std::uint8_t ch) { window[2 * (row * win_cols + col)] = ch; }

void put_label(std::uint8_t* window, int row, int col, const char* label) {
  for (; *label; ++label) set_char(window, row, col++, static_cast<std::uint8_t>(*label));
}

// A horizontal frame row with a label between tees: ─┤ label ├─
void frame_row(std::uint8_t* window, int row, std::uint8_t left, std::uint8_t right, int tee, const char* label) {
  const int label_end = tee + 2 + static_cast<int>(std::strlen(label));  // the closing tee
  for (int col = 1; col < win_cols - 1; ++col) set_char(window, row, col, line_horizontal);
  set_char(window, row, 0, left);
  set_char(window, row, win_cols - 1, right);
  set_char(window, row, tee, tee_right);
  set_char(window, row, tee + 1, ' ');
  put_label(window, row, tee + 2, label);
  set_char(window, row, label_end, ' ');
  set_char(window, row, label_end + 1, tee_left);
}

void draw_frame(std::uint8_t* window) {
  const std::uint8_t attr = attr_frame();
  for (int i = 0; i < win_cols * win_rows; ++i) set_cell(window, i, ' ', attr);
  frame_row(window, 0, corner_top_left, corner_top_right, 30, "Online Help");
  for (int row = 1; row < win_rows - 1; ++row) {
    set_char(window, row, 0, line_vertical);
    set_char(window, row, win_cols - 1, line_vertical);
  }
  frame_row(window, win_rows - 1, corner_bottom_left, corner_bottom_right, 24, "Hit any key to continue");
}

// Lays the text into the window by its mark-up: \2 toggles inverse, \1
// bright, CR moves one cell on, LF to the third cell of the next row.
void render_text(std::uint8_t* window, const char* text) {
  const std::uint8_t inverse = static_cast<std::uint8_t>(color_inverse << 4 | color_back);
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
        set_cell(window, pos++, static_cast<std::uint8_t>(*p), inverse_on ? inverse : bright_on ? bright : normal);
        break;
    }
  }
}

// A host text is cut to the text buffer.
void copy_host_text(char* text) {
  std::strncpy(text, help_text, HELP_TEXT_BYTES - 1);
  text[HELP_TEXT_BYTES - 1] = '\0';
}

bool mouse_present() { return (vuko_mode & VUKO_MODE_MOUSE) != 0; }

bool button_released(int button) {
  int x = 0, y = 0;
  return plat::mouse_releases(button, &x, &y) > 0;
}

void wait_for_any_key() {
  for (;;) {
    if (vuko_key(1)) {
      vuko_key(0);
      return;
    }
    if (mouse_present() && (button_released(0) || button_released(1))) return;
    vuko_wait_ms(1);
  }
}

void restore_text_cursor() {
  switch (cursor_shape) {
    case CURSOR_BLOCK: plat::set_cursor_shape(plat::cursor_block); break;
    case CURSOR_NORMAL: plat::set_cursor_shape(plat::cursor_underline); break;
    default: plat::set_cursor_shape(plat::cursor_none); break;
  }
}

void show_help_window(std::uint8_t* saved, std::uint8_t* window) {
  vuko_mouse_hide();
  plat::get_text(1, 1, plat::screen_cols, saved_rows, saved);
  draw_frame(window);

  char text[HELP_TEXT_BYTES];
  if (help_text) copy_host_text(text); else help_text_from_files(text);
  render_text(window, text);

  plat::put_text(win_left, win_top, win_right, win_bottom, window);
  vuko_mouse_show();
  wait_for_any_key();
  vuko_mouse_hide();
  plat::put_text(1, 1, plat::screen_cols, saved_rows, saved);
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
  restore_text_cursor();
}
