/*
 * Provides whole-file binary reads and writes, and a scratch directory made with mkdtemp under
 * TMPDIR (or /tmp) and removed recursively when the object is destroyed.
 */
#include "tests/support/scratch_files.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace e2e {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The check comes after close, so a failure to flush the buffered bytes also throws.
  if (!out) throw std::runtime_error("cannot write " + path);
}

scratch_dir::scratch_dir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelpset_test_XXXXXX";
  // mkdtemp fills in the XXXXXX in place, so pattern becomes the created path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a directory from " + pattern);
  path_ = pattern;
}

scratch_dir::~scratch_dir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace e2e
