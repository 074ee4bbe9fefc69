// kelpset run as a script runs it: no terminal, the standard streams files.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/scratch_files.h"

namespace e2e {

struct run_result {
  int status;
  std::string out, err;
};

// The binary with these arguments, TERM, the BBS variables and
// KELPSET_NODELIST removed, `env` (NAME=VALUE words) set, `input` its
// standard input; the streams go through files in dir.
run_result run_kelpset(const scratch_dir& dir, const std::vector<std::string>& args, const std::string& input = "",
                       const std::vector<std::string>& env = {});

// When the file was last written (nothing written: the same time).
inline timespec mtime_of(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mtim;
}

}  // namespace e2e
