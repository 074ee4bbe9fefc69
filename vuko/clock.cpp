// The clock on the title line, rewritten once a minute.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "vuko/vuko.h"

namespace {
constexpr const char* weekday_names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace

// Formats *t in local time with a 12-hour clock and returns the shared time_text buffer, so each
// call overwrites the text from the call before.
char* vuko_time_text(const std::time_t* t) {
  std::tm fields{};
  localtime_r(t, &fields);
  // tm_hour 0 shows as 12 am, 12 as 12 pm, 13 as 1 pm.
  const int hour12 = fields.tm_hour % 12 == 0 ? 12 : fields.tm_hour % 12;
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %02d %4d %02d:%02d %s", weekday_names[fields.tm_wday],
                month_names[fields.tm_mon], fields.tm_mday, fields.tm_year + 1900, hour12, fields.tm_min,
                fields.tm_hour < 12 ? "am" : "pm");
  // 24 characters for any four-digit year; never more than the buffer.
  const std::size_t length = std::min(std::strlen(text), sizeof time_text - 1);
  std::memcpy(time_text, text, length);
  time_text[length] = '\0';
  return time_text;
}

// Draws only when at least 60 seconds have passed since last_clock_time; because that global
// starts at zero, the first call always draws.
void vuko_clock() {
  const std::time_t now = plat::now();
  if (difftime(now, last_clock_time) < 60.0) return;
  plat::goto_xy(55, 1);
  plat::set_attr(attr_title());
  plat::put_str(vuko_time_text(&now));
  // Stamped with the draw time, so the next redraw comes one minute after this one, not on a
  // minute boundary.
  last_clock_time = now;
}
