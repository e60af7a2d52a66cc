/*
 * Streams the input through an ordered pipeline. A ChunkReader fills each StreamJob with a chunk,
 * and worker threads, each with its own StreamWorker holding a maker, a writer and buffers, turn
 * the chunk's lines into records, totals and unreadable line numbers. The drain callback receives
 * jobs in input order, so it can renumber unreadable lines within each file, write the output, add
 * the totals and move the progress bar. The workers share only the settings, which they only read.
 */
#include "cli/record_stream.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli/chunk_reader.h"
#include "cli/command_error.h"
#include "cli/csv_field.h"
#include "cli/help_text.h"
#include "cli/ordered_pipeline.h"
#include "cli/output_stream.h"
#include "cli/progress_bar.h"
#include "cli/text_encoding.h"
#include "cli/unreadable_lines.h"

namespace cnid::cli {

namespace {

/// One chunk of input and what came of it.
struct StreamJob {
  Chunk input;
  std::string output;
  CheckTotals totals;
  /// Lines of the chunk, and those of them that were unreadable, numbered from 1
  /// within the chunk.
  uint64_t lines = 0;
  // Chunk-relative; the drain callback adds the file's earlier lines before reporting them.
  std::vector<uint64_t> unreadable_lines;
};

/// What one thread keeps for making and writing records.
class StreamWorker {
 public:
  StreamWorker(const RecordStreamSettings& settings, std::unique_ptr<RecordMaker> maker)
      : settings_(settings), maker_(std::move(maker)), writer_(settings.output, settings.layout) {}

  // Turns one chunk into records. The job is cleared first because jobs are reused, so leftovers
  // from an earlier chunk would otherwise stay.
  void Work(StreamJob& job) {
    job.output.clear();
    job.totals = {};
    job.unreadable_lines.clear();
    const std::string_view data = job.input.bytes;
    // With a column chosen the input is CSV, where a quoted field may hold newlines, so one record
    // can span several lines.
    const bool quoted = settings_.input.column > 0;
    uint64_t line = 1;
    bool first_row = job.input.starts_file;
    for (size_t at = 0; at < data.size();) {
      // The last record of a chunk may lack a newline, so its end is capped at the data's size.
      const size_t end = std::min(RecordEnd(data, at, quoted), data.size());
      std::string_view row = data.substr(at, end - at);
      const uint64_t row_line = line;
      // A quoted row advances the count by its embedded newlines as well. For example, a row
      // holding two embedded newlines moves `line` on by 3.
      line += 1 + static_cast<uint64_t>(quoted ? std::count(row.begin(), row.end(), '\n') : 0);
      // Skips the newline that ends the record.
      at = end + 1;
      if (row.ends_with('\r')) row.remove_suffix(1);
      std::string_view text = Number(row);
      // Only the first row of a chunk that begins a file can be a header, and exchange makes every
      // later row in the chunk an ordinary one.
      if (std::exchange(first_row, false) && settings_.input.header) {
        // A header is a line of the input like the others: bytes that are no text
        // of its character set are reported, and pass as "?".
        if (!MakeReadable(text, settings_.output.encoding, header_)) {
          job.unreadable_lines.push_back(row_line);
        }
        // The header row is written once, for the first file and only when records are listed.
        if (job.input.file_index == 0 && settings_.lists) writer_.AppendHeader(text, job.output);
        continue;
      }
      // Even a line that is not written still counts in the totals.
      if (!maker_->Make(text, record_)) job.unreadable_lines.push_back(row_line);
      job.totals.Add(record_.errors);
      if (settings_.lists && Wanted(record_)) writer_.Append(record_, job.output);
    }
    // `line` began at 1, so the count of lines read is one less.
    job.lines = line - 1;
  }

 private:
  // Column 0 means the whole row is the number; otherwise the field is taken out with field_ as
  // its buffer.
  std::string_view Number(std::string_view row) {
    if (settings_.input.column == 0) return row;
    return CsvField(row, settings_.input.column, settings_.input.delimiter, field_);
  }

  bool Wanted(const NumberRecord& record) const {
    // A valid record is dropped under --only-invalid, and an invalid one under --only-valid.
    return record.valid() ? !settings_.only_invalid : !settings_.only_valid;
  }

  const RecordStreamSettings& settings_;
  std::unique_ptr<RecordMaker> maker_;
  RecordWriter writer_;
  NumberRecord record_;
  std::string field_;
  std::string header_;
};

}  // namespace

// Unreadable input yields the usage status even when every number was valid.
int ExitStatus(const RecordStreamResult& result) {
  if (result.unreadable) return kUsageStatus;
  return result.totals.invalid > 0 ? 1 : 0;
}

RecordStreamResult RunRecordStream(
    const RecordStreamSettings& settings, const Environment& environment,
    const std::function<std::unique_ptr<RecordMaker>()>& make_maker) {
  ChunkReader reader(settings.input.files, environment.input_fd, settings.input.column > 0);
  const unsigned workers = OrderedPipeline<StreamJob>::DefaultWorkers();
  std::vector<std::unique_ptr<StreamWorker>> states;
  // One worker state per pipeline worker index, each with its own maker, since a judge serves one
  // thread.
  for (unsigned i = 0; i < workers; ++i) {
    states.push_back(std::make_unique<StreamWorker>(settings, make_maker()));
  }
  OutputStream out(environment.output_fd);
  ProgressBar progress(environment.error_fd, environment.error_is_terminal, Tr(help::kLinesUnit),
                       reader.total_bytes());
  UnreadableLines unreadable(environment.error_fd, settings.command, settings.output.encoding);
  RecordStreamResult result;
  uint64_t lines_before = 0;  // the lines of the current file before the job drained

  OrderedPipeline<StreamJob> pipeline(
      workers, [&states](StreamJob& job, unsigned worker) { states[worker]->Work(job); });
  pipeline.Run([&reader](StreamJob& job) { return reader.Next(job.input); },
               [&](StreamJob& job) {
                 // Line numbers restart with each file.
                 if (job.input.starts_file) lines_before = 0;
                 if (!job.unreadable_lines.empty()) {
                   for (uint64_t& line : job.unreadable_lines) line += lines_before;
                   // Ends the progress bar before the report, because both go to the error stream.
                   progress.Finish();
                   unreadable.Report(job.input.file, job.unreadable_lines);
                 }
                 lines_before += job.lines;
                 out.WriteNow(job.output);
                 result.totals.Add(job.totals);
                 // Progress counts the numbers judged so far against the bytes read.
                 progress.Update(result.totals.numbers, job.input.bytes_read);
               });
  progress.Finish();
  unreadable.Summarize();
  result.unreadable = unreadable.any();
  return result;
}

}  // namespace cnid::cli
