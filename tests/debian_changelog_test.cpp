// The Debian package carries the program's version: the newest entry of
// debian/changelog names the version kelpset --version prints (the project
// version in CMakeLists.txt), so a release cannot ship a package that
// claims another.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_files.h"

namespace {

// "kelpset (1.20) unstable; urgency=medium" gives 1.20.
std::string newest_changelog_version(const std::string& changelog) {
  const std::size_t open = changelog.find(" (");
  const std::size_t close = changelog.find(')', open);
  if (open == std::string::npos || close == std::string::npos || changelog.find('\n') < close) return {};
  return changelog.substr(open + 2, close - open - 2);
}

TEST(DebianChangelog, NewestEntryIsTheProgramVersion) {
  const std::string changelog = e2e::read_file(std::string(KELPSET_SOURCE_DIR) + "/debian/changelog");
  ASSERT_EQ(changelog.rfind("kelpset (", 0), 0u) << "debian/changelog does not start with a kelpset entry";
  EXPECT_EQ(newest_changelog_version(changelog), KELPSET_VERSION)
      << "add a debian/changelog entry for the new version (dch -v " << KELPSET_VERSION << ")";
}

}  // namespace
