#include "cli/stream/unreadable_lines.h"

#include "cli/i18n/help_text.h"
#include "cli/stream/chunk_reader.h"
#include "cli/stream/output_stream.h"

namespace cnid::cli {

UnreadableLines::UnreadableLines(int fd, std::string_view command, TextEncoding encoding)
    : fd_(fd), command_(command), encoding_(encoding) {}

std::string UnreadableLines::Describe(const std::string& file, const UnreadableLine& line) const {
  const std::string number = std::to_string(line.line);
  switch (line.fault) {
    case LineFault::kOverlong:
      return FillIn(Tr(help::kOverlongRow),
                    {file, number, std::to_string(ChunkReader::kMaxRowBytes)});
    case LineFault::kOpenQuote:
      return FillIn(Tr(help::kOpenQuote), {file, number});
    case LineFault::kInvalidBytes:
      break;
  }
  return FillIn(Tr(help::kInvalidBytes), {file, number, IconvName(encoding_)});
}

void UnreadableLines::Report(const std::string& file, const std::vector<UnreadableLine>& lines) {
  std::string text;
  for (const UnreadableLine& line : lines) {
    if (++count_ > kShown) continue;
    text += "cnid: " + command_ + ": " + Describe(file, line) + "\n";
  }
  OutputStream(fd_).WriteNow(text);
}

void UnreadableLines::Summarize() {
  if (count_ <= kShown) return;
  OutputStream(fd_).WriteNow("cnid: " + command_ + ": " +
                             FillIn(Tr(help::kMoreInvalidLines), {std::to_string(count_)}) + "\n");
}

}  // namespace cnid::cli
