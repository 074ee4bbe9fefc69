// Reading and writing KELPMAIL.CFG with 1,000, 10,000 and 100,000 nodes,
// each with packet password, Areafix password and flags, attributes, packer
// and route; and a save of one edit in a hand-written file against the
// writer's full text (BM_write). Reports time and the peak memory of each run,
// and for the saves how many copies of the file's text the peak holds above
// what the run started from; the cost should grow linearly (see the BigO line).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "config/config.h"
#include "config/config_internal.h"

namespace {

void build_record(int nodes) {
  reset_tosser_cfg();
  tosser_cfg.pktsize = tosser_cfg.arcsize = 256000;
  tosser_cfg.log_mask = LOG_DEFAULT;
  for (const char* name : {"ZIP", "ARJ", "LHA"}) {
    arcdef& a = tosser_cfg.arcdefs.emplace_back();
    std::strcpy(a.name, name);
    std::strcpy(a.hexid, "504B0304");
    std::strcpy(a.pack, "pack -a");
    std::strcpy(a.unpack, "unpack -o");
  }
  tosser_cfg.nodecfgs.reserve(static_cast<std::size_t>(nodes));
  for (int i = 0; i < nodes; ++i) {
    nodecfg& n = tosser_cfg.nodecfgs.emplace_back();
    n.addr = {static_cast<std::uint16_t>(1 + i / 60000), static_cast<std::uint16_t>(100 + (i / 500) % 600),
              static_cast<std::uint16_t>(i % 500), static_cast<std::uint16_t>(i % 3)};
    n.route = {1, static_cast<std::uint16_t>(100 + i % 40), 1, 0};
    n.arctype = static_cast<std::uint16_t>(i % 4 == 3 ? ARCTYPE_NONE : i % 4);
    n.pkttype = static_cast<std::uint16_t>(i % 3);
    n.attr = static_cast<std::uint16_t>(1u << (i % 5));
    std::snprintf(n.pktpwd, sizeof n.pktpwd, "P%07d", i % 10000000);
    std::snprintf(n.password, sizeof n.password, "AREAFIX%d", i);
    for (const char* f : {"A", "B", "CDEF"}) std::strcpy(n.flags.emplace_back().text, f);
  }
}

// Peak resident memory since the last reset, in MiB.
void reset_peak() {
  malloc_trim(0);  // give freed memory back so the peak starts from what is in use
  std::ofstream("/proc/self/clear_refs") << "5";
}
double status_mib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  long kib = 0;
  while (status >> key)
    if (key == field && status >> kib) break;
  return static_cast<double>(kib) / 1024.0;
}
double peak_mib() { return status_mib("VmHWM:"); }
// Resident memory now, in MiB: what a run starts from.
double resident_mib() { return status_mib("VmRSS:"); }

std::string bench_path() { return "/tmp/kelpset-bench-" + std::to_string(getpid()) + ".CFG"; }

void BM_write(benchmark::State& state) {
  build_record(static_cast<int>(state.range(0)));
  tosser_cfg.cfg_path = tosser_cfg.cfg_file = bench_path();
  reset_peak();
  const double start = resident_mib();
  for (auto _ : state)
    if (write_cfg() != 0) state.SkipWithError("save failed");
  state.counters["peak_MiB"] = peak_mib();
  const double file = static_cast<double>(cfg_text().size()) / (1024.0 * 1024.0);
  state.counters["file_MiB"] = file;
  state.counters["texts_at_peak"] = (state.counters["peak_MiB"] - start) / file;
  state.SetComplexityN(state.range(0));
  std::remove(tosser_cfg.cfg_file.c_str());
  reset_tosser_cfg();
}

// Writes a file of that many nodes and leaves the record empty.
std::string write_bench_file(int nodes) {
  build_record(nodes);
  const std::string path = bench_path();
  tosser_cfg.cfg_path = tosser_cfg.cfg_file = path;
  write_cfg();
  reset_tosser_cfg();
  return path;
}

// Reads the file into the empty record, as the editor's start does.
bool read_bench_file(const std::string& path) {
  int fd = -1;
  std::FILE* in = open_stream(&fd, path.c_str(), ACCESS_READ);
  if (!in) return false;
  read_cfg_stream(in, tosser_cfg, nullptr, nullptr);
  std::fclose(in);
  return true;
}

void BM_read(benchmark::State& state) {
  const std::string path = write_bench_file(static_cast<int>(state.range(0)));
  reset_peak();
  for (auto _ : state) {
    reset_tosser_cfg();
    if (!read_bench_file(path)) {
      state.SkipWithError("open failed");
      break;
    }
    benchmark::DoNotOptimize(tosser_cfg.nodecfgs.data());
  }
  state.counters["peak_MiB"] = peak_mib();
  state.counters["nodes"] = static_cast<double>(tosser_cfg.total_nodecfgs());
  state.SetComplexityN(state.range(0));
  std::remove(path.c_str());
  reset_tosser_cfg();
}

// Read then save, as one run of the editor does it.
void BM_read_and_write(benchmark::State& state) {
  const std::string path = write_bench_file(static_cast<int>(state.range(0)));
  reset_peak();
  for (auto _ : state) {
    reset_tosser_cfg();
    tosser_cfg.cfg_path = tosser_cfg.cfg_file = path;
    if (!read_bench_file(path)) {
      state.SkipWithError("open failed");
      break;
    }
    if (write_cfg() != 0) state.SkipWithError("save failed");
  }
  state.counters["peak_MiB"] = peak_mib();
  state.SetComplexityN(state.range(0));
  std::remove(path.c_str());
  reset_tosser_cfg();
}

// A hand-written file (the writer's text with a comment on top, so that the
// save patches it) read as the editor reads it, one node's packet password
// changed, then saved as Yes saves: patched, read back and compared, written.
void BM_save_one_edit(benchmark::State& state) {
  const std::string path = write_bench_file(static_cast<int>(state.range(0)));
  {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(path, std::ios::binary) << "; the sysop's own notes\r\n" << text;
  }
  reset_tosser_cfg();
  tosser_cfg.cfg_path = tosser_cfg.cfg_file = path;
  if (!read_bench_file(path)) state.SkipWithError("open failed");
  {
    std::ifstream in(path, std::ios::binary);
    cfg_as_read.known = true;
    cfg_as_read.bytes.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  remember_settings_as_read();
  std::snprintf(tosser_cfg.nodecfgs[tosser_cfg.nodecfgs.size() / 2].pktpwd, 9, "CHANGED");
  reset_peak();
  const double start = resident_mib();
  for (auto _ : state)
    if (save_cfg(nullptr).result != save_result::ok) state.SkipWithError("save failed");
  state.counters["peak_MiB"] = peak_mib();
  state.counters["texts_at_peak"] = (state.counters["peak_MiB"] - start) / (static_cast<double>(cfg_as_read.bytes.size()) / (1024.0 * 1024.0));
  state.counters["fallbacks"] = static_cast<double>(patch_fallbacks);
  state.SetComplexityN(state.range(0));
  std::remove(path.c_str());
  std::remove((path.substr(0, path.size() - 3) + "BAK").c_str());
  cfg_as_read = {};
  reset_tosser_cfg();
}

}  // namespace

BENCHMARK(BM_save_one_edit)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_write)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_read)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_read_and_write)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
