/*
 * Writes messages about unreadable lines to fd_, counting every line but writing at most kShown
 * messages. Rows lacking the number's field are held per file. FieldFound releases them as
 * ordinary messages, while EndFile replaces them with one whole-file message. For each file,
 * Report and FieldFound are called before EndFile, and Summarize comes last.
 */
#include "cli/stream/unreadable_lines.h"

#include <algorithm>
#include <utility>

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
    case LineFault::kMissingField:
      return FillIn(Tr(help::kMissingField),
                    {file, number, std::to_string(line.expected), std::to_string(line.fields)});
    case LineFault::kWiderRow:
      return FillIn(Tr(help::kWiderRow),
                    {file, number, std::to_string(line.fields), std::to_string(line.expected)});
    case LineFault::kInvalidBytes:
      // Breaks to the shared return below, which also names the encoding.
      break;
  }
  return FillIn(Tr(help::kInvalidBytes), {file, number, IconvName(encoding_)});
}

void UnreadableLines::Show(const std::string& file, const UnreadableLine& line, std::string& text) {
  // count_ grows even past the limit, so Summarize still knows the total.
  ++count_;
  if (shown_ == kShown) return;
  ++shown_;
  // lines_shown_ counts only per-line messages, while shown_ also counts EndFile's message, which
  // shares the same kShown limit.
  ++lines_shown_;
  text += "cnid: " + command_ + ": " + Describe(file, line) + "\n";
}

void UnreadableLines::Report(const std::string& file, const std::vector<UnreadableLine>& lines) {
  std::string text;
  for (const UnreadableLine& line : lines) {
    // Missing-field rows are held only until FieldFound for this file; after that they are shown
    // like any other fault.
    if (line.fault != LineFault::kMissingField || field_found_) {
      Show(file, line, text);
      continue;
    }
    held_file_ = file;
    ++held_count_;
    most_fields_ = std::max(most_fields_, line.fields);
    column_ = line.expected;
    // Only the first kShown held rows are kept, since no more could be shown; beyond them only
    // held_count_ grows.
    if (held_.size() < kShown) held_.push_back(line);
  }
  OutputStream(fd_).WriteNow(text);
}

void UnreadableLines::FieldFound() {
  // Only the first call per file does anything; EndFile clears field_found_ for the next file.
  if (std::exchange(field_found_, true)) return;
  std::string text;
  for (const UnreadableLine& line : held_) Show(held_file_, line, text);
  // Those beyond the first kShown would not have been shown anyway.
  count_ += held_count_ - held_.size();
  held_.clear();
  held_count_ = 0;
  OutputStream(fd_).WriteNow(text);
}

void UnreadableLines::EndFile() {
  // Held rows count as unreadable even when one message stands for them all.
  count_ += held_count_;
  if (held_count_ > 0 && shown_ < kShown) {
    ++shown_;
    OutputStream(fd_).WriteNow(
        "cnid: " + command_ + ": " +
        FillIn(Tr(help::kNoRowHasField),
               {held_file_, std::to_string(column_), std::to_string(most_fields_)}) +
        "\n");
  }
  field_found_ = false;
  held_.clear();
  held_count_ = 0;
  most_fields_ = 0;
}

void UnreadableLines::Summarize() {
  // The counts are equal only when every counted line got its own message; lines covered by
  // EndFile's message make them differ.
  if (count_ == lines_shown_) return;
  OutputStream(fd_).WriteNow("cnid: " + command_ + ": " +
                             FillIn(Tr(help::kMoreInvalidLines), {std::to_string(count_)}) + "\n");
}

}  // namespace cnid::cli
