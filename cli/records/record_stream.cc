#include "cli/records/record_stream.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/i18n/help_text.h"
#include "cli/stream/chunk_reader.h"
#include "cli/stream/command_error.h"
#include "cli/stream/csv_field.h"
#include "cli/stream/line_ends.h"
#include "cli/stream/ordered_pipeline.h"
#include "cli/stream/output_stream.h"
#include "cli/stream/progress_bar.h"
#include "cli/stream/unreadable_lines.h"
#include "engine/text/characters.h"

namespace cnid::cli {

namespace {

/// The longest number text an overlong row's record keeps.
constexpr size_t kOverlongTextBytes = 64;
/// The longest character of the input's character sets, in bytes.
constexpr size_t kLongestCharacter = 4;

/// The first bytes of `text`, at most `limit`, with no character cut in two.
std::string_view FirstBytes(std::string_view text, size_t limit, TextEncoding encoding) {
  if (text.size() <= limit) return text;
  const std::string_view cut = text.substr(0, limit);
  // A character cut in two makes the cut invalid where the text is not.
  const size_t invalid = FindInvalidSequence(cut, encoding);
  const size_t in_text = FindInvalidSequence(text.substr(0, limit + kLongestCharacter), encoding);
  return invalid != in_text ? cut.substr(0, invalid) : cut;
}

/// One chunk of input and what came of it.
struct StreamJob {
  Chunk input;
  std::string output;
  CheckTotals totals;
  /// Lines of the chunk (with those dropped before it), and those of them that
  /// could not be read, numbered from 1 within the chunk.
  uint64_t lines = 0;
  std::vector<UnreadableLine> unreadable_lines;
  /// The output begins with the header row that the first file's header made.
  bool header_row = false;
};

/// One row of a chunk and what stands in the way of reading it.
struct Row {
  std::string_view bytes;   // without its line end
  uint64_t line = 0;        // where it starts, from 1 within the chunk
  bool overlong = false;    // only its first bytes are there
  bool open_quote = false;  // it ends inside a quoted field: the file ended there
};

/// What one thread keeps for making and writing records.
class StreamWorker {
 public:
  StreamWorker(const RecordStreamSettings& settings, std::unique_ptr<RecordMaker> maker)
      : settings_(settings), maker_(std::move(maker)), writer_(settings.output, settings.layout) {
    if (!csv_rows() && !settings.input.header && !settings.annotate) {
      ascii_lines_ = settings.ascii_lines;
    }
  }

  void Work(StreamJob& job) {
    job.output.clear();
    job.totals = {};
    job.unreadable_lines.clear();
    job.header_row = false;
    const std::string_view data = job.input.bytes;
    uint64_t line = 1 + job.input.lines_before;
    first_row_ = job.input.starts_file;
    if (job.input.overlong) {
      Take(Row{.bytes = data, .line = line, .overlong = true, .open_quote = false}, job);
      line += 1 + LineEndsWithin(data);
    } else {
      line = TakeRows(data, line, job);
    }
    job.lines = line - 1;
  }

 private:
  bool csv_rows() const { return settings_.input.column > 0; }

  /// The line ends inside a row: those of its quoted fields.
  uint64_t LineEndsWithin(std::string_view row) const {
    return csv_rows() ? CountLineEnds(row) : 0;
  }

  /// Takes every row of `data`, the first starting on line `line`; returns the
  /// line after the last.
  uint64_t TakeRows(std::string_view data, uint64_t line, StreamJob& job) {
    // Plain lines of numbers are commonly ASCII: the chunk is tested once, not
    // line by line.
    const bool all_ascii = ascii_lines_ && IsAscii(data);
    std::optional<CsvRowScanner> csv;
    std::optional<LineEndFinder> line_ends;
    if (csv_rows()) {
      csv.emplace(settings_.input.delimiter);
    } else {
      line_ends.emplace(data);
    }
    for (size_t at = 0; at < data.size();) {
      size_t end = csv ? csv->FindRowEnd(data, at) : line_ends->Find(at);
      // A chunk ends on a row end but at the end of a file.
      const bool at_file_end = end == std::string_view::npos;
      if (at_file_end) end = data.size();
      const std::string_view bytes = data.substr(at, end - at);
      const Row row{.bytes = bytes,
                    .line = line,
                    .overlong = bytes.size() > ChunkReader::kMaxRowBytes,
                    .open_quote = at_file_end && csv && csv->in_quoted_field()};
      line += 1 + LineEndsWithin(bytes);
      at = end < data.size() ? end + LineEndLength(data, end) : end;
      if (ascii_lines_ && !row.overlong && (all_ascii || IsAscii(bytes))) {
        TakeAscii(bytes, job);
      } else {
        Take(row, job);
      }
    }
    return line;
  }

  void Take(Row row, StreamJob& job) {
    const bool header = std::exchange(first_row_, false) && settings_.input.header;
    if (row.open_quote) {
      job.unreadable_lines.push_back({row.line, LineFault::kOpenQuote});
      return;
    }
    std::string_view text;
    if (row.overlong) {
      job.unreadable_lines.push_back({row.line, LineFault::kOverlong});
      row.bytes = row.bytes.substr(0, ChunkReader::kMaxRowBytes);
      text = FirstBytes(Number(row.bytes), kOverlongTextBytes, settings_.output.encoding);
    } else {
      text = Number(row.bytes);
    }
    if (header) {
      // A header is a line of the input like the others: bytes that are no text
      // of its character set are reported, and pass as "?".
      if (!MakeReadable(text, settings_.output.encoding, header_)) {
        job.unreadable_lines.push_back({row.line, LineFault::kInvalidBytes});
      }
      // The first file's header names the columns of the output's.
      if (job.input.file_index == 0 && settings_.lists) {
        AppendHeader(row, text, job.output);
        job.header_row = true;
      }
      return;
    }
    if (!maker_->Make(text, record_)) {
      job.unreadable_lines.push_back({row.line, LineFault::kInvalidBytes});
    }
    record_.overlong = row.overlong;
    if (row.overlong) record_.verdict.holder.reset();
    Keep(row, job);
  }

  /// A plain line of ASCII alone, judged straight from the chunk.
  void TakeAscii(std::string_view line, StreamJob& job) {
    record_.text = line;
    ascii_lines_->Judge({.bytes = line, .characters = line.size()}, record_.verdict);
    record_.overlong = false;
    Keep(Row{.bytes = line, .line = 0, .overlong = false, .open_quote = false}, job);
  }

  /// Counts the record made of `row` and writes it where it is wanted.
  void Keep(const Row& row, StreamJob& job) {
    job.totals.Add(record_);
    if (!settings_.lists || !Wanted(record_)) return;
    if (settings_.annotate) {
      AppendRow(row, job.output);
      writer_.AppendVerdict(record_, job.output);
      job.output += writer_.line_end();
    } else {
      writer_.Append(record_, job.output);
    }
  }

  void AppendHeader(const Row& row, std::string_view text, std::string& out) {
    if (!settings_.annotate) {
      writer_.AppendHeader(text, out);
      return;
    }
    AppendRow(row, out);
    writer_.AppendVerdictNames("cnid_", out);
    out += writer_.line_end();
  }

  /// The row as it was read; an overlong one cut, with its last field closed
  /// where it was cut inside quotes, so that it stays one row.
  void AppendRow(const Row& row, std::string& out) const {
    out += row.bytes;
    if (!row.overlong) return;
    CsvRowScanner scanner(settings_.input.delimiter);
    scanner.FindRowEnd(row.bytes, 0);
    if (scanner.in_quoted_field()) out += '"';
  }

  std::string_view Number(std::string_view row) {
    if (settings_.input.column == 0) return row;
    return CsvField(row, settings_.input.column, settings_.input.delimiter, field_);
  }

  bool Wanted(const Record& record) const {
    return record.valid() ? !settings_.only_invalid : !settings_.only_valid;
  }

  const RecordStreamSettings& settings_;
  std::unique_ptr<RecordMaker> maker_;
  std::optional<NumberRules> ascii_lines_;
  RecordWriter writer_;
  Record record_;
  std::string field_;
  std::string header_;
  bool first_row_ = false;
};

}  // namespace

int ExitStatus(const RecordStreamResult& result) {
  if (result.unreadable) return kUsageStatus;
  return result.totals.invalid > 0 ? 1 : 0;
}

RecordStreamResult RunRecordStream(
    const RecordStreamSettings& settings, const Environment& environment,
    const std::function<std::unique_ptr<RecordMaker>()>& make_maker) {
  std::optional<char> csv_delimiter;
  if (settings.input.column > 0) csv_delimiter = settings.input.delimiter;
  ChunkReader reader(settings.input.files, environment.input_fd, csv_delimiter,
                     settings.output.encoding == TextEncoding::kUtf8);
  const unsigned workers = OrderedPipeline<StreamJob>::DefaultWorkers();
  std::vector<std::unique_ptr<StreamWorker>> states;
  for (unsigned i = 0; i < workers; ++i) {
    states.push_back(std::make_unique<StreamWorker>(settings, make_maker()));
  }
  OutputStream out(environment.output_fd);
  ProgressBar progress(environment.error_fd, environment.error_is_terminal, Tr(help::kLinesUnit),
                       reader.total_bytes());
  UnreadableLines unreadable(environment.error_fd, settings.command, settings.output.encoding);
  RecordStreamResult result;
  uint64_t lines_before = 0;  // the lines of the current file before the job drained
  // --output-header without a header row from the input: the fields' own names,
  // before the first record. Annotated rows have no names but those of the input.
  bool header_pending = settings.lists && settings.output.header && !settings.annotate;
  const auto write_header = [&] {
    std::string header;
    RecordWriter(settings.output, settings.layout).AppendHeader(settings.layout.text_key, header);
    out.WriteNow(header);
  };

  OrderedPipeline<StreamJob> pipeline(
      workers, [&states](StreamJob& job, unsigned worker) { states[worker]->Work(job); });
  pipeline.Run(
      [&reader](StreamJob& job) { return reader.Next(job.input); },
      [&](StreamJob& job) {
        if (job.input.starts_file) lines_before = 0;
        if (!job.unreadable_lines.empty()) {
          for (UnreadableLine& line : job.unreadable_lines) line.line += lines_before;
          progress.Finish();
          unreadable.Report(job.input.file, job.unreadable_lines);
        }
        lines_before += job.lines;
        if (std::exchange(header_pending, false) && !job.header_row) write_header();
        out.WriteNow(job.output);
        reader.set_read_bytes(ChunkReader::ReadBytesFor(job.input.bytes.size(), job.output.size()));
        result.totals.Add(job.totals);
        progress.Update(result.totals.numbers, job.input.bytes_read);
      });
  if (header_pending) write_header();
  progress.Finish();
  unreadable.Summarize();
  result.unreadable = unreadable.any();
  return result;
}

}  // namespace cnid::cli
