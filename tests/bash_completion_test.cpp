// The bash completion (completion/kelpset.bash) loads in bash with
// bash-completion and offers, at the end of a typed line, the words kelpset
// takes there: options, command words, keywords, fields and their fixed
// values, and the records of the file named on the line, which it asks of
// the kelpset found on PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/scratch_files.h"

namespace {

const std::string bash_completion_library = "/usr/share/bash-completion/bash_completion";

// Splits each line as readline does for completion (blanks, and a colon as a
// word of its own), runs the completion at its end and prints the line, a
// tab and the candidates.
const char* const driver = R"(
source /usr/share/bash-completion/bash_completion
source "$1"
shift
for line in "$@"; do
  words=()
  read -ra parts <<<"$line"
  for w in "${parts[@]}"; do
    while [[ $w == *:* ]]; do
      [ -n "${w%%:*}" ] && words+=("${w%%:*}")
      words+=(:)
      w=${w#*:}
    done
    [ -n "$w" ] && words+=("$w")
  done
  [[ $line == *" " ]] && words+=("")
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _kelpset
  printf '%s\t%s\n' "$line" "${COMPREPLY[*]}"
done
)";

// A kelpset that knows the listing commands of one file, my.cfg, and lists
// its records as the real one does: the record first, then its settings.
const char* const listing_kelpset = R"(#!/bin/sh
case "$1 $2" in
  "--help ") echo "commands: get set unset show node program echolist batch" ;;
  "my.cfg node") printf '2:5020/1 USEPACKER ZIP HOLD\n2:5020/17\n1:ALL\n' ;;
  "my.cfg program") printf 'ZIP 0 504B0304\nARJ 0 60EA\n' ;;
  "my.cfg echolist") printf 'FORWARD.LST HUB 2:5020/1\n' ;;
  *) echo "cannot read $1" >&2; exit 2 ;;
esac
)";

struct bash_run {
  int status;
  std::string out;
};

bash_run run(const std::string& command) {
  bash_run result{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string quoted(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

const std::string completion_file = std::string(KELPSET_SOURCE_DIR) + "/completion/kelpset.bash";

struct completion_case {
  const char* line;
  const char* offered;  // the candidates, blank-separated, in order
};

class BashCompletion : public testing::Test {
 protected:
  void SetUp() override {
    if (access(bash_completion_library.c_str(), R_OK) != 0) GTEST_SKIP() << "bash-completion is not installed";
    mkdir((dir / "bin").c_str(), 0755);
  }

  // Completes each line in dir with PATH starting at dir/bin; the tab-
  // separated answers, one a line, then what bash wrote on standard error.
  bash_run complete(const std::vector<std::string>& lines) {
    e2e::write_file(dir / "driver.sh", driver);
    std::string command;
    for (const std::string& part : {std::string("cd "), quoted(dir.path()), std::string(" && PATH="), quoted(dir / "bin"),
                                    std::string(":\"$PATH\" bash --norc "), quoted(dir / "driver.sh"), std::string(" "),
                                    quoted(completion_file)})
      command += part;
    for (const std::string& line : lines) {
      command += ' ';
      command += quoted(line);
    }
    return run(command + " 2>&1");
  }

  void expect_offers(const std::vector<completion_case>& cases) {
    std::vector<std::string> lines;
    std::string expected;
    for (const completion_case& c : cases) {
      lines.emplace_back(c.line);
      expected += std::string(c.line) + "\t" + c.offered + "\n";
    }
    const bash_run result = complete(lines);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, expected);
  }

  e2e::scratch_dir dir;
};

// Without a kelpset on PATH: nothing is asked of the file, the fixed words
// are still offered.
TEST_F(BashCompletion, OffersOptionsCommandsKeywordsAndFields) {
  e2e::write_file(dir / "my.cfg", "");
  expect_offers({
      {"kelpset --", "--dry-run --diff --json --show-passwords --force --nodelist --check --edit --help --version"},
      {"kelpset --edit m", "my.cfg"},
      {"kelpset --edit my.cfg ", ""},
      {"kelpset my", "my.cfg"},
      {"kelpset my.cfg s", "set show"},
      {"kelpset --check m", "my.cfg"},
      {"kelpset my.cfg --check ", ""},
      {"kelpset --version ", ""},
      {"kelpset my.cfg node --", "--dry-run --diff --json --show-passwords --force --nodelist"},
      {"kelpset my.cfg node del --m", "--missing-ok"},
      {"kelpset show --c", "--changed"},
      {"kelpset node unset 2:* pkt", "PKTTYPE PKTPWD"},
      {"kelpset get no", "NOTIFY NOSWAP"},
      {"kelpset get NOTIFY ", ""},
      {"kelpset set NOTIFY 5 st", "STORE_SEENBY STORE_PATH STORE_KLUDGE"},
      {"kelpset set fuzzy_zone ", "on off"},
      {"kelpset set LOG ", "ALL DEFAULT NONE"},
      {"kelpset set CHE", ""},  // read, never set
      {"kelpset unset ELIST", "ELIST_ONLY"},
      {"kelpset --dry-run node add 2:5020/9 pkt", "PKTTYPE PKTPWD"},
      {"kelpset node add 2:5020/9 PKTTYPE ", "2+ 2.2 2"},
      {"kelpset node set 2:* hold ", "on off"},
      {"kelpset node set 2:* ROUTE_TO ", "NONE"},
      {"kelpset program add RAR o", "OFFSET"},
      {"kelpset echolist set X.LST FORWARD o", "on off"},
      {"kelpset batch my", "my.cfg"},
      // --nodelist takes a path, which is then no file to edit.
      {"kelpset --nodelist my", "my.cfg"},
      {"kelpset --nodelist my.cfg n", "node nodelist"},
      {"kelpset -- set NOTIFY --", ""},
  });
}

// The records come from the file named on the line, addresses with their
// colon completed as one word.
TEST_F(BashCompletion, OffersTheRecordsOfTheFileOnTheLine) {
  e2e::write_file(dir / "bin/kelpset", listing_kelpset);
  chmod((dir / "bin/kelpset").c_str(), 0755);
  expect_offers({
      {"kelpset my.cfg node ", "add put set unset del 2:5020/1 2:5020/17 1:ALL"},
      {"kelpset my.cfg node put 1", "1:ALL"},
      {"kelpset my.cfg node set 2:5020/1", "5020/1 5020/17"},
      {"kelpset my.cfg node del 1", "1:ALL"},
      {"kelpset my.cfg node set 1:ALL USEPACKER ", "NONE ZIP ARJ"},
      {"kelpset my.cfg program set ", "ZIP ARJ"},
      {"kelpset my.cfg echolist set FORWARD.LST HUB ", "NONE 2:5020/1 2:5020/17 1:ALL"},
      {"kelpset other.cfg node set ", ""},  // unreadable: nothing, quietly
  });
}

// The real kelpset, asked for the sample's nodes: quiet, and whatever it
// offers is the sample's.
TEST_F(BashCompletion, AsksTheBuiltKelpsetQuietly) {
  symlink(KELPSET_BINARY, (dir / "bin/kelpset").c_str());
  const std::string sample = std::string(KELPSET_SOURCE_DIR) + "/examples/KELPMAIL.CFG";
  const std::string before = e2e::read_file(sample);
  const bash_run result = complete({"kelpset " + sample + " node set "});
  EXPECT_EQ(result.status, 0);
  const std::string prefix = "kelpset " + sample + " node set \t";
  ASSERT_EQ(result.out.rfind(prefix, 0), 0u) << result.out;
  std::string word;
  for (char c : result.out.substr(prefix.size()) + " ") {
    if (c != ' ' && c != '\n') {
      word += c;
    } else if (!word.empty()) {
      EXPECT_NE(before.find(word), std::string::npos) << word << " is not in the sample";
      word.clear();
    }
  }
  EXPECT_EQ(e2e::read_file(sample), before);
}

}  // namespace
