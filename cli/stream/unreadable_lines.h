#ifndef CNID_CLI_STREAM_UNREADABLE_LINES_H_
#define CNID_CLI_STREAM_UNREADABLE_LINES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/characters.h"

namespace cnid::cli {

/// Why a line of input could not be read as it stands.
enum class LineFault : uint8_t {
  /// It holds bytes that are no character of the input's character set.
  kInvalidBytes,
  /// Its row is longer than the reader keeps: only its first bytes were judged.
  kOverlong,
  /// A quoted field opens on it and is still open at the end of the file.
  kOpenQuote,
  /// Its row ends before the number's field (--column): it has `fields` fields,
  /// fewer than the column `expected`. Judging it would blame the data for what
  /// is mostly a wrong column or delimiter.
  kMissingField,
  /// check --annotate: its row has `fields` fields, more than the `expected` of
  /// the first row, so the verdict's columns after it stand under other names.
  kWiderRow,
};

/// A line that could not be read, numbered from 1 within its file.
struct UnreadableLine {
  uint64_t line = 0;
  LineFault fault = LineFault::kInvalidBytes;
  /// kMissingField and kWiderRow: the fields of the row, and those wanted.
  size_t fields = 0;
  size_t expected = 0;
};

/// Reports the input lines that could not be read, one message each ("cnid:
/// check: FILE: line N: not valid UTF-8 text") up to a limit of messages, then
/// how many lines there were in all, so that a binary file does not flood the
/// terminal.
///
/// The rows of a file that lack the number's field are held until a row of the
/// same file has it: when none has it, the command is wrong rather than the
/// rows, and one message says so for the whole file.
class UnreadableLines {
 public:
  static constexpr uint64_t kShown = 10;

  UnreadableLines(int fd, std::string_view command, TextEncoding encoding);

  /// The lines of `file`, in order, file after file.
  void Report(const std::string& file, const std::vector<UnreadableLine>& lines);
  /// A row of the current file has the number's field: the rows held are reported.
  void FieldFound();
  /// The current file is done (the next one begins, or the input ends).
  void EndFile();
  /// After the last Report and EndFile: the count of lines not shown.
  void Summarize();
  bool any() const { return count_ > 0; }
  /// Rows without the number's field are held: FieldFound or EndFile may write.
  bool holding() const { return held_count_ > 0; }

 private:
  std::string Describe(const std::string& file, const UnreadableLine& line) const;
  void Show(const std::string& file, const UnreadableLine& line, std::string& text);

  int fd_;
  std::string command_;
  TextEncoding encoding_;
  uint64_t count_ = 0;  // lines that could not be read
  uint64_t shown_ = 0;  // messages written
  uint64_t lines_shown_ = 0;
  /// The current file: a row has the number's field; the rows without it held
  /// until then (the first kShown of them), how many, and the most fields of one.
  bool field_found_ = false;
  std::string held_file_;
  std::vector<UnreadableLine> held_;
  uint64_t held_count_ = 0;
  size_t most_fields_ = 0;
  size_t column_ = 0;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_UNREADABLE_LINES_H_
