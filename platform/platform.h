// The PC services the dialogue library and the configuration module stand on:
// an 80-column text screen of cells, a BIOS-style keyboard, a mouse driver,
// an 18.2 Hz timer tick, the wall clock and files opened with sharing modes.
//
// Everything here is reached through free functions; a back end (the real
// terminal or the headless screen used by tests) supplies the devices.
// Screen coordinates are 1-based: column 1..80, row 1..screen_rows().
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <sys/types.h>
#include <vector>

namespace plat {

constexpr int screen_cols = 80;
constexpr int max_screen_rows = 255;  // the refusal of tall screens is the library's business

// ---- Text screen -------------------------------------------------------

// Video modes as a PC reports them.
constexpr int video_bw80 = 2;        // 80-column black and white
constexpr int video_colour80 = 3;    // 80-column colour
constexpr int video_mono = 7;        // monochrome adapter

enum cursor_kind { cursor_none = 0, cursor_block = 1, cursor_underline = 2 };

int screen_rows();
int video_mode();

void clear_screen();                  // every cell blank in the current attribute, cursor to 1,1
void set_attr(std::uint8_t attr);
std::uint8_t current_attr();
void goto_xy(int col, int row);
int where_x();
int where_y();
// Text-window output at the cursor: 7 rings the bell, CR goes to column 1,
// LF to the next row (scrolling the screen up at the bottom), 8 moves left;
// any other byte is stored in the current attribute and the cursor advances,
// wrapping at column 80.
void put_char(char c);
void put_str(const char* text);
void clear_eol();
// Cell buffers hold character and attribute bytes, row by row.
void get_text(int left, int top, int right, int bottom, std::uint8_t* cells);
void put_text(int left, int top, int right, int bottom, const std::uint8_t* cells);
void set_cursor_shape(int shape);     // cursor_kind
void bell();

// ---- Keyboard ----------------------------------------------------------

// Keys are 16-bit BIOS codes: scan code high, character low (0 for
// function, cursor and editing keys).
namespace key {
constexpr std::uint16_t up = 0x4800, down = 0x5000, left = 0x4B00, right = 0x4D00;
constexpr std::uint16_t home = 0x4700, end = 0x4F00, pgup = 0x4900, pgdn = 0x5100;
constexpr std::uint16_t ins = 0x5200, del = 0x5300;
constexpr std::uint16_t f1 = 0x3B00, f2 = 0x3C00, f3 = 0x3D00, f4 = 0x3E00, f5 = 0x3F00;
constexpr std::uint16_t f6 = 0x4000, f7 = 0x4100, f8 = 0x4200, f9 = 0x4300, f10 = 0x4400;
constexpr std::uint16_t enter = 0x1C0D, esc = 0x011B, backspace = 0x0E08, tab = 0x0F09;
constexpr std::uint16_t ctrl_a = 0x1E01, ctrl_c = 0x2E03, ctrl_x = 0x2D18, ctrl_y = 0x1519;
// The code a PC keyboard gives for a printable character or a control
// character (1..26), with the scan code of its key.
std::uint16_t of_char(unsigned char c);
}  // namespace key

bool key_waiting();                   // never removes the key
std::uint16_t read_key();             // waits for a key and removes it

// ---- Mouse driver ------------------------------------------------------

// Positions are in driver units: 8 per cell, counted from 0.
struct mouse_status {
  int buttons;  // bit 0 left, bit 1 right
  int x;
  int y;
};
std::uint16_t mouse_reset();          // function 0: 0xFFFF when a mouse is present
void mouse_show();                    // function 1: hide counter up towards 0
void mouse_hide();                    // function 2
mouse_status mouse_state();           // function 3
// Function 6: releases of a button (0 left, 1 right) since the last call,
// with the position of the last one.
int mouse_releases(int button, int* x, int* y);
void mouse_text_cursor(int type, std::uint16_t screen_mask, std::uint16_t cursor_mask);  // 0x0A
// The wheel, as wheel mouse drivers count it: notches turned since the last
// call, positive towards the user (down), negative away (up).
int mouse_wheel();
void mouse_double_speed(int mickeys_per_second);  // 0x13
void mouse_enable();                  // 0x20

// ---- Timer and idling -------------------------------------------------

std::uint32_t ticks();                // about 18.2 per second
// Give the processor away until the next tick or until input arrives;
// pending output is shown first.
void yield();
// How many keys and mouse reports have arrived since the program started:
// a wait that sees the count change knows input is queued.
std::uint32_t input_arrivals();
// Ctrl-Break of an idle wait: while armed, SIGINT sets the flag instead of
// ending the program.
void break_arm();
bool break_pressed();
void break_disarm();

// ---- Time --------------------------------------------------------------

// The sysop's local wall clock expressed as seconds since 1970, as a PC's
// clock would give it.
std::time_t now();

// ---- Files -------------------------------------------------------------

enum share_mode { share_deny_none, share_deny_write, share_exclusive };
// Opens with the flags of open(2) and a sharing mode; a sharing conflict
// fails with errno EACCES. Only regular files open: a directory fails with
// EISDIR, a FIFO, socket or device with EINVAL, without waiting. The path is
// taken exactly as given: a DOS-style path is found once with look_up_path,
// so every later open names the same file.
int open_shared(const char* path, int flags, share_mode share, mode_t perm = 0666);

// A DOS-style path found on the disk. '\\' and '/' separate directories; a
// component that exists as written is that name; only one that does not is
// matched without regard to case. Where that finds several names, the one
// written exactly so wins (it may exist yet not be visible to lstat), else
// nothing is guessed: candidates holds each name found (the path up to that
// component), and path keeps the rest as written.
struct path_lookup {
  std::string path;
  std::vector<std::string> candidates;  // empty unless a component fits several names
};
path_lookup look_up_path(const char* path);
// look_up_path's path alone.
std::string resolve_path(const char* path);

// ---- Process -----------------------------------------------------------

// Ends the program. The terminal is always given back its modes; the screen
// content stays when the library did not release it.
[[noreturn]] void exit_program(int status);
// The library gives the screen back (vuko_bail): the back end may leave the
// alternate screen and restore the terminal.
void release_screen();

}  // namespace plat
