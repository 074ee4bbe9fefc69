// The --check notes of an edited text that are new against the file: a
// note that only moved to another line is no new one, a second line with
// the same fault is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "config/read/text_notes.h"
#include "tests/support/library_state.h"

namespace {

struct notes_case {
  const char* name;
  std::string before, after;
  std::vector<std::string> fresh;
};

void PrintTo(const notes_case& c, std::ostream* os) { *os << c.name; }

class NewCheckNotes : public testing::TestWithParam<notes_case> {
 protected:
  void SetUp() override { reset_library_state(); }
};

TEST_P(NewCheckNotes, AreThoseTheFileDidNotGive) {
  const notes_case& c = GetParam();
  tosser_config before_record{}, after_record{};
  const std::vector<cfg_finding> before = findings_of_text(c.before, before_record);
  const std::vector<cfg_finding> after = findings_of_text(c.after, after_record);
  EXPECT_EQ(new_check_notes(before, after), c.fresh);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewCheckNotes,
    testing::Values(
        notes_case{"NoneInAGoodText", "NOTIFY 1\n", "NOTIFY 2\n", {}},
        notes_case{"AWrappedNumber", "NOTIFY 1\n", "NOTIFY 70000\n", {"line 1: NOTIFY \"70000\" is read as 4464"}},
        notes_case{"AnOldNoteMovedDownIsNotNew", "PKTSIZE 12x\n", "; a comment above\nPKTSIZE 12x\n", {}},
        notes_case{"TheSameFaultOnASecondLineIs", "LOGFILE A B\n", "LOGFILE A B\nLOGFILE A B\n",
                   {"line 1: LOGFILE is set again on line 2, which wins", "line 2: LOGFILE: \"B\" is ignored"}},
        notes_case{"AnUnknownKeywordAsCheckWordsIt", "", "NEWER 1\n",
                   {"line 1: unknown keyword NEWER: kept as written, not understood"}}),
    [](const testing::TestParamInfo<notes_case>& info) { return std::string(info.param.name); });

}  // namespace
