// Terminal input bytes and the keys, mouse events and control actions they
// give: one table of byte sequences as terminals send them.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace plat {

// Readable in a failure message: escapes and other control bytes as \xNN.
void PrintTo(const input_event& e, std::ostream* os) {
  char text[64];
  switch (e.what) {
    case input_event::key: std::snprintf(text, sizeof text, "key %04X", e.code); break;
    case input_event::mouse:
      std::snprintf(text, sizeof text, "button %d %s at %d,%d", e.button, e.down ? "down" : "up", e.col, e.row);
      break;
    case input_event::motion: std::snprintf(text, sizeof text, "motion to %d,%d", e.col, e.row); break;
    case input_event::wheel: std::snprintf(text, sizeof text, "wheel %s at %d,%d", e.down ? "down" : "up", e.col, e.row); break;
    case input_event::suspend: std::snprintf(text, sizeof text, "suspend"); break;
    case input_event::repaint: std::snprintf(text, sizeof text, "repaint"); break;
  }
  *os << text;
}

namespace {

std::string shown(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char hex[8];
    if (c < 0x20 || c >= 0x7F) {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

input_event key(std::uint16_t code) {
  input_event e;
  e.code = code;
  return e;
}

input_event button(int b, bool down, int col, int row) {
  input_event e;
  e.what = input_event::mouse;
  e.button = b;
  e.down = down;
  e.col = col;
  e.row = row;
  return e;
}

input_event moved(int col, int row) {
  input_event e;
  e.what = input_event::motion;
  e.col = col;
  e.row = row;
  return e;
}

input_event wheel(bool down, int col, int row) {
  input_event e;
  e.what = input_event::wheel;
  e.down = down;
  e.col = col;
  e.row = row;
  return e;
}

input_event action(input_event::kind what) {
  input_event e;
  e.what = what;
  return e;
}

struct decode_case {
  std::string bytes;
  std::vector<input_event> events;
};

// Every sequence read whole (the read ends after it; complete or not makes no
// difference to a finished sequence).
const decode_case whole_reads[] = {
    // Characters and control keys with their PC scan codes.
    {"a", {key(0x1E61)}},
    {"A", {key(0x1E41)}},
    {"1", {key(0x0231)}},
    {" ", {key(0x3920)}},
    {"\r", {key(0x1C0D)}},
    {"\n", {key(0x1C0D)}},
    {"\t", {key(0x0F09)}},
    {"\x7F", {key(0x0E08)}},
    {"\x08", {key(0x0E08)}},
    {"\x03", {key(0x2E03)}},
    {"\x18", {key(0x2D18)}},
    {"\x19", {key(0x1519)}},
    {"\x01", {key(0x1E01)}},
    {"\xC3\xA9", {key(0x0082)}},      // é is byte 130 of code page 437
    {"\xE2\x96\x91", {key(0x00B0)}},  // ░ is 176
    {"\xE2\x82\xAC", {}},             // € has no byte there
    {"\xFF", {}},                     // not UTF-8
    // Ctrl-Z and Ctrl-L are the back end's own.
    {"\x1A", {action(input_event::suspend)}},
    {"\x0C", {action(input_event::repaint)}},
    // Cursor and editing keys, normal and application cursor mode.
    {"\033[A", {key(0x4800)}},
    {"\033OA", {key(0x4800)}},
    {"\033[B", {key(0x5000)}},
    {"\033OB", {key(0x5000)}},
    {"\033[C", {key(0x4D00)}},
    {"\033[D", {key(0x4B00)}},
    {"\033[H", {key(0x4700)}},
    {"\033OH", {key(0x4700)}},
    {"\033[F", {key(0x4F00)}},
    {"\033OF", {key(0x4F00)}},
    {"\033[1~", {key(0x4700)}},
    {"\033[7~", {key(0x4700)}},
    {"\033[4~", {key(0x4F00)}},
    {"\033[8~", {key(0x4F00)}},
    {"\033[2~", {key(0x5200)}},
    {"\033[3~", {key(0x5300)}},
    {"\033[5~", {key(0x4900)}},
    {"\033[6~", {key(0x5100)}},
    {"\033[Z", {key(0x0F00)}},
    {"\033OM", {key(0x1C0D)}},
    {"\033Op", {key(0x0B30)}},  // keypad 0 in application mode
    // Function keys of every family.
    {"\033OP", {key(0x3B00)}},
    {"\033OS", {key(0x3E00)}},
    {"\033[11~", {key(0x3B00)}},
    {"\033[15~", {key(0x3F00)}},
    {"\033[17~", {key(0x4000)}},
    {"\033[21~", {key(0x4400)}},
    {"\033[23~", {key(0x8500)}},
    {"\033[24~", {key(0x8600)}},
    {"\033[[A", {key(0x3B00)}},
    {"\033[[E", {key(0x3F00)}},
    // The xterm modifier parameter: Shift, Alt, Ctrl as a PC keyboard gives them.
    {"\033[1;2A", {key(0x4800)}},
    {"\033[1;3A", {key(0x9800)}},
    {"\033[1;5A", {key(0x8D00)}},
    {"\033[1;5D", {key(0x7300)}},
    {"\033[3;5~", {key(0x9300)}},
    {"\033[1;2P", {key(0x5400)}},
    {"\033[15;3~", {key(0x6C00)}},
    // Alt keys: ESC and a character in one read, character 0 and the Alt scan code.
    {"\033n", {key(0x3100)}},
    {"\033N", {key(0x3100)}},
    {"\033x", {key(0x2D00)}},
    {"\0331", {key(0x7800)}},
    {"\0330", {key(0x8100)}},
    {"\033=", {key(0x8300)}},
    // ESC and a key that is not printable: Esc typed just before it.
    {"\033\x7F", {key(0x011B), key(0x0E08)}},
    {"\033\x08", {key(0x011B), key(0x0E08)}},
    {"\033\r", {key(0x011B), key(0x1C0D)}},
    {"\033\t", {key(0x011B), key(0x0F09)}},
    {"\033\x1A", {key(0x011B), action(input_event::suspend)}},
    {"\033\xC3\xA9", {}},  // Alt with a character the PC has no Alt key for
    // Two Escs, an Esc before a key, keys in one read.
    {"\033\033[A", {key(0x011B), key(0x4800)}},
    {"ab\033[Bc", {key(0x1E61), key(0x3062), key(0x5000), key(0x2E63)}},
    // Terminal replies and unknown sequences are dropped whole.
    {"\033[?1;2c", {}},
    {"\033[1;5R", {key(0x6000)}},
    {"\033[I", {}},
    {"\033[99~", {}},
    // Mouse, SGR encoding: presses, releases, moves with a button held; the
    // middle button is not a PC mouse's; the wheel a notch a report, up and
    // down only.
    {"\033[<0;10;5M", {button(0, true, 10, 5)}},
    {"\033[<0;10;5m", {button(0, false, 10, 5)}},
    {"\033[<2;80;25M", {button(1, true, 80, 25)}},
    {"\033[<2;80;25m", {button(1, false, 80, 25)}},
    {"\033[<32;11;6M", {moved(11, 6)}},
    {"\033[<1;3;3M", {}},
    {"\033[<64;3;3M", {wheel(false, 3, 3)}},
    {"\033[<65;3;4M", {wheel(true, 3, 4)}},
    {"\033[<65;3;4m", {}},
    {"\033[<66;3;4M", {}},
    {"\033[<69;3;4M", {wheel(true, 3, 4)}},  // with Shift
    // Mouse, the old encoding: values + 32; a release does not say which button.
    {"\033[M *%", {button(0, true, 10, 5)}},
    {"\033[M\"*%", {button(1, true, 10, 5)}},
    {"\033[M#*%", {button(-1, false, 10, 5)}},
    {"\033[M@+%", {moved(11, 5)}},
    {"\033[Ma*%", {wheel(true, 10, 5)}},
};

TEST(KeyDecoder, SequencesReadWholeGiveTheirKeys) {
  for (const decode_case& c : whole_reads) {
    SCOPED_TRACE("bytes " + shown(c.bytes));
    for (bool complete : {false, true}) {
      const decoded_input d = decode_input(c.bytes, complete);
      EXPECT_EQ(d.events, c.events) << (complete ? "complete" : "more may come");
      EXPECT_EQ(d.used, c.bytes.size());
    }
  }
}

// A read that ends inside a sequence keeps its start for the next read; once
// the escape delay has passed (complete) a lone ESC is Esc, ESC and one
// character an Alt key, and a longer unfinished sequence is dropped.
TEST(KeyDecoder, AReadEndingInsideASequenceWaitsForTheRest) {
  struct split_case {
    std::string bytes;
    std::size_t used_while_waiting;
    std::vector<input_event> events_while_waiting;
    std::vector<input_event> events_complete;
  };
  const split_case cases[] = {
      {"\033", 0, {}, {key(0x011B)}},
      {"a\033", 1, {key(0x1E61)}, {key(0x1E61), key(0x011B)}},
      {"\033\033", 1, {key(0x011B)}, {key(0x011B), key(0x011B)}},
      {"\033[", 0, {}, {key(0x1A00)}},
      {"\033O", 0, {}, {key(0x1800)}},
      {"\033[1;5", 0, {}, {}},
      {"\033[<0;10", 0, {}, {}},
      {"\033[M *", 0, {}, {}},
      {"\033[[", 0, {}, {}},
      {"\xE2\x96", 0, {}, {}},
      {"\033\xC3", 0, {}, {}},
  };
  for (const split_case& c : cases) {
    SCOPED_TRACE("bytes " + shown(c.bytes));
    const decoded_input waiting = decode_input(c.bytes, false);
    EXPECT_EQ(waiting.used, c.used_while_waiting);
    EXPECT_EQ(waiting.events, c.events_while_waiting);
    const decoded_input done = decode_input(c.bytes, true);
    EXPECT_EQ(done.used, c.bytes.size());
    EXPECT_EQ(done.events, c.events_complete);
  }
}

// Key strings of the terminal description win over the families' sequences.
TEST(KeyDecoder, TerminalDescriptionKeysComeFirst) {
  const std::vector<key_string> extra = {{"\033[195~", 0x3B00}, {"\033Ow", 0x4700}};
  EXPECT_EQ(decode_input("\033[195~", true, extra).events, std::vector<input_event>{key(0x3B00)});
  EXPECT_EQ(decode_input("\033Ow", true, extra).events, std::vector<input_event>{key(0x4700)});
  const decoded_input part = decode_input("\033[19", false, extra);
  EXPECT_EQ(part.used, 0u);
  EXPECT_EQ(decode_input("\033x", true, extra).events, std::vector<input_event>{key(0x2D00)});
}

}  // namespace
}  // namespace plat
