/*
 * Finds and counts line ends (LF, CR LF or a lone CR) in text with memchr and memrchr rather than
 * byte by byte. CountLineEnds walks a LineEndFinder and steps over a whole CR LF so that it counts
 * once. AfterLastLineEnd searches backwards for the end of the last whole line.
 */
#include "cli/stream/line_ends.h"

#include <algorithm>
#include <cstring>

namespace cnid::cli {

namespace {

constexpr size_t kNone = std::string_view::npos;

/// The offset of the last `byte` in `data`, or npos.
size_t FindLast(std::string_view data, char byte) {
  const void* found = memrchr(data.data(), byte, data.size());
  return found == nullptr ? kNone
                          : static_cast<size_t>(static_cast<const char*>(found) - data.data());
}

}  // namespace

size_t LineEndLength(std::string_view data, size_t at) {
  // A CR as the last byte of data gives 1 here, so callers that may still get its LF must hold
  // that CR back themselves.
  return data[at] == '\r' && at + 1 < data.size() && data[at + 1] == '\n' ? 2 : 1;
}

uint64_t CountLineEnds(std::string_view text) {
  LineEndFinder ends(text);
  uint64_t count = 0;
  // Stepping past both bytes of a CR LF keeps its LF from being found as a second line end.
  for (size_t at = ends.Find(0); at != kNone; at = ends.Find(at + LineEndLength(text, at))) {
    ++count;
  }
  return count;
}

size_t AfterLastLineEnd(std::string_view data) {
  if (data.ends_with('\r')) data.remove_suffix(1);
  // A line begins after the last LF, or after a CR past it, which no LF follows.
  const size_t lf = FindLast(data, '\n');
  const size_t after_lf = lf == kNone ? 0 : lf + 1;
  const size_t cr = FindLast(data.substr(after_lf), '\r');
  // For "a\nb\rc": the LF is at 1, the CR at 1 of "b\rc", so the result is 4, where c begins.
  return cr == kNone ? after_lf : after_lf + cr + 1;
}

LineEndFinder::LineEndFinder(std::string_view data)
    : data_(data), next_lf_(Search('\n', 0)), next_cr_(Search('\r', 0)) {}

size_t LineEndFinder::Search(char byte, size_t from) const {
  if (from >= data_.size()) return kNone;
  const void* found = std::memchr(data_.data() + from, byte, data_.size() - from);
  return found == nullptr ? kNone
                          : static_cast<size_t>(static_cast<const char*>(found) - data_.data());
}

size_t LineEndFinder::Find(size_t from) {
  // A search is redone only once the saved hit falls behind `from`; npos never does, so a byte
  // that is missing is not searched for again.
  if (next_lf_ < from) next_lf_ = Search('\n', from);
  if (next_cr_ < from) next_cr_ = Search('\r', from);
  return std::min(next_lf_, next_cr_);
}

}  // namespace cnid::cli
