#include "cli/records/record_stream.h"

#include <algorithm>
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
#include "engine/core/eighteen_lines.h"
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

/// What the first row of the input sets for the rows that --annotate writes:
/// the fields that each should have, so that the verdict's columns after them
/// stand under their names, and the line end of a spreadsheet's rows.
struct FirstRow {
  size_t fields = 0;
  bool crlf = false;
  bool byte_order_mark = false;
};

FirstRow FirstRowOf(const Chunk& chunk, char delimiter) {
  const std::string_view data = chunk.bytes;
  CsvRowScanner scanner(delimiter);
  const size_t end = std::min(scanner.FindRowEnd(data, 0), data.size());
  return {.fields = CountCsvFields(data.substr(0, end), delimiter),
          .crlf = end < data.size() && LineEndLength(data, end) == 2,
          .byte_order_mark = chunk.byte_order_mark};
}

/// One chunk of input and what came of it.
struct StreamJob {
  Chunk input;
  /// The chunk is the input's first; the first row of the input.
  bool first = false;
  FirstRow first_row;
  /// The rows that have the number's field (--column).
  uint64_t rows_with_field = 0;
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
    // Counting alone: the plain lines of numbers are counted without a record.
    if (ascii_lines_ && !settings.lists) {
      counted_lines_.emplace(*ascii_lines_->regions, ascii_lines_->today, ascii_lines_->rules);
    }
  }

  void Work(StreamJob& job) {
    job.output.clear();
    job.totals = {};
    job.unreadable_lines.clear();
    job.header_row = false;
    job.rows_with_field = 0;
    if (settings_.annotate) {
      // Excel takes a CSV file for UTF-8 only by its byte-order mark.
      if (job.first && job.first_row.byte_order_mark) job.output = "\xEF\xBB\xBF";
      line_end_ = job.first_row.crlf ? "\r\n" : writer_.line_end();
    }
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
    // line by line, and only when a line needs it (a count's runs need none).
    std::optional<bool> all_ascii;
    const auto plain_ascii = [&](std::string_view bytes) {
      if (!all_ascii) all_ascii = IsAscii(data);
      return *all_ascii || IsAscii(bytes);
    };
    std::optional<CsvRowScanner> csv;
    std::optional<LineEndFinder> line_ends;
    if (csv_rows()) {
      csv.emplace(settings_.input.delimiter);
    } else {
      line_ends.emplace(data);
    }
    // Takes the row at `at`, counting its lines; returns where the next begins.
    // Inlined: it runs on every line of a listing.
    const auto take_row = [&](size_t at) __attribute__((always_inline)) {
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
      if (ascii_lines_ && !row.overlong && plain_ascii(bytes)) {
        TakeAscii(bytes, job);
      } else {
        Take(row, job);
      }
      return end < data.size() ? end + LineEndLength(data, end) : end;
    };
    for (size_t at = 0; at < data.size();) {
      const size_t run = counted_lines_ ? TakeCountedRun(data, at, line, take_row, job) : 0;
      at = run > 0 ? at + run * EighteenLines::kLineBytes : take_row(at);
    }
    return line;
  }

  /// Counts the run of lines of 18 bytes and a LF from `at` in `data` that the
  /// kernel judges; a line of another shape within it goes through `take_row`,
  /// which takes the row at an offset and returns where the next begins (a line
  /// end among the line's bytes makes it more than one line). Returns how many
  /// lines of 19 bytes the run held, 0 when the line at `at` has another shape.
  template <typename TakeRow>
  size_t TakeCountedRun(std::string_view data, size_t at, uint64_t& line, const TakeRow& take_row,
                        StreamJob& job) {
    const size_t run = counted_lines_->Judge(data.substr(at), run_verdicts_);
    if (run == 0) return 0;
    uint64_t more_lines = 0;  // the line ends inside the lines left to take_row
    const uint64_t first = line;
    for (size_t i = 0; i < run; ++i) {
      if ((run_verdicts_.judged >> i) & 1U) {
        job.totals.AddFindings(run_verdicts_.findings[i]);
        continue;
      }
      const uint64_t own_line = first + i + more_lines;
      line = own_line;
      const size_t end = at + (i + 1) * EighteenLines::kLineBytes;
      for (size_t from = at + i * EighteenLines::kLineBytes; from < end;) from = take_row(from);
      more_lines += line - own_line - 1;
    }
    line = first + run + more_lines;
    return run;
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
    // The fields of a CSV/TSV row: every row's for --annotate, which pads them;
    // else only where the number is empty, which a row too short also gives.
    size_t fields = 0;
    if (csv_rows() && (settings_.annotate || text.empty())) {
      fields = CountCsvFields(row.bytes, settings_.input.delimiter);
    }
    if (header) {
      // A header is a line of the input like the others: bytes that are no text
      // of its character set are reported, and pass as "?".
      if (!MakeReadable(text, settings_.output.encoding, header_)) {
        job.unreadable_lines.push_back({row.line, LineFault::kInvalidBytes});
      }
      // The first file's header names the columns of the output's.
      if (job.input.file_index == 0 && settings_.lists) {
        AppendHeader(row, fields, text, job);
        job.header_row = true;
      }
      return;
    }
    if (csv_rows() && !row.overlong) {
      const auto column = static_cast<size_t>(settings_.input.column);
      if (text.empty() && fields < column) {
        job.unreadable_lines.push_back({.line = row.line,
                                        .fault = LineFault::kMissingField,
                                        .fields = fields,
                                        .expected = column});
        // The row stays in the annotated output, with no verdict.
        if (settings_.lists && settings_.annotate && !settings_.only_valid) {
          AppendRow(row, fields, job);
          writer_.AppendNoVerdict(job.output);
          job.output += line_end_;
        }
        return;
      }
      ++job.rows_with_field;
    }
    if (!maker_->Make(text, record_)) {
      job.unreadable_lines.push_back({row.line, LineFault::kInvalidBytes});
    }
    record_.overlong = row.overlong;
    if (row.overlong) record_.verdict.holder.reset();
    Keep(row, fields, job);
  }

  /// A plain line of ASCII alone, judged straight from the chunk.
  void TakeAscii(std::string_view line, StreamJob& job) {
    record_.text = line;
    ascii_lines_->Judge({.bytes = line, .characters = line.size()}, record_.verdict);
    record_.overlong = false;
    Keep(Row{.bytes = line, .line = 0, .overlong = false, .open_quote = false}, 0, job);
  }

  /// Counts the record made of `row` (of `fields` fields, when CSV/TSV) and writes
  /// it where it is wanted.
  void Keep(const Row& row, size_t fields, StreamJob& job) {
    job.totals.Add(record_);
    if (!settings_.lists || !Wanted(record_)) return;
    if (settings_.annotate) {
      AppendRow(row, fields, job);
      writer_.AppendVerdict(record_, job.output);
      job.output += line_end_;
    } else {
      writer_.Append(record_, job.output);
    }
  }

  void AppendHeader(const Row& row, size_t fields, std::string_view text, StreamJob& job) {
    if (!settings_.annotate) {
      writer_.AppendHeader(text, job.output);
      return;
    }
    AppendRow(row, fields, job);
    writer_.AppendVerdictNames("cnid_", job.output);
    job.output += line_end_;
  }

  /// The row as it was read, as wide as the first row: a shorter one padded with
  /// empty fields, a wider one whole and reported. An overlong row is cut, with
  /// its last field closed where it was cut inside quotes, so that it stays one
  /// row.
  void AppendRow(const Row& row, size_t fields, StreamJob& job) const {
    std::string& out = job.output;
    out += row.bytes;
    if (row.overlong) {
      CsvRowScanner scanner(settings_.input.delimiter);
      scanner.FindRowEnd(row.bytes, 0);
      if (scanner.in_quoted_field()) out += '"';
    }
    const size_t width = job.first_row.fields;
    if (fields < width) out.append(width - fields, settings_.input.delimiter);
    if (fields > width) {
      job.unreadable_lines.push_back(
          {.line = row.line, .fault = LineFault::kWiderRow, .fields = fields, .expected = width});
    }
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
  /// --count and --quiet: the kernel that judges runs of plain lines.
  std::optional<EighteenLines> counted_lines_;
  eighteen_lines::RunVerdicts run_verdicts_;
  RecordWriter writer_;
  Record record_;
  std::string field_;
  std::string header_;
  bool first_row_ = false;
  /// --annotate: the line end of the rows written, that of the input's first row.
  std::string_view line_end_;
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

  bool any_chunk = false;
  FirstRow first_row;
  OrderedPipeline<StreamJob> pipeline(
      workers, [&states](StreamJob& job, unsigned worker) { states[worker]->Work(job); });
  pipeline.Run(
      [&](StreamJob& job) {
        if (!reader.Next(job.input)) return false;
        job.first = !std::exchange(any_chunk, true);
        if (job.first && settings.input.column > 0) {
          first_row = FirstRowOf(job.input, settings.input.delimiter);
        }
        job.first_row = first_row;
        return true;
      },
      [&](StreamJob& job) {
        if (unreadable.holding() && (job.input.starts_file || job.rows_with_field > 0)) {
          progress.Finish();
        }
        if (job.input.starts_file) {
          lines_before = 0;
          unreadable.EndFile();  // of the file before
        }
        if (job.rows_with_field > 0) unreadable.FieldFound();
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
  unreadable.EndFile();
  unreadable.Summarize();
  result.unreadable = unreadable.any();
  return result;
}

}  // namespace cnid::cli
