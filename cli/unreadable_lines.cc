/*
 * Writes one message per unreadable line up to kShown, then a closing total.
 */
#include "cli/unreadable_lines.h"

#include "cli/help_text.h"
#include "cli/output_stream.h"

namespace cnid::cli {

UnreadableLines::UnreadableLines(int fd, std::string_view command, TextEncoding encoding)
    : fd_(fd), command_(command), encoding_(encoding) {}

void UnreadableLines::Report(const std::string& file, const std::vector<uint64_t>& lines) {
  std::string text;
  for (uint64_t line : lines) {
    // count_ rises for every line, even past the limit, so Summarize knows the total.
    if (++count_ > kShown) continue;
    text += "cnid: " + command_ + ": " +
            FillIn(Tr(help::kInvalidBytes), {file, std::to_string(line), IconvName(encoding_)}) +
            "\n";
  }
  // Text left empty writes nothing.
  OutputStream(fd_).WriteNow(text);
}

void UnreadableLines::Summarize() {
  // With 12 lines, ten were shown, and this writes the total, 12.
  if (count_ <= kShown) return;
  OutputStream(fd_).WriteNow("cnid: " + command_ + ": " +
                             FillIn(Tr(help::kMoreInvalidLines), {std::to_string(count_)}) + "\n");
}

}  // namespace cnid::cli
