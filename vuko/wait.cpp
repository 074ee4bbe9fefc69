// The idle wait: about ms milliseconds counted in timer ticks, giving the
// processor away on every pass, ended early by Ctrl-Break and by input: a key
// or a mouse report that arrives while the program idles is handled at once,
// not at the next tick.
#include <algorithm>

#include "platform/platform.h"
#include "vuko/vuko.h"

namespace {

// The wait ends once more than this many ticks have passed.
std::uint32_t tick_target(std::uint16_t ms) {
  const unsigned n = std::min<unsigned>(ms, 30000);
  return n > 10 ? (n - 10) / 55 : 0;
}

// Ctrl-Break is armed only for the duration of one wait.
struct break_guard {
  break_guard() { plat::break_arm(); }
  ~break_guard() { plat::break_disarm(); }
  break_guard(const break_guard&) = delete;
  break_guard& operator=(const break_guard&) = delete;
};

}  // namespace

std::uint16_t vuko_wait_ms(std::uint16_t ms) {
  break_guard guard;
  const std::uint32_t target = tick_target(ms);
  std::uint32_t elapsed = 0;
  std::uint32_t last = plat::ticks();
  const std::uint32_t arrivals = plat::input_arrivals();
  while (!plat::break_pressed()) {
    plat::yield();
    if (plat::input_arrivals() != arrivals) break;
    const std::uint32_t now = plat::ticks();
    if (now == last) continue;
    if (now < last) {  // the count went back (midnight): count nothing
      last = now;
      continue;
    }
    const std::uint32_t delta = now - last;
    last = now;
    if (delta >= 127) break;  // a jump of the clock ends the wait
    elapsed += delta;
    if (elapsed > target) break;
  }
  return 386;
}
