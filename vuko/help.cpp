// The help window: the help text of the current dialogue in a framed window
// with inverse and bright highlighting, until any key or mouse button.
#include <algorithm>
#include <cstring>
#include <vector>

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

// The text is laid out on a page as wide as the window and taller: window
// rows 1 to 19 show 19 of its rows, the first ones when the window opens,
// others as the mouse wheel scrolls. Text runs from page row 1 (window row
// 2), cell 2; the last cell it may use is the one left of the right frame
// on the page's last row.
constexpr int shown_rows = win_rows - 2;  // 19
constexpr int page_rows = 200;
constexpr int text_start = 1 * win_cols + 2;
constexpr int last_text_cell = page_rows * win_cols - 2;

struct help_page {
  std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(static_cast<std::size_t>(page_rows) * win_cols * 2);
  int used_rows = shown_rows;  // rows up to the last one text reached
};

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

// Lays the text onto the page by its mark-up: \2 toggles inverse, \1
// bright, CR moves one cell on, LF to the third cell of the next row. Each
// page row starts as a row inside the frame, so a line longer than the row
// runs over the right frame into the next row as it always has.
void render_text(help_page& page, const char* text) {
  const cell_view rows{page.cells.data(), win_cols, page_rows};
  for (int row = 0; row < page_rows; ++row) {
    rows.fill(row, 0, win_cols - 1, ' ', attr_frame());
    rows.put(0, row, glyph::single_vertical, attr_frame());
    rows.put(win_cols - 1, row, glyph::single_vertical, attr_frame());
  }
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
        if (pos > last_text_cell) return;  // the rest would not fit the page
        page.used_rows = std::max(page.used_rows, pos / win_cols + 1);
        put_cell(page.cells.data(), pos++, static_cast<std::uint8_t>(*p),
                 inverse_on ? inverse : bright_on ? bright : normal);
        break;
    }
  }
}

// A host text is cut to the text buffer.
void copy_host_text(char* text) {
  std::strncpy(text, help_text, HELP_TEXT_BYTES - 1);
  text[HELP_TEXT_BYTES - 1] = '\0';
}

// Page rows from `first` into window rows 1 to 19.
void show_page_rows(std::uint8_t* window, const help_page& page, int first) {
  const std::size_t row_bytes = win_cols * 2;
  std::copy_n(page.cells.data() + static_cast<std::size_t>(first) * row_bytes, shown_rows * row_bytes,
              window + row_bytes);
}

// Any key or button closes the window; the wheel scrolls the text a row a
// notch, when it is longer than the window.
void wait_for_any_key(std::uint8_t* window, const help_page& page) {
  const int last_first_row = page.used_rows - shown_rows;
  int first = 0;
  for (;;) {
    if (vuko_key(1)) {
      vuko_key(0);
      return;
    }
    if (mouse_present() && (mouse_released(0) || mouse_released(1))) return;
    if (mouse_present()) {
      const int scrolled = std::clamp(first + plat::mouse_wheel(), 0, last_first_row);
      if (scrolled != first) {
        first = scrolled;
        show_page_rows(window, page, first);
        vuko_mouse_hide();
        plat::put_text(win_left, win_top + 1, win_right, win_top + shown_rows, window + win_cols * 2);
        vuko_mouse_show();
      }
    }
    vuko_wait_ms(1);
  }
}

void show_help_window(std::uint8_t* saved, std::uint8_t* window) {
  vuko_mouse_hide();
  plat::get_text(1, 1, plat::screen_cols, saved_rows(), saved);
  draw_help_frame(cell_view{window, win_cols, win_rows});

  char text[HELP_TEXT_BYTES];
  if (help_text) copy_host_text(text); else help_text_from_files(text);
  help_page page;
  render_text(page, text);
  show_page_rows(window, page, 0);

  plat::put_text(win_left, win_top, win_right, win_bottom, window);
  if (mouse_present()) plat::mouse_wheel();  // notches turned before it opened are not its own
  // The hidden cursor waits on the top text row, for a screen reader; the
  // dialogue under the window gets it back where it was.
  const int cursor_x = plat::where_x(), cursor_y = plat::where_y();
  plat::goto_xy(win_left + 2, win_top + 2);
  vuko_mouse_show();
  wait_for_any_key(window, page);
  vuko_mouse_hide();
  plat::put_text(1, 1, plat::screen_cols, saved_rows(), saved);
  plat::goto_xy(cursor_x, cursor_y);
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
