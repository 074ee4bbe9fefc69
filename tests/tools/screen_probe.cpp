// A small full-screen program on the terminal back end, for the
// pseudo-terminal tests and the byte benchmark. It draws a screen like the
// editor's, then logs every key (as its BIOS code) and every mouse release
// to the file named by its argument.
//   r  flips the attribute of row 5 (a one-row change)
//   f  ends as a fatal condition does: message on the cleared screen, status 1
//   q  gives the screen back and ends with status 0
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "platform/platform.h"

namespace {

FILE* log_file = nullptr;

void log_line(const char* format, int a, int b = 0, int c = 0, int d = 0) {
  if (!log_file) return;
  std::fprintf(log_file, format, a, b, c, d);
  std::fflush(log_file);
}

void fill_row(int row, std::uint8_t ch, std::uint8_t attr) {
  std::uint8_t cells[160];
  for (int i = 0; i < 80; ++i) {
    cells[2 * i] = ch;
    cells[2 * i + 1] = attr;
  }
  plat::put_text(1, row, 80, row, cells);
}

void write_at(int col, int row, std::uint8_t attr, const char* text) {
  plat::goto_xy(col, row);
  plat::set_attr(attr);
  plat::put_str(text);
}

void draw_screen() {
  const int rows = plat::screen_rows();
  plat::set_attr(0x31);
  plat::clear_screen();
  write_at(3, 1, 0x31, "kelpset screen probe");
  for (int row = 2; row < rows; ++row) fill_row(row, 176, 0x13);
  write_at(20, 8, 0x1E, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  write_at(20, 9, 0x1E, "\xBA");
  write_at(21, 9, 0x1F, " Probe window   ");
  write_at(37, 9, 0x1E, "\xBA");
  write_at(20, 10, 0x1E, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  write_at(4, rows, 0x31, "F1 ");
  write_at(7, rows, 0x30, "Help  ");
  write_at(13, rows, 0x31, "ESC ");
  write_at(17, rows, 0x30, "Exit");
  plat::clear_eol();
  plat::set_cursor_shape(plat::cursor_none);
}

[[noreturn]] void end_fatally() {
  plat::set_attr(7);
  plat::clear_screen();
  plat::put_str("\aVUKO: Can't operate in video modes beyond 80x50\r\n");
  plat::exit_program(1);
}

[[noreturn]] void end_normally() {
  plat::set_attr(7);
  plat::clear_screen();
  plat::release_screen();
  plat::exit_program(0);
}

void handle_key(std::uint16_t code, bool& row_flipped) {
  log_line("key %04X\n", code);
  switch (code & 0xFF) {
    case 'r':
      row_flipped = !row_flipped;
      for (int col = 1; col <= 80; ++col) {
        std::uint8_t cell[2];
        plat::get_text(col, 5, col, 5, cell);
        cell[1] = row_flipped ? 0x30 : 0x13;
        plat::put_text(col, 5, col, 5, cell);
      }
      break;
    case 'f': end_fatally();
    case 'q': end_normally();
    default: break;
  }
}

void log_releases() {
  for (int button = 0; button < 2; ++button) {
    int x = 0, y = 0;
    const int count = plat::mouse_releases(button, &x, &y);
    if (count > 0) log_line("release %d %d %d %d\n", button, count, x, y);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) log_file = std::fopen(argv[1], "w");
  log_line("pid %d\n", static_cast<int>(getpid()));
  const bool mouse = plat::mouse_reset() == 0xFFFF;
  if (mouse) plat::mouse_show();
  log_line("rows %d mode %d mouse %d\n", plat::screen_rows(), plat::video_mode(), mouse ? 1 : 0);
  // As the library does: its clock then applies no zone offset, while the
  // platform's time stays the sysop's wall clock.
  setenv("TZ", "UCT0", 1);
  tzset();
  log_line("local offset %d\n", static_cast<int>(plat::now() - std::time(nullptr)));
  draw_screen();
  bool row_flipped = false;
  for (;;) {
    while (plat::key_waiting()) handle_key(plat::read_key(), row_flipped);
    log_releases();
    plat::yield();
  }
}
