// The patching save. The file is read again with the reader noting which
// piece gave which setting (reader_trace.h); the settings it gives are
// compared with the settings held now, record by record (a record keeps
// the place the file gave it, `origin`, through every edit); and only the
// pieces whose settings differ are changed:
// - a setting of one line: its last line is rewritten, or all its lines go
//   when the writer writes none; a new one goes where the writer puts it;
// - a node joining a group (a mail status, a program's USEPACKER, a route)
//   goes onto a line of that group after the node before it in the table,
//   while the line stays within what the reader takes, else on a new line;
//   one leaving it has its address taken out of every such line;
// - a record's own line (PKTPWD, PKTTYPE, AREAFIX, ECHOLIST, a PACKER block)
//   is rewritten where it is, or removed, or a new one is put after the
//   line of the record before it;
// - a node whose address changed has it changed wherever the file names it.
// Flags and addresses on a line that stays keep their spelling and spacing.
// The file's lines and the trace's pieces by line are the patch_index; the
// edits and new lines the passes decide are the patch_plan; render() makes
// the text of the two.
#include "config/write/patch.h"

#include "config/diff_library.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/config_internal.h"
#include "config/write/piece_edit.h"
#include "config/read/reader_trace.h"
#include "config/read/settings_of_text.h"
#include "config/write/settings_compare.h"
#include "config/write/writer_lines.h"

namespace {

constexpr std::uint32_t NONE = 0xFFFFFFFF;
// The key under which a group line whose words have all left offers its
// place (after its head) to the first node that joins: above every node's place.
constexpr std::uint32_t EMPTIED_LINE = NONE - 1;

// ---- the file's lines ------------------------------------------------------

struct file_line {
  std::size_t begin, content_end, end;  // end: after the line end, if any
};

std::vector<file_line> lines_of(const std::string& file) {
  std::vector<file_line> lines;
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t lf = file.find('\n', at);
    if (lf == std::string::npos) {
      lines.push_back({at, file.size(), file.size()});
      break;
    }
    const std::size_t content_end = (lf > at && file[lf - 1] == '\r') ? lf - 1 : lf;
    lines.push_back({at, content_end, lf + 1});
    at = lf + 1;
  }
  return lines;
}

// The line end new lines get: the file's own, CR LF when it has none.
std::string line_end_of(const std::string& file) {
  const std::size_t lf = file.find('\n');
  if (lf == std::string::npos) return "\r\n";
  return (lf > 0 && file[lf - 1] == '\r') ? "\r\n" : "\n";
}


// ---- the file as read (patch_index): node groups, pieces by line ------------

// What a node-list piece lists, and the group of nodes one of its lines is.
enum class list_kind : std::uint8_t { none, status, usepacker, pkttype, route };

struct group_key {
  list_kind kind;
  std::uint64_t value;  // the status's index, the program, the type or the route
  bool operator<(const group_key& o) const { return kind != o.kind ? kind < o.kind : value < o.value; }
};

// A program as both records know it: its place as read, or its place now for
// one made in the editor, or none.
constexpr std::uint64_t PROGRAM_NONE = 0xFFFFFFFFFFFFFFFFull;
constexpr std::uint64_t NEW_PROGRAM = 1ull << 32;

// The mail status group a list piece's keyword names, or NONE.
std::uint64_t status_of(const traced_piece& piece) {
  for (std::size_t g = 0; g < std::size(mail_status_groups); ++g)
    if (std::strcmp(piece.keyword, mail_status_groups[g].keyword) == 0) return g;
  return NONE;
}

bool is_block(const traced_piece& piece) {
  return piece.role >= piece_role::packer_head && piece.role <= piece_role::packer_end;
}

// The file as read, built once and then only read: its lines, which pieces
// of the trace each holds, what each piece is and where each keyword's
// lines are, every node's words, and the records as read matched with the
// records held (by `origin`).
struct patch_index {
  const std::string& file;
  const reading_trace& trace;
  const tosser_config& was;  // the settings the file gave
  const tosser_config& now;  // the settings held
  std::vector<file_line> lines;
  std::string eol;  // the line end new lines get
  std::vector<std::uint32_t> line_first_piece, line_last_piece;

  std::vector<list_kind> kinds;  // by piece
  // The lines of each keyword the writer writes, by its rank, in file order
  // (a PACKER block by its head).
  std::map<int, std::vector<std::uint32_t>> rank_pieces;
  std::uint32_t open_block = NONE;  // a PACKER block the file ends in, without END
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> setting_pieces;
  std::map<group_key, std::vector<std::uint32_t>> group_pieces;
  std::vector<std::uint32_t> block_first, block_last, block_pack, block_unpack;  // by program as read
  std::vector<std::uint32_t> list_piece;  // by echo list as read
  std::vector<std::uint32_t> node_words_start, node_words;  // a node's words: node_words[start[n]..start[n+1])
  // A record's place now by its place as read, and back; NONE for none.
  std::vector<std::uint32_t> node_now, node_was, program_now, program_was, list_now, list_was;

  patch_index(const std::string& file_, const reading_trace& trace_, const tosser_config& was_, const tosser_config& now_)
      : file(file_), trace(trace_), was(was_), now(now_), lines(lines_of(file_)), eol(line_end_of(file_)) {}

  std::string_view raw_piece(std::uint32_t p) const {
    const traced_piece& piece = trace.pieces[p];
    const file_line& line = lines[piece.line];
    return std::string_view(file).substr(line.begin + piece.offset, piece.length);
  }
  // A piece of a line longer than the reader takes.
  bool piece_is_split(std::uint32_t p) const {
    const std::uint32_t line = trace.pieces[p].line;
    return line_first_piece[line] != line_last_piece[line];
  }
  // What a piece takes of a line as the reader reads it: its whole line, or
  // itself where a line longer than the reader takes is written as its pieces.
  std::size_t room_used(std::uint32_t p) const {
    if (piece_is_split(p)) return trace.pieces[p].length;
    const file_line& line = lines[trace.pieces[p].line];
    return line.content_end - line.begin;
  }
  // The last piece of a PACKER block, for a line put after one.
  std::uint32_t unit_last(std::uint32_t p) const {
    const traced_piece& piece = trace.pieces[p];
    return is_block(piece) ? block_last[piece.record] : p;
  }
  template <class F>
  void for_each_word(std::uint32_t node, F f) const {
    for (std::uint32_t i = node_words_start[node]; i < node_words_start[node + 1]; ++i) {
      const std::uint32_t w = node_words[i];
      f(w, trace.pieces[trace.words[w].piece]);
    }
  }
  // The node's own lines of a kind (PKTPWD, AREAFIX), in file order.
  std::vector<std::uint32_t> own_pieces(std::uint32_t node, piece_role role) const {
    std::vector<std::uint32_t> found;
    for_each_word(node, [&](std::uint32_t w, const traced_piece& piece) {
      if (piece.role == role) found.push_back(trace.words[w].piece);
    });
    return found;
  }
  std::uint64_t program_was_of(const nodecfg& n) const {
    return n.arctype < was.arcdefs.size() ? std::uint64_t{n.arctype} : PROGRAM_NONE;
  }
  std::uint64_t program_now_of(const nodecfg& n) const {
    if (n.arctype >= now.arcdefs.size()) return PROGRAM_NONE;
    return program_of_index(n.arctype);
  }
  std::uint64_t program_of_index(std::uint32_t k) const {
    return program_was[k] != NONE ? std::uint64_t{program_was[k]} : NEW_PROGRAM + k;
  }
};

// ---- building the index (index_builder); the plan of what changes (patch_plan) ---
class index_builder {
 public:
  explicit index_builder(patch_index& index) : x_(index) {}

  void build() {
    const auto& pieces = x_.trace.pieces;
    x_.line_first_piece.assign(x_.lines.size() + 1, NONE);
    x_.line_last_piece.assign(x_.lines.size() + 1, NONE);
    x_.kinds.assign(pieces.size(), list_kind::none);
    x_.block_first.assign(x_.was.arcdefs.size(), NONE);
    x_.block_last.assign(x_.was.arcdefs.size(), NONE);
    x_.block_pack.assign(x_.was.arcdefs.size(), NONE);
    x_.block_unpack.assign(x_.was.arcdefs.size(), NONE);
    x_.list_piece.assign(x_.was.echolists.size(), NONE);
    for (std::uint32_t p = 0; p < pieces.size(); ++p) {
      const traced_piece& piece = pieces[p];
      if (x_.line_first_piece[piece.line] == NONE) x_.line_first_piece[piece.line] = p;
      x_.line_last_piece[piece.line] = p;
      index_piece(p, piece);
    }
    for (std::uint32_t b = 0; b < x_.block_last.size(); ++b)
      if (x_.block_last[b] != NONE && pieces[x_.block_last[b]].role != piece_role::packer_end) x_.open_block = b;
    index_node_words();
    match(x_.was.nodecfgs, x_.now.nodecfgs, x_.node_now, x_.node_was);
    match(x_.was.arcdefs, x_.now.arcdefs, x_.program_now, x_.program_was);
    match(x_.was.echolists, x_.now.echolists, x_.list_now, x_.list_was);
  }

 private:
  void index_piece(std::uint32_t p, const traced_piece& piece) {
    if (piece.keyword && piece.role != piece_role::other) {
      const int rank = rank_of(piece.keyword);
      if (rank >= 0 && (!is_block(piece) || piece.role == piece_role::packer_head)) x_.rank_pieces[rank].push_back(p);
    }
    switch (piece.role) {
      case piece_role::setting: x_.setting_pieces[piece.keyword].push_back(p); break;
      case piece_role::packer_head: case piece_role::packer_pack: case piece_role::packer_unpack:
      case piece_role::packer_other: case piece_role::packer_end: index_block_piece(p, piece); break;
      case piece_role::echolist: x_.list_piece[piece.record] = p; break;
      case piece_role::node_list: index_list_piece(p, piece); break;
      default: break;
    }
  }

  // The keywords are the reader's own few strings: their ranks are looked
  // up once each.
  int rank_of(const char* keyword) {
    for (const auto& [k, rank] : ranks_)
      if (k == keyword) return rank;
    ranks_.emplace_back(keyword, writer_rank(keyword));
    return ranks_.back().second;
  }

  void index_block_piece(std::uint32_t p, const traced_piece& piece) {
    const std::uint32_t b = piece.record;
    if (x_.block_first[b] == NONE) x_.block_first[b] = p;
    x_.block_last[b] = p;
    if (piece.role == piece_role::packer_pack) x_.block_pack[b] = p;
    if (piece.role == piece_role::packer_unpack) x_.block_unpack[b] = p;
  }

  void index_list_piece(std::uint32_t p, const traced_piece& piece) {
    group_key key{list_kind::none, 0};
    const std::string_view keyword = piece.keyword;
    if (keyword == "USEPACKER") {
      key = {list_kind::usepacker, piece.head_value == ARCTYPE_NONE ? PROGRAM_NONE : piece.head_value};
    } else if (keyword == "PKTTYPE") {
      key = {list_kind::pkttype, piece.head_value};
    } else if (keyword == "ROUTE_TO") {
      key = {list_kind::route, address_key(piece.route)};
    } else if (const std::uint64_t g = status_of(piece); g != NONE) {
      key = {list_kind::status, g};
    }
    x_.kinds[p] = key.kind;
    x_.group_pieces[key].push_back(p);
  }

  // Every node's words, found by node: a counting sort of the trace's words.
  void index_node_words() {
    const std::size_t nodes = x_.was.nodecfgs.size();
    const auto& words = x_.trace.words;
    x_.node_words_start.assign(nodes + 1, 0);
    for (const traced_word& w : words) ++x_.node_words_start[w.node + 1];
    for (std::size_t n = 0; n < nodes; ++n) x_.node_words_start[n + 1] += x_.node_words_start[n];
    x_.node_words.resize(words.size());
    std::vector<std::uint32_t> fill(x_.node_words_start.begin(), x_.node_words_start.end() - 1);
    for (std::uint32_t w = 0; w < words.size(); ++w) x_.node_words[fill[words[w].node]++] = w;
  }

  template <class T>
  static void match(const std::vector<T>& was, const std::vector<T>& now, std::vector<std::uint32_t>& now_of_was,
                    std::vector<std::uint32_t>& was_of_now) {
    now_of_was.assign(was.size(), NONE);
    was_of_now.assign(now.size(), NONE);
    for (std::uint32_t j = 0; j < now.size(); ++j) {
      const std::uint32_t o = now[j].origin;
      if (o < was.size() && now_of_was[o] == NONE) {
        now_of_was[o] = j;
        was_of_now[j] = o;
      }
    }
  }

  patch_index& x_;
  std::vector<std::pair<const char*, int>> ranks_;
};

struct new_line {
  std::string text;
  int rank;  // where the writer puts its keyword: new lines at one place go in this order
};

// A place for new lines: after or before a piece's line, or at the end.
struct line_place {
  enum { after, before, end } where = end;
  std::uint32_t piece = NONE;
};

// Where a new line is asked to go: a place, or a rule that finds one once
// every pass has planned its edits, so that a line is never put beside a
// line the same save removes (the same commands one at a time and in one
// batch then give one text).
struct line_request {
  enum rule_kind { fixed, by_rank, record, usepacker } rule = fixed;
  line_place place;             // fixed
  int rank = 0;                 // by_rank, record: the keyword's
  std::uint32_t after = NONE;   // record: the line of the record before it
  std::uint64_t program = 0;    // usepacker

  static line_request at(line_place place) { return {fixed, place, 0, NONE, 0}; }
  static line_request of_rank(int rank) { return {by_rank, {}, rank, NONE, 0}; }
  static line_request of_record(int rank, std::uint32_t after) { return {record, {}, rank, after, 0}; }
  static line_request of_program(std::uint64_t program) { return {usepacker, {}, 0, NONE, program}; }
};

// The rank of new lines inside a PACKER block (its PACK and UNPACK): first
// among the new lines after a block's line, before an END the block lacks.
constexpr int BLOCK_LINE_RANK = -2;

// What a save changes: the edits of pieces, the words gone from the file,
// and new lines before or after a piece's line or at the end (indexes into
// new_lines).
struct patch_plan {
  std::unordered_map<std::uint32_t, piece_edit> edits;
  std::vector<bool> word_gone;  // by the trace's word
  // A deque: a group's overflow line is appended to through a pointer kept
  // while more lines are added, which a vector's growth would leave dangling.
  std::deque<new_line> new_lines;
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> before, after;
  std::vector<std::size_t> at_end;
  std::unordered_map<std::uint32_t, line_request> new_block_place;  // by a new program's place now
  std::vector<std::pair<line_request, std::size_t>> requested;  // new lines not yet placed, in order
};


// ---- the text of the index and the plan (render) ----------------------------
// The file's lines in order: each copied as it stands, or as its pieces
// with their edits, with the new lines planned before and after it.
class renderer {
 public:
  renderer(const patch_index& index, const patch_plan& plan) : index_(index), plan_(plan) {
    // A file that ends inside a PACKER block gets its END before any line
    // after the block, which would be read as a line of the block.
    if (index.open_block != NONE) {
      const auto e = plan.edits.find(index.block_first[index.open_block]);
      end_owed_ = e == plan.edits.end() || !e->second.removed;
    }
  }
  friend std::string render(const patch_index& index, const patch_plan& plan);

 private:
  bool line_changes(std::uint32_t first, std::uint32_t last) const {
    for (std::uint32_t p = first; p <= last; ++p) {
      const auto e = plan_.edits.find(p);
      if (e != plan_.edits.end() && e->second.changes_text()) return true;
    }
    return false;
  }

  template <class M>
  static const std::vector<std::size_t>* lines_at(const M& map, std::uint32_t p) {
    const auto it = map.find(p);
    return it == map.end() ? nullptr : &it->second;
  }

  // Lines go out with their own line end; new lines with the file's. A
  // last line without a line end keeps none unless a line follows it.
  class output {
   public:
    output(std::string& out, const std::string& eol) : out_(out), eol_(eol) {}
    void line(std::string_view text, std::string_view ending) {
      if (open_) out_.append(eol_);
      out_.append(text).append(ending);
      open_ = ending.empty();
    }
    // Whole lines of the file as they stand; the file's last may have no end.
    void lines(std::string_view text) {
      if (text.empty()) return;
      if (open_) out_.append(eol_);
      out_.append(text);
      open_ = text.back() != '\n';
    }

   private:
    std::string& out_;
    const std::string& eol_;
    bool open_ = false;
  };

  // past_the_file: the new lines after the file's last line, where a
  // block the file ends in is still open.
  void add_new_lines(output& out, const std::vector<std::size_t>* which, bool past_the_file = false) const {
    if (!which) return;
    for (std::size_t n : *which) {
      if (past_the_file && end_owed_ && plan_.new_lines[n].rank != BLOCK_LINE_RANK) {
        out.line("END", index_.eol);
        end_owed_ = false;
      }
      out.line(plan_.new_lines[n].text, index_.eol);
    }
  }

  // The file's lines that change or get new lines around them, in order.
  std::vector<std::uint32_t> touched_lines() const {
    std::vector<std::uint32_t> lines;
    for (const auto& [p, e] : plan_.edits)
      if (e.changes_text()) lines.push_back(index_.trace.pieces[p].line);
    for (const auto* around : {&plan_.before, &plan_.after})
      for (const auto& [p, which] : *around) lines.push_back(index_.trace.pieces[p].line);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
  }

  // What a rewritten or removed piece keeps of the text the reader does
  // not read, byte for byte: on the same line, or on a line of its own.
  struct kept_tail {
    std::string same_line, own_line;
  };

  // A rewritten piece keeps its tail from a tab, a NUL or a bare CR on:
  // after the new text where the reader still ignores it there (a tab and
  // a NUL end what it reads; after a bare CR it reads on, so a tab goes in
  // front unless the line is one value's), else, past what the reader
  // takes as one line, on a line of its own behind a tab, which the reader
  // reads as blank. A removed piece keeps what follows a bare CR (lines to
  // an editor that honours CR) that way; a note after a tab goes with it.
  kept_tail tail_kept(std::uint32_t p, const piece_edit& e) const {
    if (!e.removed && !e.rewritten) return {};
    const std::string_view raw = index_.raw_piece(p);
    const std::size_t at = raw.find_first_of(std::string_view("\t\r\0", 3));
    if (at == std::string_view::npos) return {};
    const std::string_view tail = raw.substr(at);
    const bool words_after_cr = tail[0] == '\r' && std::any_of(tail.begin(), tail.end(), [](char c) {
      return static_cast<unsigned char>(c) > ' ';
    });
    std::string own(tail[0] == '\r' ? 1 : 0, '\t');
    own.append(tail);
    if (e.removed) return {"", words_after_cr ? own : ""};
    // After a value the reader reads no further; a keyword alone ends only at a space.
    const bool reads_no_further = index_.trace.pieces[p].role == piece_role::setting && e.text.find(' ') != std::string::npos;
    const std::string same = (words_after_cr && !reads_no_further) ? own : std::string(tail);
    if (e.text.size() + same.size() <= MAX_LINE) return {same, ""};
    return {"", own};
  }

  // A changed line, piece by piece. A line longer than the reader takes
  // stays one line while each piece keeps its length (one that got shorter
  // is filled out with blanks, which the reader trims), so every piece after
  // it is read from where it was; a line ends after a piece that grew, and
  // the next piece starts a line of its own, as it was read before.
  void render_pieces(output& out, std::uint32_t first, std::uint32_t last, std::string_view ending) const {
    const std::string_view piece_end = ending.empty() ? std::string_view(index_.eol) : ending;
    std::string current;
    for (std::uint32_t p = first; p <= last; ++p) {
      const std::string_view raw = index_.raw_piece(p);
      const auto e = plan_.edits.find(p);
      if (e == plan_.edits.end()) {
        current.append(raw);
        if (p == last) out.line(current, ending);
        continue;
      }
      const kept_tail tail = tail_kept(p, e->second);
      if (p == last) {
        if (!e->second.removed)
          out.line(current + render_piece(raw, e->second) + tail.same_line, ending);
        else if (!current.empty())
          out.line(current, tail.own_line.empty() ? ending : piece_end);
        if (!tail.own_line.empty()) out.line(tail.own_line, ending);
        continue;
      }
      const bool removed = e->second.removed;
      std::string text = removed ? tail.own_line : render_piece(raw, e->second, true) + tail.same_line;
      if ((removed || tail.own_line.empty()) && text.size() <= raw.size()) {
        current.append(text).append(raw.size() - text.size(), ' ');
        continue;
      }
      out.line(current + text, piece_end);
      if (!removed && !tail.own_line.empty()) out.line(tail.own_line, piece_end);
      current.clear();
    }
  }

  void render_line(output& out, std::size_t l) const {
    const file_line& line = index_.lines[l];
    const std::string_view ending = std::string_view(index_.file).substr(line.content_end, line.end - line.content_end);
    const std::uint32_t first = index_.line_first_piece[l], last = index_.line_last_piece[l];
    add_new_lines(out, lines_at(plan_.before, first));
    if (!line_changes(first, last)) {
      out.line(std::string_view(index_.file).substr(line.begin, line.content_end - line.begin), ending);
    } else {
      render_pieces(out, first, last, ending);
    }
    add_new_lines(out, lines_at(plan_.after, last), l + 1 == index_.lines.size());
  }

  // The lines that stay go out as one copy of the file's bytes between the
  // lines that change.
  std::string render() const {
    std::string text;
    text.reserve(index_.file.size() + index_.file.size() / 16 + 256);
    output out(text, index_.eol);
    std::size_t next = 0;
    for (std::uint32_t l : touched_lines()) {
      if (l > next) out.lines(std::string_view(index_.file).substr(index_.lines[next].begin, index_.lines[l].begin - index_.lines[next].begin));
      render_line(out, l);
      next = l + 1;
    }
    if (next < index_.lines.size()) out.lines(std::string_view(index_.file).substr(index_.lines[next].begin));
    add_new_lines(out, &plan_.at_end, true);
    return text;
  }


  const patch_index& index_;
  const patch_plan& plan_;
  mutable bool end_owed_ = false;
};

std::string render(const patch_index& index, const patch_plan& plan) { return renderer(index, plan).render(); }

// ---- edits of the plan: pieces rewritten or removed, words removed ----------

void remove_piece(const patch_index& index, patch_plan& plan, std::uint32_t p) {
  plan.edits[p].removed = true;
  const traced_piece& piece = index.trace.pieces[p];
  for (std::uint32_t w = piece.first_word; w < piece.first_word + piece.words; ++w) plan.word_gone[w] = true;
}

void rewrite_piece(patch_plan& plan, std::uint32_t p, std::string text) {
  piece_edit& e = plan.edits[p];
  e.rewritten = true;
  e.text = std::move(text);
}

std::size_t words_left(const patch_index& index, const patch_plan& plan, std::uint32_t p) {
  const traced_piece& piece = index.trace.pieces[p];
  std::size_t left = 0;
  for (std::uint32_t w = piece.first_word; w < piece.first_word + piece.words; ++w) left += !plan.word_gone[w];
  return left;
}

void remove_word(const patch_index& index, patch_plan& plan, std::uint32_t w) {
  if (plan.word_gone[w]) return;
  plan.word_gone[w] = true;
  const traced_word& word = index.trace.words[w];
  piece_edit& e = plan.edits[word.piece];
  e.removed_words.push_back(word.at);
  if (words_left(index, plan, word.piece) == 0 && e.inserted.empty()) e.removed = true;
}

// Whether a word still fits on a piece's line as the reader takes it.
bool fits(const patch_index& index, const patch_plan& plan, std::uint32_t p, const std::string& word) {
  const auto e = plan.edits.find(p);
  return index.room_used(p) + (e == plan.edits.end() ? 0 : e->second.added_length) + 1 + word.size() <= MAX_LINE;
}

// ---- where a new line goes ------------------------------------------------------
// New lines at one place go in the writer's order of their keywords (its
// rank), and in the order they were made for one keyword. A line is asked
// for first (put_line) and placed once every pass has planned (settle_lines).
std::string& put_line(patch_plan& plan, const line_request& request, std::string text, int rank) {
  plan.new_lines.push_back({std::move(text), rank});
  plan.requested.emplace_back(request, plan.new_lines.size() - 1);
  return plan.new_lines.back().text;
}

std::string& new_line_after(patch_plan& plan, std::uint32_t p, std::string text, int rank) {
  return put_line(plan, line_request::at({line_place::after, p}), std::move(text), rank);
}

bool stays(const patch_plan& plan, std::uint32_t p) {
  const auto e = plan.edits.find(p);
  return e == plan.edits.end() || !e->second.removed;
}

// Where the writer puts a keyword's line: after the last line of the same
// keyword, else after the lines the writer puts before it, else before the
// lines it puts after it, else at the end; lines the save removes aside.
line_place rank_place(const patch_index& index, const patch_plan& plan, int rank) {
  for (auto it = index.rank_pieces.upper_bound(rank); it != index.rank_pieces.begin();) {
    --it;
    for (auto p = it->second.rbegin(); p != it->second.rend(); ++p)
      if (stays(plan, *p)) return {line_place::after, index.unit_last(*p)};
  }
  for (auto it = index.rank_pieces.upper_bound(rank); it != index.rank_pieces.end(); ++it)
    for (std::uint32_t p : it->second)
      if (stays(plan, p)) return {line_place::before, p};
  return {};
}

std::string& new_line_by_rank(patch_plan& plan, const char* keyword, std::string text) {
  const int rank = writer_rank(keyword);
  return put_line(plan, line_request::of_rank(rank), std::move(text), rank);
}

// A record's new line: after the line of the record before it, else
// before the first line of its keyword, else where the writer puts it.
line_place record_place(const patch_index& index, const patch_plan& plan, int rank, std::uint32_t after) {
  if (after != NONE) return {line_place::after, index.unit_last(after)};
  if (auto it = index.rank_pieces.find(rank); it != index.rank_pieces.end())
    for (std::uint32_t p : it->second)
      if (stays(plan, p)) return {line_place::before, p};
  return rank_place(index, plan, rank);
}

line_request record_request(const char* keyword, std::uint32_t after) {
  return line_request::of_record(writer_rank(keyword), after);
}

std::string& new_record_line(patch_plan& plan, const char* keyword, std::uint32_t after, std::string text) {
  return put_line(plan, record_request(keyword, after), std::move(text), writer_rank(keyword));
}

line_place place_of(const patch_index& index, const patch_plan& plan, const line_request& request);

// A new USEPACKER line must follow the block of its program, which the
// reader has to have met: a new program's line goes where the new block
// goes (after it, by rank), an old one's no earlier than after its block.
line_place usepacker_place(const patch_index& index, const patch_plan& plan, std::uint64_t program) {
  if (program >= NEW_PROGRAM && program != PROGRAM_NONE)
    return place_of(index, plan, plan.new_block_place.at(static_cast<std::uint32_t>(program - NEW_PROGRAM)));
  line_place place = rank_place(index, plan, writer_rank("USEPACKER"));
  if (program == PROGRAM_NONE || index.block_last[program] == NONE) return place;
  const std::uint32_t block_end = index.block_last[program];
  if (place.where == line_place::end || place.piece > block_end) return place;
  return {line_place::after, block_end};
}

line_place place_of(const patch_index& index, const patch_plan& plan, const line_request& request) {
  switch (request.rule) {
    case line_request::fixed: return request.place;
    case line_request::by_rank: return rank_place(index, plan, request.rank);
    case line_request::record: return record_place(index, plan, request.rank, request.after);
    case line_request::usepacker: return usepacker_place(index, plan, request.program);
  }
  return {};
}

// A new line before or after a piece goes around its whole line, which a
// line longer than the reader takes may hold several pieces of.
void settle_lines(const patch_index& index, patch_plan& plan) {
  for (const auto& [request, n] : plan.requested) {
    const line_place place = place_of(index, plan, request);
    std::vector<std::size_t>& lines =
        place.where == line_place::after    ? plan.after[index.line_last_piece[index.trace.pieces[place.piece].line]]
        : place.where == line_place::before ? plan.before[index.line_first_piece[index.trace.pieces[place.piece].line]]
                                            : plan.at_end;
    const int rank = plan.new_lines[n].rank;
    auto at = lines.end();
    while (at != lines.begin() && plan.new_lines[*std::prev(at)].rank > rank) --at;
    lines.insert(at, n);
  }
  plan.requested.clear();
}

// ---- settings of one line ----------------------------------------------------
// What a setting's line means: the line the writer gives what the reader
// reads from it, so that INBOUND C:\IN and INBOUND C:\IN\ (the reader adds
// the backslash) are one setting and its line stays as written.
std::string meaning(const setting_writer& w, const std::string& line) {
  return line.empty() ? line : w.line(settings_of_text(line));
}

void patch_settings(const patch_index& index, patch_plan& plan) {
  for (const setting_writer& w : setting_lines()) {
    const std::string was = w.line(index.was), now = w.line(index.now);
    // A kept line says what the reader reads from it: a mask the writer
    // puts as NONE may be written -80000000.
    const bool kept_says_now =
        std::strcmp(w.keyword, "LOG") != 0 || log_mask_reads_as_held(index.now.log_mask, index.was.log_mask);
    if ((was == now || meaning(w, was) == meaning(w, now)) && kept_says_now) continue;
    const auto found = index.setting_pieces.find(w.keyword);
    if (now.empty()) {
      if (found != index.setting_pieces.end())
        for (std::uint32_t p : found->second) remove_piece(index, plan, p);
    } else if (found != index.setting_pieces.end()) {
      rewrite_piece(plan, found->second.back(), now);  // the last line is the one that counts
    } else {
      new_line_by_rank(plan, w.keyword, now);
    }
  }
}

// ---- archive programs -----------------------------------------------------------

void patch_command(const patch_index& index, patch_plan& plan, std::uint32_t b, const char* was, const char* now,
                   std::uint32_t piece, std::string line) {
  if (std::strcmp(was, now) == 0) return;
  if (piece != NONE)
    rewrite_piece(plan, piece, std::move(line));  // a later command line replaces the earlier ones
  else
    new_line_after(plan, index.block_first[b], std::move(line), BLOCK_LINE_RANK);
}

// A longer name takes room from the line: the nodes at its end that no
// longer fit leave it, and the last pass puts them on another line.
void rename_usepacker_lines(const patch_index& index, patch_plan& plan, std::uint32_t b, const char* name) {
  const auto found = index.group_pieces.find({list_kind::usepacker, b});
  if (found == index.group_pieces.end()) return;
  const std::size_t length = std::strlen(name);
  for (std::uint32_t p : found->second) {
    const traced_piece& piece = index.trace.pieces[p];
    piece_edit& e = plan.edits[p];
    const std::size_t before = piece.head.end - piece.head.begin;
    e.added_length += length > before ? length - before : 0;
    std::size_t used = index.room_used(p) + e.added_length;
    for (std::uint32_t w = piece.first_word + piece.words; w-- > piece.first_word && used > MAX_LINE;) {
      if (plan.word_gone[w]) continue;
      used -= index.trace.words[w].at.end - index.trace.words[w].at.begin + 1;
      remove_word(index, plan, w);
    }
    e.replaced_words.push_back({piece.head, name});
  }
}

void patch_program(const patch_index& index, patch_plan& plan, std::uint32_t b, const arcdef& was, const arcdef& now) {
  if (packer_head_line(was) != packer_head_line(now)) rewrite_piece(plan, index.block_first[b], packer_head_line(now));
  if (std::strcmp(was.name, now.name) != 0) rename_usepacker_lines(index, plan, b, now.name);
  patch_command(index, plan, b, was.pack, now.pack, index.block_pack[b], pack_line(now));
  patch_command(index, plan, b, was.unpack, now.unpack, index.block_unpack[b], unpack_line(now));
}

void patch_programs(const patch_index& index, patch_plan& plan) {
  for (std::uint32_t b = 0; b < index.was.arcdefs.size(); ++b) {
    if (index.block_first[b] == NONE) continue;
    if (index.program_now[b] == NONE) {
      for (std::uint32_t p = index.block_first[b]; p <= index.block_last[b]; ++p) remove_piece(index, plan, p);
      continue;
    }
    patch_program(index, plan, b, index.was.arcdefs[b], index.now.arcdefs[index.program_now[b]]);
  }
  std::uint32_t before = NONE;
  for (std::uint32_t k = 0; k < index.now.arcdefs.size(); ++k) {
    const std::uint32_t b = index.program_was[k];
    if (b != NONE && index.block_first[b] != NONE) {
      before = index.block_last[b];
      continue;
    }
    if (b != NONE) continue;
    const std::string block = packer_block(index.now.arcdefs[k], index.eol);
    plan.new_block_place[k] = record_request("PACKER", before);
    put_line(plan, plan.new_block_place[k], block, writer_rank("PACKER"));
  }
}

// ---- echo lists -------------------------------------------------------------------

// Flags of a line that stays: only the flags that changed, the others as
// written. False when the line cannot be changed so (a flag word the
// reader did not store as it stands, or a line that would grow too long).
bool patch_flags(const patch_index& index, patch_plan& plan, std::uint32_t p, const std::vector<areafix_flag>& was,
                 const std::vector<areafix_flag>& now) {
  const traced_piece& piece = index.trace.pieces[p];
  if (!piece.flags_as_written || piece.flags != was.size() || index.piece_is_split(p)) return false;
  std::vector<std::string> a, b;
  for (const areafix_flag& f : was) a.emplace_back(f.text);
  for (const areafix_flag& f : now) b.emplace_back(f.text);
  dtl::Diff<std::string> diff(a, b);
  diff.compose();
  piece_edit changed;
  std::uint16_t anchor = piece.head.end;
  std::uint32_t next = piece.first_flag;
  for (const auto& [flag, info] : diff.getSes().getSequence()) {
    if (info.type == dtl::SES_COMMON) {
      anchor = index.trace.flags[next++].end;
    } else if (info.type == dtl::SES_DELETE) {
      changed.removed_words.push_back(index.trace.flags[next]);
      anchor = index.trace.flags[next++].end;
    } else {
      changed.add_word(anchor, false, flag);
    }
  }
  if (index.room_used(p) + changed.added_length > MAX_LINE) return false;
  piece_edit& e = plan.edits[p];
  for (const word_at& w : changed.removed_words) e.removed_words.push_back(w);
  for (word_insertion& i : changed.inserted) e.add_word(i.at, i.before_word, std::move(i.text));
  return true;
}

void patch_echolists(const patch_index& index, patch_plan& plan) {
  for (std::uint32_t l = 0; l < index.was.echolists.size(); ++l) {
    const std::uint32_t p = index.list_piece[l];
    if (p == NONE) continue;
    if (index.list_now[l] == NONE) {
      remove_piece(index, plan, p);
      continue;
    }
    const echolist &was = index.was.echolists[l], &now = index.now.echolists[index.list_now[l]];
    const std::string line = echolist_line(now);
    if (echolist_line(was) == line) continue;
    echolist bare_was = was, bare_now = now;
    bare_was.flags.clear();
    bare_now.flags.clear();
    if (echolist_line(bare_was) != echolist_line(bare_now) || !patch_flags(index, plan, p, was.flags, now.flags))
      rewrite_piece(plan, p, line);
  }
  std::uint32_t before = NONE;
  for (std::uint32_t k = 0; k < index.now.echolists.size(); ++k) {
    const std::uint32_t l = index.list_was[k];
    if (l != NONE && index.list_piece[l] != NONE) before = index.list_piece[l];
    // New lines after one piece keep the order they were made in.
    if (l == NONE) new_record_line(plan, "ECHOLIST", before, echolist_line(index.now.echolists[k]));
  }
}

// ---- a node's own lines -----------------------------------------------------
// The lines a node has of its own, one each: the keyword, the writer's line,
// and where a new one goes (after the same kind's line of the node before it,
// else by the keyword's rank). A new kind is added here and in the switches
// over own_kind, which have no default, so the compiler names every place.
enum class own_kind : std::uint8_t { pktpwd, pkttype, areafix };
constexpr std::size_t own_kinds = 3;

struct own_line_kind {
  const char* keyword;
  std::string (*line)(const nodecfg& n);  // "" when the node has none
};
const own_line_kind own_line_kinds[own_kinds] = {
    {"PKTPWD", pktpwd_line},
    {"PKTTYPE", pkttype_line},
    {"AREAFIX", areafix_line},
};
const own_line_kind& kind_of(own_kind k) { return own_line_kinds[static_cast<std::size_t>(k)]; }

// The whole line a node's own piece is rewritten to. Every role is named,
// so that a new kind of a node's own line cannot go unhandled here.
std::string own_line(piece_role role, const nodecfg& now) {
  switch (role) {
    case piece_role::pktpwd: return kind_of(own_kind::pktpwd).line(now);
    case piece_role::areafix: return kind_of(own_kind::areafix).line(now);
    case piece_role::other: case piece_role::setting: case piece_role::packer_head: case piece_role::packer_pack:
    case piece_role::packer_unpack: case piece_role::packer_other: case piece_role::packer_end:
    case piece_role::node_list: case piece_role::echolist: break;  // no node's own line (PKTTYPE is a list)
  }
  return {};
}

// ---- the node pass ----------------------------------------------------------
// What changed on the lines that name each node read, then, in table order,
// the new lines and the groups each node joins, so that each goes after the
// node before it. Its own state: the groups' places as nodes join them, the
// groups a renamed node left for want of room, and which nodes a new line
// or a joined group names.
class node_pass {
  using own_pieces_before = std::array<std::uint32_t, own_kinds>;

 public:
  node_pass(const patch_index& index, patch_plan& plan)
      : index_(index), plan_(plan), mentioned_(index.now.nodecfgs.size(), false) {}

  void run() {
    patch_nodes();
    add_node_lines();
    add_usepacker_where_needed();
  }

 private:
  const reading_trace& trace() const { return index_.trace; }

  void remove_words(std::uint32_t node, list_kind kind, std::uint64_t value, bool any_value) {
    index_.for_each_word(node, [&](std::uint32_t w, const traced_piece& piece) {
      if (piece.role != piece_role::node_list || index_.kinds[trace().words[w].piece] != kind) return;
      if (!any_value && status_of(piece) != value) return;
      remove_word(index_, plan_, w);
    });
  }

  void patch_nodes() {
    for (std::uint32_t i = 0; i < index_.was.nodecfgs.size(); ++i) {
      if (index_.node_now[i] == NONE) {
        index_.for_each_word(i, [&](std::uint32_t w, const traced_piece& piece) {
          if (piece.role == piece_role::node_list)
            remove_word(index_, plan_, w);
          else
            remove_piece(index_, plan_, trace().words[w].piece);
        });
        continue;
      }
      patch_node(i, index_.was.nodecfgs[i], index_.now.nodecfgs[index_.node_now[i]]);
    }
  }

  void patch_node(std::uint32_t i, const nodecfg& was, const nodecfg& now) {
    if (!(was.addr == now.addr)) rename_node(i, now);
    for (std::size_t g = 0; g < std::size(mail_status_groups); ++g)
      if ((was.attr & mail_status_groups[g].bit) && !(now.attr & mail_status_groups[g].bit))
        remove_words(i, list_kind::status, g, false);
    if (std::strcmp(was.pktpwd, now.pktpwd) != 0) patch_packet_password(i, now);
    if (packet_type_as_read_back(was.pkttype) != packet_type_as_read_back(now.pkttype)) {
      index_.for_each_word(i, [&](std::uint32_t w, const traced_piece& piece) {
        if (index_.kinds[trace().words[w].piece] == list_kind::pkttype && piece.head_value != UNKNOWN_TYPE)
          remove_word(index_, plan_, w);
      });
    }
    if (index_.program_was_of(was) != index_.program_now_of(now)) remove_words(i, list_kind::usepacker, 0, true);
    if (!(was.route == now.route)) remove_words(i, list_kind::route, 0, true);
    if (std::strcmp(was.password, now.password) != 0 || !same_flags(was.flags, now.flags)) patch_areafix(i, was, now);
  }

  // A node's new address wherever the file names it. Where the longer
  // address would take a line past what the reader takes, the node leaves
  // that line and joins its group again like a new member, and a line of
  // its own is written whole.
  void rename_node(std::uint32_t i, const nodecfg& now) {
    const std::string text = written_addr(now.addr);
    index_.for_each_word(i, [&](std::uint32_t w, const traced_piece& piece) {
      const traced_word& word = trace().words[w];
      piece_edit& e = plan_.edits[word.piece];
      const std::size_t before = word.at.end - word.at.begin;
      const std::size_t growth = text.size() > before ? text.size() - before : 0;
      if (index_.room_used(word.piece) + e.added_length + growth <= MAX_LINE) {
        e.added_length += growth;
        e.replaced_words.push_back({word.at, text});
      } else if (piece.role == piece_role::node_list) {
        remove_word(index_, plan_, w);
        rejoin_[index_.node_now[i]].push_back(word.piece);
      } else {
        rewrite_piece(plan_, word.piece, own_line(piece.role, now));
      }
    });
  }

  // The groups a renamed node left for want of room and still belongs to.
  void rejoin_groups(std::uint32_t j, const nodecfg& was, const nodecfg& now, const own_pieces_before& last) {
    const auto found = rejoin_.find(j);
    if (found == rejoin_.end()) return;
    for (std::uint32_t p : found->second) {
      const traced_piece& piece = trace().pieces[p];
      if (index_.kinds[p] == list_kind::status) {
        const mail_status_group& g = mail_status_groups[status_of(piece)];
        if ((was.attr & g.bit) && (now.attr & g.bit)) join_group({list_kind::status, status_of(piece)}, j, g.keyword, g.keyword);
      } else if (index_.kinds[p] == list_kind::route && was.route == now.route) {
        join_group({list_kind::route, address_key(now.route)}, j, "ROUTE_TO", route_head(now.route));
      } else if (index_.kinds[p] == list_kind::pkttype && piece.head_value == packet_type_as_read_back(now.pkttype) &&
                 now.pkttype != PKT_TYPE_2PLUS) {
        add_own_line(own_kind::pkttype, last, now, j);
      }  // a USEPACKER line: the last pass puts the node where it must be
    }
  }

  void patch_packet_password(std::uint32_t i, const nodecfg& now) {
    const std::vector<std::uint32_t> pieces = index_.own_pieces(i, piece_role::pktpwd);
    if (!now.pktpwd[0]) {
      for (std::uint32_t p : pieces) remove_piece(index_, plan_, p);
    } else if (!pieces.empty()) {
      rewrite_piece(plan_, pieces.back(), kind_of(own_kind::pktpwd).line(now));  // the last line is the one that counts
    }  // else a new line, with the new nodes' lines
  }

  void patch_areafix(std::uint32_t i, const nodecfg& was, const nodecfg& now) {
    const std::vector<std::uint32_t> pieces = index_.own_pieces(i, piece_role::areafix);
    if (!now.password[0]) {
      for (std::uint32_t p : pieces) remove_piece(index_, plan_, p);
      return;
    }
    if (pieces.empty()) return;  // a new line, with the new nodes' lines
    const std::uint32_t last = pieces.back();  // it replaces the password and flags of any before it
    if (std::strcmp(was.password, now.password) != 0 || !patch_flags(index_, plan_, last, was.flags, now.flags))
      rewrite_piece(plan_, last, kind_of(own_kind::areafix).line(now));
  }

  // ---- new lines and joined groups ----
  // Nodes join in table order, so each goes after the one before it.
  void add_node_lines() {
    own_pieces_before last;
    last.fill(NONE);
    for (std::uint32_t j = 0; j < index_.now.nodecfgs.size(); ++j) {
      const nodecfg& now = index_.now.nodecfgs[j];
      const std::uint32_t i = index_.node_was[j];
      const nodecfg* was = i == NONE ? nullptr : &index_.was.nodecfgs[i];
      if (i != NONE) {
        note_own_lines(i, last);
        rejoin_groups(j, *was, now, last);
      }
      for (std::size_t g = 0; g < std::size(mail_status_groups); ++g)
        if ((now.attr & mail_status_groups[g].bit) && !(was && (was->attr & mail_status_groups[g].bit)))
          join_group({list_kind::status, g}, j, mail_status_groups[g].keyword, mail_status_groups[g].keyword);
      if (now.route.zone != 0 && (!was || !(was->route == now.route)))
        join_group({list_kind::route, address_key(now.route)}, j, "ROUTE_TO", route_head(now.route));
      for (const own_kind k : {own_kind::pktpwd, own_kind::pkttype, own_kind::areafix})
        if (needs_new_own_line(k, i, was, now)) add_own_line(k, last, now, j);
    }
  }

  // Whether a node gets a new line of the kind: one it had none of, or one
  // whose line the node's own pass did not rewrite.
  bool needs_new_own_line(own_kind k, std::uint32_t i, const nodecfg* was, const nodecfg& now) const {
    switch (k) {
      case own_kind::pktpwd:
        return now.pktpwd[0] &&
               (!was || (std::strcmp(was->pktpwd, now.pktpwd) != 0 && index_.own_pieces(i, piece_role::pktpwd).empty()));
      case own_kind::pkttype:
        return now.pkttype != PKT_TYPE_2PLUS &&
               (!was || packet_type_as_read_back(was->pkttype) != packet_type_as_read_back(now.pkttype));
      case own_kind::areafix:
        return now.password[0] && (!was || (!was->password[0] && index_.own_pieces(i, piece_role::areafix).empty()));
    }
    return false;
  }

  // The last own line of each kind of a node read, in table order: a new
  // line of that kind goes after it.
  void note_own_lines(std::uint32_t i, own_pieces_before& last) const {
    index_.for_each_word(i, [&](std::uint32_t w, const traced_piece& piece) {
      const std::uint32_t p = trace().words[w].piece;
      if (piece.role == piece_role::pktpwd) last[static_cast<std::size_t>(own_kind::pktpwd)] = p;
      if (piece.role == piece_role::areafix) last[static_cast<std::size_t>(own_kind::areafix)] = p;
      if (index_.kinds[p] == list_kind::pkttype) last[static_cast<std::size_t>(own_kind::pkttype)] = p;
    });
  }

  void add_own_line(own_kind k, const own_pieces_before& last, const nodecfg& now, std::uint32_t j) {
    new_record_line(plan_, kind_of(k).keyword, last[static_cast<std::size_t>(k)], kind_of(k).line(now));
    mentioned_[j] = true;
  }

  struct place {
    std::uint32_t piece = NONE;
    std::uint16_t at = 0;
    bool before_word = false;
  };
  struct group_state {
    std::map<std::uint32_t, place> places;  // by the node's place in the table now
    std::uint32_t last_piece = NONE;
    std::map<std::uint32_t, std::string*> overflow;  // into plan.new_lines, which is a deque
  };

  // A node joining a group goes onto one of the group's lines, after the
  // node before it in the table (or in front of the one after it), while
  // the line stays within what the reader takes; else onto a new line.
  void join_group(const group_key& key, std::uint32_t j, const char* keyword, const std::string& head) {
    mentioned_[j] = true;
    group_state& g = group(key);
    const std::string word = written_addr(index_.now.nodecfgs[j].addr);
    place where = g.places.empty() ? place{} : neighbour_place(g, j);
    if (where.piece != NONE && fits(index_, plan_, where.piece, word)) {
      piece_edit& e = plan_.edits[where.piece];
      e.removed = false;  // a line whose words all left takes the new one
      e.add_word(where.at, where.before_word, word);
      g.places[j] = where;
      return;
    }
    // A new line after the line it would have joined, or the group's
    // last line; one new line takes every node that does not fit.
    std::string*& overflow = g.overflow[where.piece];
    if (overflow && overflow->size() + 1 + word.size() <= MAX_LINE) {
      overflow->append(" ").append(word);
      return;
    }
    const std::uint32_t anchor = where.piece != NONE ? where.piece : g.last_piece;
    std::string line = head + " " + word;
    if (anchor != NONE)
      overflow = &new_line_after(plan_, anchor, std::move(line), writer_rank(keyword));
    else if (key.kind == list_kind::usepacker)
      overflow = &put_line(plan_, line_request::of_program(key.value), std::move(line), writer_rank(keyword));
    else
      overflow = &new_line_by_rank(plan_, keyword, std::move(line));
  }

  group_state& group(const group_key& key) {
    auto [it, fresh] = groups_.try_emplace(key);
    if (!fresh) return it->second;
    const auto found = index_.group_pieces.find(key);
    if (found == index_.group_pieces.end()) return it->second;
    for (std::uint32_t p : found->second) {
      if (index_.piece_is_split(p)) continue;
      it->second.last_piece = p;
      const traced_piece& piece = trace().pieces[p];
      for (std::uint32_t w = piece.first_word; w < piece.first_word + piece.words; ++w) {
        const std::uint32_t j = index_.node_now[trace().words[w].node];
        if (!plan_.word_gone[w] && j != NONE) it->second.places.emplace(j, place{p, trace().words[w].at.end, false});
      }
    }
    if (it->second.places.empty() && it->second.last_piece != NONE)  // every word gone: the line takes new ones
      it->second.places.emplace(EMPTIED_LINE, place{it->second.last_piece, end_of_head(it->second.last_piece), false});
    return it->second;
  }

  place neighbour_place(const group_state& g, std::uint32_t j) const {
    auto after = g.places.lower_bound(j);
    if (after != g.places.begin()) return std::prev(after)->second;
    if (after->first == EMPTIED_LINE) return after->second;
    const traced_piece& piece = trace().pieces[after->second.piece];
    for (std::uint32_t w = piece.first_word; w < piece.first_word + piece.words; ++w)
      if (trace().words[w].at.end == after->second.at) return {after->second.piece, trace().words[w].at.begin, true};
    return after->second;
  }

  // Where words go on a list line that has none left: after its head word
  // (USEPACKER's name, ROUTE_TO's route), or after the keyword.
  std::uint16_t end_of_head(std::uint32_t p) const {
    const traced_piece& piece = trace().pieces[p];
    if (piece.head.end > 0) return piece.head.end;
    const std::string_view raw = index_.raw_piece(p);
    std::size_t at = 0;
    while (at < raw.size() && static_cast<unsigned char>(raw[at]) <= ' ') ++at;
    while (at < raw.size() && static_cast<unsigned char>(raw[at]) > ' ') ++at;
    return static_cast<std::uint16_t>(at);
  }

  // Every node must be named by some line, and one that no USEPACKER line
  // names reads as using the first program: where that is not its program,
  // it joins its program's line.
  void add_usepacker_where_needed() {
    const std::uint64_t first = index_.now.arcdefs.empty() ? PROGRAM_NONE : index_.program_of_index(0);
    for (std::uint32_t j = 0; j < index_.now.nodecfgs.size(); ++j) {
      const nodecfg& now = index_.now.nodecfgs[j];
      const std::uint32_t i = index_.node_was[j];
      bool named = mentioned_[j], on_usepacker = false;
      if (i != NONE) {
        index_.for_each_word(i, [&](std::uint32_t w, const traced_piece&) {
          if (plan_.word_gone[w]) return;
          named = true;
          on_usepacker |= index_.kinds[trace().words[w].piece] == list_kind::usepacker;
        });
      }
      const std::uint64_t program = index_.program_now_of(now);
      if (on_usepacker || (named && program == first)) continue;
      const std::string name = program == PROGRAM_NONE ? "NONE" : index_.now.arcdefs[now.arctype].name;
      join_group({list_kind::usepacker, program}, j, "USEPACKER", usepacker_head(name.c_str()));
    }
  }

  const patch_index& index_;
  patch_plan& plan_;
  std::vector<bool> mentioned_;  // by the node's place now
  std::map<group_key, group_state> groups_;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> rejoin_;  // pieces by the node's place now
};

void patch_nodes(const patch_index& index, patch_plan& plan) { node_pass(index, plan).run(); }

// ---- the whole patch: the passes in order, then once more (patched_cfg_text) ---
// The text of file changed from the settings it gave (was, as its trace
// says) to the settings held.
std::string patched_text(const std::string& file, const reading_trace& trace, const tosser_config& was,
                         const tosser_config& now) {
  patch_index index(file, trace, was, now);
  index_builder(index).build();
  patch_plan plan;
  plan.word_gone.assign(trace.words.size(), false);
  patch_settings(index, plan);
  patch_programs(index, plan);
  patch_echolists(index, plan);
  patch_nodes(index, plan);
  settle_lines(index, plan);
  return render(index, plan);
}

}  // namespace

namespace {

std::string patched_once(const std::string& file, const tosser_config& now, tosser_config* was_read = nullptr) {
  reading_trace trace;
  const tosser_config was = settings_of_text(file, &trace);
  std::string text = patched_text(file, trace, was, now);
  if (was_read) *was_read = was;
  return text;
}

// The records held, each with its place in what text reads as for its
// origin: nodes by address, programs and echo lists by place.
tosser_config with_origins_in(const tosser_config& now, const tosser_config& read) {
  tosser_config again = now;
  std::unordered_map<std::uint64_t, std::uint32_t> node_of;
  for (std::uint32_t i = 0; i < read.nodecfgs.size(); ++i) node_of.emplace(address_key(read.nodecfgs[i].addr), i);
  for (nodecfg& n : again.nodecfgs) {
    const auto found = node_of.find(address_key(n.addr));
    n.origin = found == node_of.end() ? NOT_READ : found->second;
  }
  for (std::uint32_t k = 0; k < again.arcdefs.size(); ++k) again.arcdefs[k].origin = k < read.arcdefs.size() ? k : NOT_READ;
  for (std::uint32_t k = 0; k < again.echolists.size(); ++k) again.echolists[k].origin = k < read.echolists.size() ? k : NOT_READ;
  return again;
}

// ---- the order wildcards are matched in ---------------------------------------
// The tosser finds a node's record by its address, else the first record in
// table order whose ALL parts cover it. Records whose first ALL part is the
// same and whose parts above it are equal (2:ALL/7 and 2:ALL) cover the same
// nodes, and the first of them serves them all: the order of such records
// is kept. Every other record is found by its address alone, in any order.

// The line that names nodes and changes nothing: each node's own packet type.
std::vector<std::string> naming_lines(const tosser_config& now, const std::vector<std::uint32_t>& nodes) {
  std::vector<std::string> lines;
  const char* type = nullptr;
  for (std::uint32_t j : nodes) {
    const nodecfg& n = now.nodecfgs[j];
    const char* t = packet_type_name(packet_type_as_read_back(n.pkttype));
    const std::string word = written_addr(n.addr);
    if (!lines.empty() && t == type && lines.back().size() + 1 + word.size() <= MAX_LINE) {
      lines.back().append(" ").append(word);
      continue;
    }
    lines.push_back(std::string("PKTTYPE ") + t + " " + word);
    type = t;
  }
  return lines;
}

// Whether a node's settings differ from those of the node of its address
// in was, or was has none.
bool node_changed(const nodecfg& now, const tosser_config& was, const std::unordered_map<std::uint64_t, std::uint32_t>& was_of) {
  const auto found = was_of.find(address_key(now.addr));
  if (found == was_of.end()) return true;
  const nodecfg& w = was.nodecfgs[found->second];
  return w.attr != now.attr || !(w.route == now.route) || w.arctype != now.arctype ||
         packet_type_as_read_back(w.pkttype) != packet_type_as_read_back(now.pkttype) || std::strcmp(w.pktpwd, now.pktpwd) != 0 ||
         std::strcmp(w.password, now.password) != 0 || !same_flags(w.flags, now.flags);
}

// A line that in_wildcard_order put in to name records that this save
// changes goes again where the text reads as held without it, so that
// setting a value and setting it back gives the bytes back: a whole PKTTYPE
// line that gives each node it names its own type, every one a record
// that shares its kind and that the save changes.
std::string without_naming_lines(const std::string& text, const tosser_config& now, const tosser_config& was,
                                 const std::unordered_map<std::uint64_t, std::uint32_t>& records_of) {
  reading_trace trace;
  const tosser_config read = settings_of_text(text, &trace);
  std::unordered_map<std::uint64_t, std::uint32_t> now_of, was_of;
  for (std::uint32_t j = 0; j < now.nodecfgs.size(); ++j) now_of.emplace(address_key(now.nodecfgs[j].addr), j);
  for (std::uint32_t i = 0; i < was.nodecfgs.size(); ++i) was_of.emplace(address_key(was.nodecfgs[i].addr), i);
  const std::vector<file_line> lines = lines_of(text);
  std::vector<std::uint32_t> gone;
  for (const traced_piece& piece : trace.pieces) {
    if (piece.role != piece_role::node_list || std::strcmp(piece.keyword, "PKTTYPE") != 0 || piece.words == 0) continue;
    const file_line& line = lines[piece.line];
    if (piece.offset != 0 || piece.length != line.content_end - line.begin) continue;
    bool naming = true;
    for (std::uint32_t w = piece.first_word; naming && w < piece.first_word + piece.words; ++w) {
      const fido_addr& addr = read.nodecfgs[trace.words[w].node].addr;
      const auto j = now_of.find(address_key(addr));
      const std::uint64_t c = wildcard_class(addr);
      naming = j != now_of.end() && c != 0 && records_of.at(c) >= 2 &&
               piece.head_value == packet_type_as_read_back(now.nodecfgs[j->second].pkttype) &&
               node_changed(now.nodecfgs[j->second], was, was_of);
    }
    if (naming) gone.push_back(piece.line);
  }
  if (gone.empty()) return text;
  std::string out;
  std::size_t copied = 0;
  for (std::uint32_t l : gone) {
    out.append(text, copied, lines[l].begin - copied);
    copied = lines[l].end;
  }
  out.append(text, copied);
  return settings_differences(now, settings_of_text(out)).empty() ? out : text;
}

// The text with every record that covers the same nodes as another read
// back in the order held: a record named first after the next of its kind
// (its first line gone, or a line that names the next joined first) is
// named again on a line of its own before the line that names that one.
std::string in_wildcard_order(const std::string& given, const tosser_config& now, const tosser_config& was) {
  std::unordered_map<std::uint64_t, std::uint32_t> records_of;
  bool kinds_shared = false;
  for (const nodecfg& n : now.nodecfgs)
    if (const std::uint64_t c = wildcard_class(n.addr); c != 0) kinds_shared |= ++records_of[c] == 2;
  if (!kinds_shared) return given;

  const std::string text = without_naming_lines(given, now, was, records_of);
  reading_trace trace;
  const tosser_config read = settings_of_text(text, &trace);
  // Where each node read is first named: its line, then its place on the line (from 1).
  constexpr std::uint64_t NOWHERE = ~std::uint64_t{0};
  std::vector<std::uint64_t> first(read.nodecfgs.size(), NOWHERE);
  for (const traced_word& w : trace.words) {
    if (first[w.node] != NOWHERE) continue;
    const traced_piece& piece = trace.pieces[w.piece];
    first[w.node] = (std::uint64_t{piece.line} << 32) | (piece.offset + w.at.begin + 1u);
  }
  std::unordered_map<std::uint64_t, std::uint32_t> read_of;
  for (std::uint32_t i = 0; i < read.nodecfgs.size(); ++i) read_of.emplace(address_key(read.nodecfgs[i].addr), i);

  // From the last record held back: each must be named before the next of its kind.
  std::map<std::uint32_t, std::vector<std::uint32_t>> named_before;  // by line: records held, in order
  std::unordered_map<std::uint64_t, std::uint64_t> next_named;       // by kind: where the next one is named
  for (std::uint32_t j = static_cast<std::uint32_t>(now.nodecfgs.size()); j-- > 0;) {
    const std::uint64_t c = wildcard_class(now.nodecfgs[j].addr);
    if (c == 0 || records_of[c] < 2) continue;
    const auto r = read_of.find(address_key(now.nodecfgs[j].addr));
    if (r == read_of.end()) continue;  // not read back at all: the read-back check says so
    const std::uint64_t at = first[r->second];
    const auto [next, fresh] = next_named.try_emplace(c, at);
    if (fresh || at < next->second) {
      next->second = at;
      continue;
    }
    const std::uint32_t line = static_cast<std::uint32_t>(next->second >> 32);
    std::vector<std::uint32_t>& before = named_before[line];
    before.insert(before.begin(), j);
    next->second = std::uint64_t{line} << 32;
  }
  if (named_before.empty()) return text;
  const std::vector<file_line> lines = lines_of(text);
  const std::string eol = line_end_of(text);
  std::string out;
  out.reserve(text.size() + named_before.size() * 40);
  std::size_t copied = 0;
  for (const auto& [line, nodes] : named_before) {
    out.append(text, copied, lines[line].begin - copied);
    for (const std::string& l : naming_lines(now, nodes)) out.append(l).append(eol);
    copied = lines[line].begin;
  }
  out.append(text, copied);
  return out;
}

}  // namespace

std::string patched_cfg_text(const std::string& file, const tosser_config& now, bool* reads_as_held) {
  tosser_config was;
  std::string text = patched_once(file, now, &was);
  // A line kept as written can say something else beside the lines that
  // changed: USEPACKER RAR 1:1/2, read as none while no program RAR was
  // defined above it, names the program RAR the sysop has added since. The
  // text is patched once more from what it says to what the menus hold.
  bool same = false;
  {
    const tosser_config read = settings_of_text(text);
    same = settings_differences(now, read).empty();
    if (!same) text = patched_once(text, with_origins_in(now, read));
  }
  if (std::string ordered = in_wildcard_order(text, now, was); ordered != text) {
    text = std::move(ordered);
    same = false;
  }
  if (!same && reads_as_held) same = settings_differences(now, settings_of_text(text)).empty();
  if (reads_as_held) *reads_as_held = same;
  return text;
}
