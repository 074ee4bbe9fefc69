// The tick count and the wall clock of the terminal back end.
#include "platform/clock.h"

#include <chrono>
#include <cstdlib>
#include <string>

namespace plat {

namespace {

const auto start = std::chrono::steady_clock::now();

// The library later sets TZ=UCT0 so that its clock applies no offset; the
// wall clock must still be the sysop's, so the zone in force when the
// program started is kept from before anything could change it.
struct original_zone {
  bool was_set = false;
  std::string value;
};

original_zone capture_zone() {
  original_zone z;
  if (const char* tz = std::getenv("TZ")) {
    z.was_set = true;
    z.value = tz;
  }
  return z;
}

const original_zone start_zone = capture_zone();

// Seconds east of UTC in the starting zone at time t.
long start_zone_offset(std::time_t t) {
  const char* current = std::getenv("TZ");
  const bool current_set = current != nullptr;
  const std::string current_value = current_set ? current : "";
  if (start_zone.was_set) setenv("TZ", start_zone.value.c_str(), 1); else unsetenv("TZ");
  tzset();
  std::tm local{};
  localtime_r(&t, &local);
  if (current_set) setenv("TZ", current_value.c_str(), 1); else unsetenv("TZ");
  tzset();
  return local.tm_gmtoff;
}

}  // namespace

std::uint32_t ticks_since_start() {
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const long long us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  return static_cast<std::uint32_t>(static_cast<long double>(us) * 18.2065L / 1e6L);
}

// The zone offset is looked up again at each new minute, which follows a
// change to or from summer time without reading the zone file every tick.
std::time_t local_wall_clock() {
  static std::time_t offset_valid_until = 0;
  static long zone_offset = 0;
  const std::time_t t = std::time(nullptr);
  if (t >= offset_valid_until) {
    zone_offset = start_zone_offset(t);
    offset_valid_until = t - t % 60 + 60;
  }
  return t + zone_offset;
}

}  // namespace plat
