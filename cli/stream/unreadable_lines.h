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
};

/// A line that could not be read, numbered from 1 within its file.
struct UnreadableLine {
  uint64_t line = 0;
  LineFault fault = LineFault::kInvalidBytes;
};

/// Reports the input lines that could not be read, one message each ("cnid:
/// check: FILE: line N: not valid UTF-8 text") up to a limit, then how many there
/// were in all, so that a binary file does not flood the terminal.
class UnreadableLines {
 public:
  static constexpr uint64_t kShown = 10;

  UnreadableLines(int fd, std::string_view command, TextEncoding encoding);

  void Report(const std::string& file, const std::vector<UnreadableLine>& lines);
  /// After the last Report: the count of lines not shown.
  void Summarize();
  bool any() const { return count_ > 0; }

 private:
  std::string Describe(const std::string& file, const UnreadableLine& line) const;

  int fd_;
  std::string command_;
  TextEncoding encoding_;
  uint64_t count_ = 0;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_UNREADABLE_LINES_H_
