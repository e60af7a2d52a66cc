#ifndef CNID_CLI_STREAM_LINE_ENDS_H_
#define CNID_CLI_STREAM_LINE_ENDS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cnid::cli {

// Lines of input end in LF (Unix), CR LF (Windows) or a lone CR (old Mac
// spreadsheets); all three count as one line end each, wherever lines are split
// or counted.

/// The length of the line end at `at` in `data`: 2 for CR LF, else 1.
size_t LineEndLength(std::string_view data, size_t at);

/// How many line ends `text` holds.
uint64_t CountLineEnds(std::string_view text);

/// The offset just after the last line end in `data`, or 0 when it holds none.
/// A CR as the last byte is left out, since the LF of its CR LF may follow.
size_t AfterLastLineEnd(std::string_view data);

/// Finds the line ends of one text in order, with memchr. The next CR is kept
/// between calls, so that text without CRs is searched for them only once.
class LineEndFinder {
 public:
  explicit LineEndFinder(std::string_view data);
  /// The offset of the first LF or CR at or after `from`, or npos.
  size_t Find(size_t from);

 private:
  size_t Search(char byte, size_t from) const;

  std::string_view data_;
  size_t next_lf_;
  size_t next_cr_;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_LINE_ENDS_H_
