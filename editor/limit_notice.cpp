// The notice that a table has gone past the tosser's limit.
#include "editor/limit_notice.h"

#include <array>
#include <string>

#include "vuko/vuko.h"

namespace {

std::array<bool, 4> shown{};

}  // namespace

void notice_past_limit(tosser_table which, std::size_t count) {
  bool& once = shown[static_cast<std::size_t>(which)];
  if (once || count <= tosser_most(which)) return;
  once = true;
  vuko_msg(past_limit_notice(which).c_str());
}

void forget_limit_notices() { shown.fill(false); }
