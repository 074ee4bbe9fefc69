// The idle wait, the title-line clock, the time text and the popup notice.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/headless.h"
#include "platform/platform.h"
#include "vuko/vuko.h"

namespace {

constexpr std::time_t new_year_1995 = 788918400;  // Sun Jan 01 1995 00:00

std::uint32_t ticks_waited(plat::headless& h, std::uint16_t ms) {
  const std::uint32_t before = h.tick_count();
  vuko_wait_ms(ms);
  return h.tick_count() - before;
}

TEST(IdleWait, WaitsTheTargetPlusOneTickChanges) {
  plat::headless h(25);
  vuko_init();
  const struct {
    std::uint16_t ms;
    std::uint32_t ticks;
  } cases[] = {{0, 1}, {1, 1}, {10, 1}, {65, 2}, {1000, 19}, {30000, 546}, {65535, 546}};
  for (const auto& c : cases) EXPECT_EQ(ticks_waited(h, c.ms), c.ticks) << c.ms << " ms";
  EXPECT_EQ(vuko_wait_ms(0), 386);
}

// A key that comes while the program idles is handled at once, not at the
// end of the wait.
TEST(IdleWait, AKeyThatArrivesEndsTheWait) {
  plat::headless h(25);
  vuko_init();
  h.key_while_idle(plat::key::down);
  EXPECT_EQ(ticks_waited(h, 30000), 1u);
  EXPECT_TRUE(plat::key_waiting());
  EXPECT_EQ(plat::read_key(), plat::key::down);
  EXPECT_EQ(ticks_waited(h, 65), 2u);  // nothing came: the whole wait
}

TEST(IdleWait, CtrlBreakEndsTheWait) {
  plat::headless h(25);
  vuko_init();
  h.ctrl_break();
  EXPECT_EQ(ticks_waited(h, 30000), 1u);
  // SIGINT belongs to the wait only while it runs.
  struct sigaction current {};
  sigaction(SIGINT, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

TEST(IdleWait, AClockJumpEndsTheWaitAndAResetCountsNothing) {
  plat::headless h(25);
  vuko_init();
  h.tick_jump(200);
  EXPECT_EQ(ticks_waited(h, 30000), 201u);  // ends on the jump, not after 546 ticks
  // Midnight: the count drops to 0; that pass counts nothing, the wait goes on.
  h.tick_jump(-static_cast<long>(h.tick_count()) - 1);
  vuko_wait_ms(65);
  EXPECT_EQ(h.tick_count(), 2u);
}

TEST(TimeText, FormatsTwelveHourClock) {
  setenv("TZ", "UCT0", 1);
  tzset();
  const struct {
    std::time_t t;
    const char* text;
  } cases[] = {
      {new_year_1995, "Sun Jan 01 1995 12:00 am"},
      {new_year_1995 + 5 * 60, "Sun Jan 01 1995 12:05 am"},
      {new_year_1995 + 12 * 3600 + 30 * 60, "Sun Jan 01 1995 12:30 pm"},
      {new_year_1995 + 23 * 3600 + 59 * 60, "Sun Jan 01 1995 11:59 pm"},
      {new_year_1995 + 40 * 86400 + 13 * 3600, "Fri Feb 10 1995 01:00 pm"},
  };
  for (const auto& c : cases) EXPECT_STREQ(vuko_time_text(&c.t), c.text) << "time " << c.t;
}

TEST(Clock, WritesAtOnceThenOncePerMinute) {
  plat::headless h(25);
  vuko_init();
  vuko_title("T");
  last_clock_time = 0;
  h.set_time(new_year_1995);
  vuko_clock();
  EXPECT_EQ(h.text(55, 1, 24), "Sun Jan 01 1995 12:00 am");
  EXPECT_EQ(h.attr(55, 1), 0x31);
  h.set_time(new_year_1995 + 59);
  vuko_clock();
  EXPECT_EQ(h.text(55, 1, 24), "Sun Jan 01 1995 12:00 am");
  h.set_time(new_year_1995 + 61);
  vuko_clock();
  EXPECT_EQ(h.text(55, 1, 24), "Sun Jan 01 1995 12:01 am");
}

// A new screen size draws the title row again; the clock is on it at once.
TEST(Clock, ComesBackAtOnceWhenTheScreenChangesSize) {
  plat::headless h(25);
  vuko_init();
  vuko_title("T");
  last_clock_time = 0;
  h.set_time(new_year_1995);
  vuko_clock();
  for (const int rows : {24, 25}) {
    SCOPED_TRACE(rows);
    h.set_time(new_year_1995 + 10);  // inside the minute the clock was written in
    h.set_rows(rows);
    EXPECT_TRUE(vuko_follow_screen());
    EXPECT_EQ(h.text(3, 1, 1), "T");
    EXPECT_EQ(h.text(55, 1, 24), "Sun Jan 01 1995 12:00 am");
  }
}

TEST(Popup, CentresTheBlinkingTextAndPutsTheScreenBack) {
  plat::headless h(25);
  vuko_init();
  vuko_title("T");
  const struct {
    const char* text;
    int first_col;
  } cases[] = {{"0123456789", 36}, {"ABCDEFGHIJKLMNOPQRSTUVW", 30}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "popup text \"" << c.text << "\"");
    vuko_popup(c.text);
    EXPECT_EQ(h.ch(28, 12), 218);
    EXPECT_EQ(h.ch(53, 14), 217);
    EXPECT_EQ(h.attr(28, 12), 0x1E);
    const int length = static_cast<int>(std::string(c.text).size());
    if (length) {
      EXPECT_EQ(h.text(c.first_col, 13, length), c.text);
      EXPECT_EQ(h.attr(c.first_col, 13), 0x9E);
      EXPECT_EQ(h.ch(c.first_col - 1, 13), c.first_col - 1 == 28 ? 179 : ' ');
    } else {
      EXPECT_EQ(h.text(29, 13, 24), std::string(24, ' '));
    }
    vuko_popup(nullptr);
    EXPECT_EQ(h.ch(28, 12), 176);
    EXPECT_EQ(h.attr(40, 13), 0x13);
  }
}

}  // namespace
