// Taking over the screen, giving it back, and the title line with the
// backdrop below it.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "vuko/draw.h"
#include "vuko/list_internal.h"
#include "vuko/vuko.h"

namespace {

struct colour_scheme {
  std::uint8_t back, high, low, inverse;
};
constexpr colour_scheme mono_scheme{0, 15, 7, 7};
constexpr colour_scheme colour_scheme_pc{1, 14, 15, 3};

void detect_mouse() {
  if (plat::mouse_reset() != 0xFFFF) return;
  vuko_mode |= VUKO_MODE_MOUSE;
  plat::mouse_enable();
  // Software text cursor: the cell keeps its character, its attribute
  // becomes (attribute AND 0x77) XOR 0x28.
  plat::mouse_text_cursor(0, 0x77FF, static_cast<std::uint16_t>(mouse_cursor_xor << 8));
  plat::mouse_double_speed(0x20);
  plat::mouse_show();
}

void choose_colours(int video_mode) {
  const bool mono = video_mode == plat::video_mono || video_mode == plat::video_bw80;
  const colour_scheme& s = mono ? mono_scheme : colour_scheme_pc;
  color_back = s.back;
  color_high = s.high;
  color_low = s.low;
  color_inverse = s.inverse;
}

void fill_backdrop() {
  const std::uint8_t attr = attr_backdrop();
  for (int i = 0; i < BACKDROP_CELLS; ++i) put_cell(backdrop, i, glyph::light_shade, attr);
}

}  // namespace

namespace {
int laid_out_rows = 0;    // the screen's rows that body_bottom was set for
std::string title_shown;  // the title row's text, for a new layout
}  // namespace

void vuko_init() {
  // The clock shows the PC's local time as it is, with no zone applied.
  setenv("TZ", "UCT0", 1);
  tzset();

  const int rows = plat::screen_rows();
  const int video_mode = plat::video_mode();
  body_bottom = static_cast<std::int8_t>(rows > 50 ? 49 : rows - 1);
  laid_out_rows = rows;
  plat::clear_screen();
  if (rows > 50) {
    plat::put_str("\aVUKO: Can't operate in video modes beyond 80x50\r\n");
    plat::exit_program(1);
  }
  detect_mouse();
  cursor_shape = CURSOR_NONE;
  plat::set_cursor_shape(plat::cursor_none);
  choose_colours(video_mode);
  fill_backdrop();
}

void vuko_bail() {
  vuko_mouse_hide();
  plat::set_cursor_shape(plat::cursor_underline);
  plat::set_attr(7);
  plat::clear_screen();
  plat::release_screen();
}

void vuko_title(const char* text) {
  title_shown = text;
  plat::set_attr(attr_title());
  plat::goto_xy(1, 1);
  plat::clear_eol();
  plat::goto_xy(3, 1);
  plat::put_str(text);
  if (body_bottom >= 2) plat::put_text(1, 2, 80, body_bottom, backdrop);
  plat::goto_xy(1, body_bottom + 1);
  plat::clear_eol();
}

bool vuko_follow_screen() {
  const int rows = plat::screen_rows();
  if (laid_out_rows == 0 || rows == laid_out_rows || rows > 50) return false;
  laid_out_rows = rows;
  body_bottom = static_cast<std::int8_t>(rows - 1);
  vuko_mouse_hide();
  vuko_title(title_shown.c_str());
  last_clock_time = 0;  // the title row was cleared: the clock comes back at once, not in a minute
  vuko_clock();
  list_retake_saved_windows();
  vuko_mouse_show();
  return true;
}
