// Scratch directories and whole-file reads and writes for tests that run the
// program on real files.
#pragma once

#include <string>
#include <string_view>

namespace e2e {

// Reads a whole file as bytes; empty when it cannot be read.
std::string read_file(const std::string& path);
// Writes bytes as they are (no line-end conversion); throws when it cannot.
void write_file(const std::string& path, std::string_view bytes);

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it.
class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// A path as messages name it: upper-cased, as the title shows it.
inline std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace e2e
