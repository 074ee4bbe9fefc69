/*
 * Builds a unified diff of two texts. Both are split into lines, and the diff library's edit
 * sequence becomes marked lines numbered in each text. Runs of changes, with two lines of context
 * on each side, become hunks. A second function readies a diff line for the screen.
 */
#include "config/write/changes.h"

#include "config/diff_library.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "config/config_internal.h"
#include "config/read/password_mask.h"

namespace {

constexpr long long context_lines = 2;

std::vector<std::string_view> lines_of(const std::string& text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    // A CR before the LF is dropped, so texts that differ only in their line ends give no hunk.
    if (end > at && text[end - 1] == '\r') --end;
    lines.emplace_back(text.data() + at, end - at);
    at = next;
  }
  return lines;
}

struct edit_line {
  char mark;  // ' ', '-' or '+'
  std::string_view text;
  long long before, after;  // line numbers, from 1, where the line stands in each text
};

std::string range(long long first, long long count) {
  // An empty side names the line before it: two lines added at the very start give -0,0 +1,2.
  return std::to_string(count == 0 ? first - 1 : first) + "," + std::to_string(count);
}

// One run of changes with its context: the edit lines from `from` to `to`.
void add_hunk(std::vector<std::string>& out, const std::vector<edit_line>& edits, std::size_t from, std::size_t to) {
  long long removed = 0, added = 0;
  for (std::size_t i = from; i < to; ++i) {
    removed += edits[i].mark != '+';
    added += edits[i].mark != '-';
  }
  out.push_back("@@ -" + range(edits[from].before, removed) + " +" + range(edits[from].after, added) + " @@");
  for (std::size_t i = from; i < to; ++i) {
    std::string line;
    line.reserve(edits[i].text.size() + 1);
    line.push_back(edits[i].mark);
    line.append(edits[i].text);
    out.push_back(std::move(line));
  }
}

}  // namespace

std::vector<std::string> unified_diff(const std::string& before, const std::string& after) {
  if (before == after) return {};
  const std::vector<std::string_view> a = lines_of(before), b = lines_of(after);
  dtl::Diff<std::string_view, std::vector<std::string_view>> diff(a, b);
  diff.onHuge();
  diff.compose();
  std::vector<edit_line> edits;
  long long in_before = 1, in_after = 1;
  for (const auto& [line, info] : diff.getSes().getSequence()) {
    const char mark = info.type == dtl::SES_COMMON ? ' ' : info.type == dtl::SES_DELETE ? '-' : '+';
    edits.push_back({mark, line, in_before, in_after});
    // A removed line moves only the count in before, an added line only the count in after.
    in_before += mark != '+';
    in_after += mark != '-';
  }
  std::vector<std::string> out;
  for (std::size_t i = 0; i < edits.size();) {
    if (edits[i].mark == ' ') {
      ++i;
      continue;
    }
    // A run of changes, joined to the next when the context between them is short.
    std::size_t end = i;
    for (std::size_t j = i; j < edits.size(); ++j) {
      if (edits[j].mark != ' ') end = j + 1;
      else if (static_cast<long long>(j - end) >= 2 * context_lines) break;
    }
    const std::size_t from = i - std::min<std::size_t>(i, context_lines);
    const std::size_t to = std::min<std::size_t>(edits.size(), end + context_lines);
    add_hunk(out, edits, from, to);
    // The next run starts after this hunk's trailing context.
    i = to;
  }
  return out;
}

std::string shown_diff_line(const std::string& line, const char* mask) {
  // A hunk head stays as it is. Only the text after the mark is masked.
  if (line.empty() || line[0] == '@') return line;
  const std::string masked =
      mask == nullptr ? line : line.substr(0, 1) + with_passwords_masked(std::string_view(line).substr(1), mask);
  std::string out;
  out.reserve(masked.size());
  for (char c : masked) {
    if (c == '\0')
      out += "^@";
    else
      out += static_cast<unsigned char>(c) < ' ' ? ' ' : c;
  }
  return out;
}
