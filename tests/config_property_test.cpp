// What the menus hold is what the file keeps: from an empty file, the
// sample or a file of odd addresses, random editor actions made through the
// functions the menus call (the table engine's Ins, Del, F5 and F6 with each
// table's hooks, and the record menus' edits with their refusals; a refused
// action changes nothing), then a save and a new read must give the same
// settings, field by field. Seeds are fixed; a failing case is cut down to
// the fewest actions that still fail and left as a small file.
//
// KELPSET_PROPERTY_CASES sets the number of cases (default 2000);
// KELPSET_PROPERTY_SEED runs that one case alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "config/refuse/refusals.h"
#include "config/config.h"
#include "config/config_internal.h"
#include "config/edit/record_edits.h"
#include "tests/support/config_compare.h"
#include "tests/support/random_edits.h"
#include "tests/support/scratch_files.h"

namespace {

using namespace cfgtest;

// ---- one case ----------------------------------------------------------------------

// The actions of a case: each with its own seed, so that leaving some out
// while a failure is cut down does not change the others.
struct case_plan {
  int start;  // 0 an empty file, 1 the sample, 2 the odd file
  std::vector<std::uint32_t> steps;
};

case_plan plan_for(std::uint32_t seed) {
  rng_t rng(seed);
  case_plan plan{pick(rng, 3), {}};
  for (int n = 1 + pick(rng, 60); n > 0; --n) plan.steps.push_back(static_cast<std::uint32_t>(rng()));
  return plan;
}

// Addresses with parts below an ALL and lists in every forwarding state, as
// only a file can give them.
constexpr const char* odd_file =
    "HOLD ALL:2/3 1:ALL/7 1:2/ALL.5 3:ALL/ALL 2:3/4.ALL\n"
    "AREAFIX 1:2/ALL.5 PW A B\n"
    "ECHOLIST HUB 1:2/1 C:\\HUB.NA X\n"
    "ECHOLIST FORWARD 1:2/1 SECRET C:\\FWD.NA Y\n"
    "ECHOLIST C:\\PLAIN.NA\n"
    "PACKER ZIP 0 504B\n  PACK pkzip -a\n  UNPACK pkunzip\nEND\n"
    "USEPACKER ZIP ALL:2/3\n";

const char* const start_names[] = {"an empty file", "the sample", "the odd file"};

void start_from(int start) {
  node_clipboard.reset();
  arcdef_clipboard.reset();
  echolist_clipboard.reset();
  const char* texts[] = {"", nullptr, odd_file};
  cfgtest::read_cfg_text(start == 1 ? e2e::read_file(KELPSET_SOURCE_DIR "/examples/KELPMAIL.CFG") : texts[start]);
}

void run_plan(const case_plan& plan) {
  start_from(plan.start);
  for (std::uint32_t step : plan.steps) {
    rng_t rng(step);
    random_edit(rng);
  }
}

// The editor's record after the plan, the file a save writes, and what a
// new read of it differs in.
struct outcome {
  std::string text;
  std::string differences;
};

outcome save_and_read_back(const case_plan& plan) {
  run_plan(plan);
  const tosser_config held = tosser_cfg;
  outcome out{cfg_text(), {}};
  cfgtest::read_cfg_text(out.text);
  out.differences = cfgtest::config_differences(held, tosser_cfg);
  return out;
}

// Leaves out actions one at a time while the case still fails.
case_plan cut_down(case_plan plan) {
  for (std::size_t i = plan.steps.size(); i-- > 0;) {
    case_plan shorter = plan;
    shorter.steps.erase(shorter.steps.begin() + static_cast<long>(i));
    if (!save_and_read_back(shorter).differences.empty()) plan = std::move(shorter);
  }
  return plan;
}

TEST(SaveAndReadBack, EveryRecordTheMenusCanMakeReadsBackAsHeld) {
  std::uint32_t first = 1, cases = env_number("KELPSET_PROPERTY_CASES", 2000);
  if (const std::uint32_t one = env_number("KELPSET_PROPERTY_SEED", 0)) first = one, cases = 1;
  for (std::uint32_t seed = first; seed < first + cases; ++seed) {
    const case_plan plan = plan_for(seed);
    if (save_and_read_back(plan).differences.empty()) continue;
    const case_plan small = cut_down(plan);
    const outcome failed = save_and_read_back(small);
    const std::string file = "property-failure-" + std::to_string(seed) + ".cfg";
    std::ofstream(file, std::ios::binary) << failed.text;
    ADD_FAILURE() << "seed " << seed << " (" << small.steps.size() << " of " << plan.steps.size()
                  << " actions, starting from " << start_names[small.start]
                  << "): the saved file, also in " << file << ":\n"
                  << failed.text << "differs when read back in:\n"
                  << failed.differences;
    break;  // one small case says enough
  }
  reset_tosser_cfg();
}

// The actions reach what they are meant to: records that the checks let
// through in every kind, long lines, and refusals of would-be clashes.
TEST(SaveAndReadBack, TheActionsReachEveryKindOfRecord) {
  std::size_t programs = 0, nodes = 0, lists = 0, forwarding = 0, long_lines = 0, top_bit_masks = 0, wild = 0;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    run_plan(plan_for(seed));
    programs += tosser_cfg.arcdefs.size();
    nodes += tosser_cfg.nodecfgs.size();
    for (const nodecfg& n : tosser_cfg.nodecfgs) wild += n.addr.zone == ADDR_ALL || n.addr.point == ADDR_ALL;
    for (const echolist& e : tosser_cfg.echolists) forwarding += !(e.misc & NOFWD);
    lists += tosser_cfg.echolists.size();
    top_bit_masks += (tosser_cfg.log_mask & 0x80000000u) && tosser_cfg.log_mask != LOG_ALL;
    const std::string text = cfg_text();
    std::size_t longest = 0;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      longest = std::max(longest, end - at);
    long_lines += longest > 230;
    for (std::size_t i = 0; i < tosser_cfg.arcdefs.size(); ++i)
      EXPECT_EQ(packer_refusal(tosser_cfg.arcdefs, tosser_cfg.arcdefs[i], i), "") << "seed " << seed;
  }
  EXPECT_GT(programs, 100u);
  EXPECT_GT(nodes, 500u);
  EXPECT_GT(lists, 100u);
  EXPECT_GT(forwarding, 20u);
  EXPECT_GT(top_bit_masks, 5u);
  EXPECT_GT(wild, 20u);
  EXPECT_GT(long_lines, 5u);
  reset_tosser_cfg();
}

// --check on a file kelpset wrote finds nothing a save would change: every
// address the writer spells out (1:5/ALL.3, 2:ALL/7) is read as written.
TEST(SaveAndReadBack, CheckFindsNothingToReportInAFileKelpsetWrote) {
  e2e::scratch_dir dir;
  const std::string path = dir / "KELPMAIL.CFG";
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    run_plan(plan_for(seed));
    e2e::write_file(path, cfg_text());
    testing::internal::CaptureStdout();
    const int status = check_cfg(path, path);
    const std::string report = testing::internal::GetCapturedStdout();
    if (status == 0) continue;
    ADD_FAILURE() << "seed " << seed << ": --check answers " << status << " on the file written:\n"
                  << e2e::read_file(path) << "with:\n"
                  << report;
    break;  // one case says enough
  }
  reset_tosser_cfg();
}

}  // namespace
