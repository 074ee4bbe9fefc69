// The library-wide display state that every dialogue shares.
#include "vuko/vuko.h"

// These globals have static storage, so each one starts at zero until a dialogue sets it.
std::int8_t body_bottom;
std::uint8_t color_back;
std::uint8_t color_high;
std::uint8_t color_low;
std::uint8_t color_inverse;
std::uint8_t backdrop[BACKDROP_CELLS * 2];
saved_window saved_windows[SAVED_WINDOW_SLOTS];
std::uint8_t save_level;
std::uint8_t save_depth;
std::uint8_t show_free_memory;
const char* help_text;
const char* help_key_file;
std::uint16_t help_key_line;
char help_index_path[256];
char help_data_path[256];
std::uint16_t vuko_mode;
std::uint8_t input_changed;
std::uint8_t input_edited;
const std::uint16_t max_options = 500;
const std::uint16_t mouse_cursor_xor = 0x28;
std::int16_t cursor_shape;
std::uint8_t idle_release_bits;
std::time_t last_clock_time;
// 25 bytes: the 24-character clock text that vuko_time_text writes for a four-digit year, plus its
// terminator.
char time_text[25];
std::uint8_t popup_saved[156];
