// A batch line split as a shell splits it, and words quoted so that the
// split gives them back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/word_split.h"

namespace {

using words = std::vector<std::string>;

// Pins down split_words case by case: empty, blank and comment-only lines give an empty list, not
// nullopt; a # starts a comment only at a word's start, so "a#b" stays one word; single quotes
// keep backslashes, $ and backquotes literally; inside double quotes \" becomes a quote but \n
// stays two characters; a trailing \r is dropped; an open quote, a final lone backslash, or a $ or
// backquote outside single quotes and without a backslash gives nullopt.
TEST(WordSplit, SplitsAsAShellDoes) {
  const struct {
    const char* line;
    std::optional<words> expected;
  } cases[] = {
      {"", words{}},
      {"   \t ", words{}},
      {"# a comment", words{}},
      {"set NOTIFY 5", words{"set", "NOTIFY", "5"}},
      {"  node   add\t2:5020/1  ", words{"node", "add", "2:5020/1"}},
      {"set INBOUND 'C:\\MAIL\\IN\\'", words{"set", "INBOUND", "C:\\MAIL\\IN\\"}},
      {"set INBOUND C:\\\\MAIL", words{"set", "INBOUND", "C:\\MAIL"}},
      {"program set ZIP PACK \"pkzip -a %s\"", words{"program", "set", "ZIP", "PACK", "pkzip -a %s"}},
      {"a \"q\\\"uote\\n\" b", words{"a", "q\"uote\\n", "b"}},
      {"a''b \"\" c", words{"ab", "", "c"}},
      {"x 'it'\\''s'", words{"x", "it's"}},
      {"set NOTIFY 5 # why", words{"set", "NOTIFY", "5"}},
      {"FLAGS a#b", words{"FLAGS", "a#b"}},
      {"line\r", words{"line"}},
      {"'open", std::nullopt},
      {"\"open", std::nullopt},
      {"ends in \\", std::nullopt},
      // What a shell would expand is refused: the batch would keep it literally.
      {"set PKTPWD $PW", std::nullopt},
      {"set PKTPWD \"$PW\"", std::nullopt},
      {"set PKTPWD `cat pw`", std::nullopt},
      {"set PKTPWD '$PW' \\$PW \"\\$PW\" '`x`'", words{"set", "PKTPWD", "$PW", "$PW", "$PW", "`x`"}},
      {"set NOTIFY 5 # costs $5", words{"set", "NOTIFY", "5"}},
  };
  // The line is streamed after each check so that a failure names its own case.
  for (const auto& c : cases) EXPECT_EQ(split_words(c.line), c.expected) << c.line;
}

// A refusal also fills the optional fault string with its reason; the backquote case shows that
// double quotes do not count as quoting for $ or `.
TEST(WordSplit, ARefusedLineSaysWhy) {
  const struct {
    const char* line;
    const char* fault;
  } cases[] = {
      {"node set 1:1/1 PKTPWD $PW", "an unquoted $: quote it, or expand it before the batch"},
      {"x \"a`b\"", "an unquoted `: quote it, or expand it before the batch"},
      {"x 'open", "a quote is left open"},
      {"x \\", "the line ends in a lone backslash"},
  };
  for (const auto& c : cases) {
    std::string fault;
    EXPECT_EQ(split_words(c.line, &fault), std::nullopt) << c.line;
    EXPECT_EQ(fault, c.fault) << c.line;
  }
}

// Each quoted word is followed by a space, the last one too, and the split must still give back
// the exact list, including the empty word, a tab, $, # and *; a word of only plain characters,
// such as a node address, comes back unquoted.
TEST(WordSplit, QuotedWordsSplitBackToThemselves) {
  const words originals = {"plain", "", "two words", "it's", "C:\\MAIL\\", "a\"b", "#x", "$HOME", "tab\there", "*"};
  std::string line;
  for (const std::string& w : originals) line += shell_quoted(w) + " ";
  EXPECT_EQ(split_words(line), originals) << line;
  EXPECT_EQ(shell_quoted("2:5020/1.0"), "2:5020/1.0");
}

}  // namespace
