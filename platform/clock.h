// The terminal's clocks: an 18.2 Hz tick counted from the start, and the
// sysop's wall clock as a PC's clock would give it.
#pragma once

#include <cstdint>
#include <ctime>

namespace plat {

std::uint32_t ticks_since_start();
// Seconds since 1970 of the local time in the zone the program started in,
// whatever TZ holds by now.
std::time_t local_wall_clock();

}  // namespace plat
