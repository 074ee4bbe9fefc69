// Terminal input to BIOS codes: the key sequences of the xterm, VT220, rxvt
// and Linux console families (with the xterm modifier parameter), xterm
// mouse reports in both encodings, Alt keys, and characters in UTF-8 or in a
// character set of one byte each.
#include "platform/key_decoder.h"

#include "platform/cp437.h"
#include "platform/platform.h"

namespace plat {

namespace {

constexpr char esc = '\033';
constexpr std::size_t longest_sequence = 32;  // anything longer is not a key

// The codes a PC keyboard gives for a key alone and with Shift, Ctrl or Alt.
struct pc_key {
  std::uint16_t plain, shift, ctrl, alt;
};
enum named { k_up, k_down, k_left, k_right, k_home, k_end, k_pgup, k_pgdn, k_ins, k_del, k_f1 };
constexpr pc_key pc_keys[] = {
    {0x4800, 0x4800, 0x8D00, 0x9800}, {0x5000, 0x5000, 0x9100, 0xA000}, {0x4B00, 0x4B00, 0x7300, 0x9B00},
    {0x4D00, 0x4D00, 0x7400, 0x9D00}, {0x4700, 0x4700, 0x7700, 0x9700}, {0x4F00, 0x4F00, 0x7500, 0x9F00},
    {0x4900, 0x4900, 0x8400, 0x9900}, {0x5100, 0x5100, 0x7600, 0xA100}, {0x5200, 0x5200, 0x9200, 0xA200},
    {0x5300, 0x5300, 0x9300, 0xA300},
    {0x3B00, 0x5400, 0x5E00, 0x6800}, {0x3C00, 0x5500, 0x5F00, 0x6900}, {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00}, {0x3F00, 0x5800, 0x6200, 0x6C00}, {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00}, {0x4200, 0x5B00, 0x6500, 0x6F00}, {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100}, {0x8500, 0x8700, 0x8900, 0x8B00}, {0x8600, 0x8800, 0x8A00, 0x8C00},
};

// xterm's modifier parameter is 1 + (1 Shift, 2 Alt, 4 Ctrl).
std::uint16_t with_modifier(int key, int modifier) {
  const pc_key& k = pc_keys[key];
  const int bits = modifier > 1 ? modifier - 1 : 0;
  if (bits & 2) return k.alt;
  if (bits & 4) return k.ctrl;
  if (bits & 1) return k.shift;
  return k.plain;
}

// Alt with a character key: character 0 and the key's scan code; the digit
// row has scan codes of its own with Alt (0x78 for 1 to 0x83 for =).
std::uint16_t alt_code(unsigned char c) {
  const int scan = key::of_char(c) >> 8;
  if (scan == 0) return 0;
  if (scan >= 0x02 && scan <= 0x0D) return static_cast<std::uint16_t>((scan + 0x76) << 8);
  return static_cast<std::uint16_t>(scan << 8);
}

input_event key_event(std::uint16_t code) {
  input_event e;
  e.code = code;
  return e;
}

// A read split inside a sequence: wait for the rest, unless nothing more
// will come.
enum class step { done, need_more, malformed };

struct parser {
  std::string_view in;
  bool complete;
  const std::vector<key_string>& extra;
  const byte_charset* single_bytes;
  decoded_input out;
  std::size_t i = 0;

  void emit(std::uint16_t code) {
    if (code) out.events.push_back(key_event(code));
  }

  bool has(std::size_t n) const { return i + n <= in.size(); }

  step terminfo_key() {
    std::size_t best = 0;
    std::uint16_t code = 0;
    bool prefix = false;
    const std::string_view rest = in.substr(i);
    for (const key_string& k : extra) {
      if (k.bytes.size() < 2 || k.bytes[0] != esc) continue;
      if (rest.starts_with(k.bytes)) {
        if (k.bytes.size() > best) best = k.bytes.size(), code = k.code;
      } else if (std::string_view(k.bytes).starts_with(rest)) {
        prefix = true;
      }
    }
    if (best == 0) return prefix ? step::need_more : step::malformed;
    emit(code);
    i += best;
    return step::done;
  }

  // ESC [ [ A to E: the Linux console's F1 to F5.
  step linux_function_key() {
    if (!has(4)) return step::need_more;
    const char c = in[i + 3];
    if (c >= 'A' && c <= 'E') emit(pc_keys[k_f1 + (c - 'A')].plain);
    i += 4;
    return step::done;
  }

  void mouse_event(int code, int col, int row, bool down_report, bool sgr) {
    input_event e;
    e.col = col;
    e.row = row;
    if (code & 64) {  // the wheel: 64 up, 65 down, one report a notch; 66 and 67 sideways
      if ((code & 3) > 1 || !down_report) return;
      e.what = input_event::wheel;
      e.down = (code & 1) != 0;
      out.events.push_back(e);
      return;
    }
    if (code & 32) {
      e.what = input_event::motion;
      out.events.push_back(e);
      return;
    }
    e.what = input_event::mouse;
    const int button = code & 3;
    if (!sgr && button == 3) {  // the old encoding does not say which button went up
      e.button = -1;
      out.events.push_back(e);
      return;
    }
    if (button == 1 || button == 3) return;  // the middle button: a PC mouse driver has two
    e.button = button == 0 ? 0 : 1;
    e.down = down_report;
    out.events.push_back(e);
  }

  // ESC [ M b x y, each a byte of value + 32.
  step x10_mouse() {
    if (!has(6)) return step::need_more;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(in[i + k]) - 32; };
    mouse_event(byte(3), byte(4), byte(5), true, false);
    i += 6;
    return step::done;
  }

  static std::vector<int> numbers(std::string_view params) {
    std::vector<int> n(1, 0);
    for (char c : params) {
      if (c == ';') n.push_back(0);
      else if (c >= '0' && c <= '9') n.back() = n.back() * 10 + (c - '0');
    }
    return n;
  }

  void csi_key(std::string_view params, char final) {
    if (!params.empty() && params[0] == '<') {
      const std::vector<int> n = numbers(params.substr(1));
      if ((final == 'M' || final == 'm') && n.size() == 3) mouse_event(n[0], n[1], n[2], final == 'M', true);
      return;
    }
    if (!params.empty() && (params[0] < '0' || params[0] > '9') && params[0] != ';') return;  // replies, private modes
    const std::vector<int> n = numbers(params);
    const int modifier = n.size() > 1 ? n[1] : 1;
    switch (final) {
      case 'A': return emit(with_modifier(k_up, modifier));
      case 'B': return emit(with_modifier(k_down, modifier));
      case 'C': return emit(with_modifier(k_right, modifier));
      case 'D': return emit(with_modifier(k_left, modifier));
      case 'H': return emit(with_modifier(k_home, modifier));
      case 'F': return emit(with_modifier(k_end, modifier));
      case 'P': case 'Q': case 'R': case 'S': return emit(with_modifier(k_f1 + (final - 'P'), modifier));
      case 'Z': return emit(0x0F00);  // Shift-Tab
      case '~': break;
      default: return;
    }
    static constexpr struct { int number, key; } tilde_keys[] = {
        {1, k_home}, {7, k_home}, {2, k_ins}, {3, k_del}, {4, k_end}, {8, k_end}, {5, k_pgup}, {6, k_pgdn},
        {11, k_f1}, {12, k_f1 + 1}, {13, k_f1 + 2}, {14, k_f1 + 3}, {15, k_f1 + 4}, {17, k_f1 + 5},
        {18, k_f1 + 6}, {19, k_f1 + 7}, {20, k_f1 + 8}, {21, k_f1 + 9}, {23, k_f1 + 10}, {24, k_f1 + 11},
    };
    for (const auto& t : tilde_keys)
      if (t.number == n[0]) return emit(with_modifier(t.key, modifier));
  }

  // ESC [ parameters intermediates final.
  step csi() {
    if (!has(3)) return step::need_more;
    if (in[i + 2] == '[') return linux_function_key();
    if (in[i + 2] == 'M') return x10_mouse();
    std::size_t j = i + 2;
    while (j < in.size() && in[j] >= 0x30 && in[j] <= 0x3F) ++j;
    while (j < in.size() && in[j] >= 0x20 && in[j] <= 0x2F) ++j;
    if (j >= in.size()) return j - i > longest_sequence ? step::malformed : step::need_more;
    if (in[j] < 0x40 || in[j] > 0x7E) return step::malformed;
    csi_key(in.substr(i + 2, j - (i + 2)), in[j]);
    i = j + 1;
    return step::done;
  }

  // ESC O x: cursor and function keys in application mode, the keypad.
  step ss3() {
    if (!has(3)) return step::need_more;
    const char c = in[i + 2];
    i += 3;
    switch (c) {
      case 'A': return emit(pc_keys[k_up].plain), step::done;
      case 'B': return emit(pc_keys[k_down].plain), step::done;
      case 'C': return emit(pc_keys[k_right].plain), step::done;
      case 'D': return emit(pc_keys[k_left].plain), step::done;
      case 'H': return emit(pc_keys[k_home].plain), step::done;
      case 'F': return emit(pc_keys[k_end].plain), step::done;
      case 'M': return emit(key::enter), step::done;
      default: break;
    }
    if (c >= 'P' && c <= 'S') emit(pc_keys[k_f1 + (c - 'P')].plain);
    else if (c >= 'j' && c <= 'y') emit(key::of_char(static_cast<unsigned char>("*+,-./0123456789"[c - 'j'])));
    return step::done;
  }

  // Bytes in a UTF-8 character starting here; 0 for a byte that starts none.
  std::size_t utf8_length() const {
    const auto b = static_cast<unsigned char>(in[i]);
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
  }

  step utf8_character(bool emit_it) {
    const std::size_t len = utf8_length();
    if (len == 0) return step::malformed;
    if (!has(len)) return step::need_more;
    char32_t ch = static_cast<unsigned char>(in[i]) & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(in[i + k]);
      if ((b & 0xC0) != 0x80) return step::malformed;
      ch = ch << 6 | (b & 0x3F);
    }
    i += len;
    const int code = cp437_from_unicode(ch);
    if (emit_it && code > 0) emit(key::of_char(static_cast<unsigned char>(code)));
    return step::done;
  }

  // A character of a one-byte character set.
  void single_byte_character(bool emit_it) {
    const int code = (*single_bytes)[static_cast<unsigned char>(in[i]) - 0x80];
    ++i;
    if (emit_it && code > 0) emit(key::of_char(static_cast<unsigned char>(code)));
  }

  // ESC and what follows it in the same read.
  step escape() {
    if (!has(2)) return step::need_more;
    if (!extra.empty()) {
      const step s = terminfo_key();
      if (s != step::malformed) return s;
    }
    const auto next = static_cast<unsigned char>(in[i + 1]);
    if (next == '[') return csi();
    if (next == 'O') return ss3();
    if (next >= 0x20 && next < 0x7F) {
      emit(alt_code(next));
      i += 2;
      return step::done;
    }
    if (next >= 0x80 && single_bytes) {  // Alt with a character a PC keyboard has no Alt code for
      i += 2;
      return step::done;
    }
    if (next >= 0x80) {
      ++i;
      const step s = utf8_character(false);
      if (s == step::need_more) --i;
      if (s == step::malformed) ++i;  // the stray byte goes with the ESC
      return s == step::need_more ? s : step::done;
    }
    // Esc typed quickly before Enter, Tab or Backspace arrives with it in one
    // read (over SSH, say): both keys count, since a dropped Alt key would
    // lose the Esc the user meant.
    emit(key::esc);
    ++i;
    return step::done;
  }

  void control_or_ascii(unsigned char c) {
    ++i;
    if (c == 0x1A) return out.events.push_back({input_event::suspend});
    if (c == 0x0C) return out.events.push_back({input_event::repaint});
    if (c == 0x7F) return emit(key::backspace);
    emit(key::of_char(c));
  }

  // An unfinished sequence that nothing more will complete: a lone ESC is
  // Esc, ESC with one character an Alt key, anything longer is dropped.
  void unfinished() {
    const std::size_t left = in.size() - i;
    if (in[i] == esc && left == 1) emit(key::esc);
    else if (in[i] == esc && left == 2) emit(alt_code(static_cast<unsigned char>(in[i + 1])));
    i = in.size();
  }

  void run() {
    while (i < in.size()) {
      const auto c = static_cast<unsigned char>(in[i]);
      step s = step::done;
      if (c == static_cast<unsigned char>(esc)) s = escape();
      else if (c >= 0x80 && single_bytes) single_byte_character(true);
      else if (c >= 0x80) s = utf8_character(true);
      else control_or_ascii(c);
      if (s == step::need_more) {
        if (!complete) break;
        unfinished();
      } else if (s == step::malformed) {
        if (c == static_cast<unsigned char>(esc)) emit(key::esc);
        ++i;
      }
    }
    out.used = i;
  }
};

}  // namespace

decoded_input decode_input(std::string_view bytes, bool complete, const std::vector<key_string>& extra,
                           const byte_charset* single_bytes) {
  parser p{bytes, complete, extra, single_bytes, {}};
  p.run();
  return std::move(p.out);
}

}  // namespace plat
