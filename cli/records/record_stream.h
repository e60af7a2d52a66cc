#ifndef CNID_CLI_RECORDS_RECORD_STREAM_H_
#define CNID_CLI_RECORDS_RECORD_STREAM_H_

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "cli/records/check_totals.h"
#include "cli/records/number_judge.h"
#include "cli/records/output_options.h"
#include "cli/records/record_maker.h"
#include "cli/records/record_writer.h"
#include "cli/stream/environment.h"
#include "cli/stream/input_options.h"

namespace cnid::cli {

/// How a command that reads numbers line by line (check, convert) writes them.
struct RecordStreamSettings {
  std::string_view command;  // for messages
  InputOptions input;
  OutputOptions output;
  RecordLayout layout;
  /// False: no record is written (check --count, --quiet).
  bool lists = true;
  bool only_valid = false;
  bool only_invalid = false;
  /// check --annotate: each record is its input row as read, padded to the width
  /// of the input's first row, with the verdict's fields appended, and the header
  /// row gains their names prefixed "cnid_". The rows end as the first one ends,
  /// and a byte-order mark that began the input begins the output.
  bool annotate = false;
  /// check without --clean: the rules that judge a line of ASCII alone straight
  /// from the input, as the maker would judge it, without its conversions. Lines
  /// of any other bytes, and the rows of CSV/TSV or of an input with a header,
  /// go through the maker.
  std::optional<NumberRules> ascii_lines = std::nullopt;
};

struct RecordStreamResult {
  CheckTotals totals;
  /// Some line could not be read: bytes that are no character of the input's
  /// character set, a row too long to keep, a quoted field left open.
  bool unreadable = false;
};

/// The exit status after a stream: 2 when a line was unreadable, else 1 when a
/// number was invalid, else 0.
int ExitStatus(const RecordStreamResult& result);

/// Reads every input line (or CSV/TSV field), has a maker turn it into a record
/// and writes the records in input order, one for every row: chunks of input are made into records
/// on every core at once, in constant memory, with the progress display on
/// standard error. `make_maker` is called once per thread. With --header the
/// header row of the first file becomes the output's (tsv, csv), naming the
/// number's column; the header rows of later files are dropped. --output-header
/// writes one in any case, the number's column named by the layout where the
/// input gives no name. A row longer than the reader keeps is reported and its
/// record is invalid, made from the number's first 64 bytes; a quoted field still
/// open at the end of a file is reported and makes no record, and so is a row
/// that ends before the field of --column (annotated, it is written without a
/// verdict). Throws CommandError for an input that cannot be opened or read.
RecordStreamResult RunRecordStream(const RecordStreamSettings& settings,
                                   const Environment& environment,
                                   const std::function<std::unique_ptr<RecordMaker>()>& make_maker);

}  // namespace cnid::cli

#endif  // CNID_CLI_RECORDS_RECORD_STREAM_H_
