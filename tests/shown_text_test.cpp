// Text as kelpset prints it: printable in the locale, and the file's bytes
// as code page 437 in JSON.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <clocale>
#include <string>

#include "commands/command_internal.h"
#include "config/shown_text.h"

namespace {

// The locale for LC_CTYPE while it lives, the one before restored after.
class ctype_locale {
 public:
  explicit ctype_locale(const char* name) : before_(std::setlocale(LC_CTYPE, nullptr)) {
    set_ = std::setlocale(LC_CTYPE, name) != nullptr;
  }
  ~ctype_locale() { std::setlocale(LC_CTYPE, before_.c_str()); }
  ctype_locale(const ctype_locale&) = delete;
  ctype_locale& operator=(const ctype_locale&) = delete;
  bool set() const { return set_; }

 private:
  std::string before_;
  bool set_ = false;
};

struct printable_case {
  const char* text;
  const char* in_utf8;  // shown in a UTF-8 locale
  const char* in_c;     // shown in the C locale
};

const printable_case printable_cases[] = {
    {"KELPMAIL.CFG", "KELPMAIL.CFG", "KELPMAIL.CFG"},
    {"caf\xC3\xA9.cfg", "caf\xC3\xA9.cfg", "caf\\xC3\\xA9.cfg"},
    {"\x1B]0;title\x07", "^[]0;title^G", "^[]0;title^G"},
    {"a\tb\rc\x7F", "a^Ib^Mc^?", "a^Ib^Mc^?"},
    {"CP437 \x82t\xE9", "CP437 \\x82t\\xE9", "CP437 \\x82t\\xE9"},      // no UTF-8 character
    {"C1 \xC2\x9B" "2J", "C1 \\xC2\\x9B2J", "C1 \\xC2\\x9B2J"},        // a control character in UTF-8
    {"cut \xE2\x94", "cut \\xE2\\x94", "cut \\xE2\\x94"},              // a character cut short
    {"box \xE2\x94\x82", "box \xE2\x94\x82", "box \\xE2\\x94\\x82"},
    {"\xF0\x9F\x90\x9F fish", "\xF0\x9F\x90\x9F fish", "\\xF0\\x9F\\x90\\x9F fish"},
};

TEST(Printable, KeepsTheCharactersOfAUtf8Locale) {
  const ctype_locale utf8("C.UTF-8");
  if (!utf8.set()) GTEST_SKIP() << "no C.UTF-8 locale";
  for (const printable_case& c : printable_cases) EXPECT_EQ(printable(c.text), c.in_utf8) << c.text;
  EXPECT_EQ(printable(std::string("a\0b", 3)), "a^@b");
}

TEST(Printable, EscapesEveryByteAbove127InTheCLocale) {
  const ctype_locale c_locale("C");
  ASSERT_TRUE(c_locale.set());
  for (const printable_case& c : printable_cases) EXPECT_EQ(printable(c.text), c.in_c) << c.text;
}

TEST(Utf8FromCp437, DecodesThePcsCharacters) {
  EXPECT_EQ(utf8_from_cp437("C:\\MAIL\\IN\\"), "C:\\MAIL\\IN\\");
  EXPECT_EQ(utf8_from_cp437("\x82t\x82"), "\xC3\xA9t\xC3\xA9");          // été
  EXPECT_EQ(utf8_from_cp437("\xB3\xC4\xDB"), "\xE2\x94\x82\xE2\x94\x80\xE2\x96\x88");  // │─█
  EXPECT_EQ(utf8_from_cp437("\xE1\xFF"), "\xC3\x9F\xC2\xA0");            // ß, no-break space
  EXPECT_EQ(utf8_from_cp437(std::string("\0\x1B\x7F", 3)), std::string("\0\x1B\x7F", 3));  // ASCII as it is
}

// Any byte in any string gives JSON that parses, with no raw control
// character in it.
TEST(JsonText, EveryByteGivesValidJson) {
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  const nlohmann::ordered_json value = {{"PATH", every_byte}, {"FLAGS", {"\x82", "A\x1B"}}, {"\xE9", 1}};
  const std::string text = json_text(value);
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte == '\n' || (byte >= 32 && byte != 127)) << static_cast<int>(byte);
  }
  const nlohmann::json parsed = nlohmann::json::parse(text);
  std::string expected;
  for (int b = 0; b < 256; ++b) expected += utf8_from_cp437(std::string(1, static_cast<char>(b)));
  EXPECT_EQ(parsed["PATH"], expected);
  EXPECT_EQ(parsed["FLAGS"][0], "\xC3\xA9");
  EXPECT_EQ(parsed["FLAGS"][1], "A\x1B");
  EXPECT_EQ(parsed["\xCE\x98"], 1);  // 0xE9 is Θ
}

}  // namespace
