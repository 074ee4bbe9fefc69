// libFuzzer target for the reader: any input must read without a crash or a
// sanitizer report, and saving must settle. With f = read, then write,
// f(f(f(f(x)))) is f(f(f(x))) to the byte. f(f(f(x))) is f(f(x)) too, except
// where the first reading met what the file format cannot say unambiguously
// (an empty packer name shifts the words of its lines; a packer named N,
// NO, NON or NONE takes the nodes of the USEPACKER NONE line; a line past
// 255 characters): then the second save may still move node lines or change
// those nodes' packer once. KELPSET_FUZZ_STRICT=1 makes that a failure too.
// Reading with the notes of --check on reads the same settings. A save that
// patches the file gives it back byte for byte when nothing was changed, and
// patches it without a sanitizer report after an edit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_internal.h"
#include "config/write/patch.h"
#include "config/read/reader_findings.h"

namespace {

void read_text(const void* data, std::size_t size, std::vector<cfg_finding>* findings = nullptr) {
  static const char empty_line[] = "\n";
  if (size == 0) {
    data = empty_line;
    size = 1;
  }
  reset_tosser_cfg();
  std::FILE* in = fmemopen(const_cast<void*>(data), size, "r");
  if (!in) std::abort();
  read_cfg_stream(in, tosser_cfg, nullptr, findings);
  std::fclose(in);
}

std::string read_then_write(const void* data, std::size_t size, std::vector<cfg_finding>* findings = nullptr) {
  read_text(data, size, findings);
  return cfg_text();
}

std::string read_then_write(const std::string& text) { return read_then_write(text.data(), text.size()); }

std::string read_noting_then_write(const void* data, std::size_t size) {
  std::vector<cfg_finding> findings;
  return read_then_write(data, size, &findings);
}

// The patching save: nothing changed gives the file back; an edit of a few
// kinds (an option, a node gone, a node's group) must only not crash.
const char* patch_fault(const std::uint8_t* data, std::size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  read_text(data, size);
  if (patched_cfg_text(file, tosser_cfg) != file) return "a save with nothing changed changed the file";
  tosser_cfg.misc ^= FLO_MAILER;
  tosser_cfg.notify = static_cast<std::uint16_t>(tosser_cfg.notify + 1);
  if (!tosser_cfg.nodecfgs.empty()) {
    tosser_cfg.nodecfgs.front().attr ^= ATTR_HOLD;
    tosser_cfg.nodecfgs.erase(tosser_cfg.nodecfgs.begin() + static_cast<long>(tosser_cfg.nodecfgs.size() / 2));
  }
  (void)patched_cfg_text(file, tosser_cfg);
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool strict = std::getenv("KELPSET_FUZZ_STRICT") != nullptr;
  if (const char* fault = patch_fault(data, size)) {
    std::fprintf(stderr, "%s\n", fault);
    std::abort();
  }
  const std::string once = read_then_write(data, size);
  const std::string twice = read_then_write(once);
  const std::string thrice = read_then_write(twice);
  const std::string four = read_then_write(thrice);
  const char* fault = nullptr;
  if (read_noting_then_write(data, size) != once)
    fault = "reading with notes read other settings";
  else if (four != thrice)
    fault = "a third save changed the text";
  else if (strict && thrice != twice)
    fault = "a second save changed the text";
  if (fault) {
    std::fprintf(stderr, "%s\n--- f(x):\n%s\n--- f(f(x)):\n%s\n--- f(f(f(x))):\n%s\n", fault, once.c_str(),
                 twice.c_str(), thrice.c_str());
    std::abort();
  }
  return 0;
}
