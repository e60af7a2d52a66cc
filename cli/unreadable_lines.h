#ifndef CNID_CLI_UNREADABLE_LINES_H_
#define CNID_CLI_UNREADABLE_LINES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/text_encoding.h"

namespace cnid::cli {

/// Reports the input lines that hold bytes which are no character of the input's
/// character set, one message each ("cnid: check: FILE: line N: not valid UTF-8
/// text") up to a limit, then how many there were in all, so that a binary file
/// does not flood the terminal.
class UnreadableLines {
 public:
  static constexpr uint64_t kShown = 10;

  UnreadableLines(int fd, std::string_view command, TextEncoding encoding);

  void Report(const std::string& file, const std::vector<uint64_t>& lines);
  /// After the last Report: the count of lines not shown.
  void Summarize();
  bool any() const { return count_ > 0; }

 private:
  int fd_;
  std::string command_;
  TextEncoding encoding_;
  uint64_t count_ = 0;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_UNREADABLE_LINES_H_
