#ifndef CNID_CLI_RECORD_WRITER_H_
#define CNID_CLI_RECORD_WRITER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/number_record.h"
#include "cli/output_options.h"
#include "core/error_list.h"

namespace cnid::cli {

/// Which fields a command's records carry besides the verdict.
struct RecordLayout {
  /// The name of the number's own field: "input" for what was read, "number"
  /// for what was made.
  std::string_view text_key = "input";
  /// check --clean: the cleaned text follows the number.
  bool cleaned = false;
  /// convert: the other form of the number follows it.
  bool result = false;
};

/// Formats records as tsv, csv or jsonl lines.
///
/// Fields, in this order: the number (`text_key`), "cleaned" and "result" where
/// the layout has them, then "valid", "errors", and for jsonl "expected_check";
/// for a valid number "region_code", "region", for jsonl "in_force" (the years of
/// the first and last edition that list the code) and "current" (whether the
/// latest does), "birth_date" (YYYY-MM-DD), "sex" (f or m), for jsonl "age" and
/// "same_birthday", and for tsv and csv "region_status" ("abolished 1980-2009"
/// for a code no longer listed, else empty). In tsv and csv "valid" is
/// written valid or invalid, the error numbers are joined by commas, and the
/// fields a record does not have stay empty; in jsonl every key is present, with
/// null where a record has no value, and each error is {"code": N, "text": ...}.
///
/// The program's texts (region names, error messages) are converted to the
/// output's character set, each once per writer, and a region name is kept as
/// the field it makes; the texts of the record pass as they are. A writer serves
/// one thread and the records of one region table.
class RecordWriter {
 public:
  RecordWriter(const OutputOptions& options, const RecordLayout& layout);

  /// The header row of tsv and csv, naming the fields; the number's field is
  /// named `text_header`. Nothing for jsonl.
  void AppendHeader(std::string_view text_header, std::string& out) const;
  /// Appends `record` as one line.
  void Append(const NumberRecord& record, std::string& out);
  /// tsv and csv: the names of the fields after the number's own, each after a
  /// delimiter and prefixed with `prefix`; the fields of `record` that they name.
  /// (check --annotate appends them to the rows it reads.)
  void AppendVerdictNames(std::string_view prefix, std::string& out) const;
  void AppendVerdict(const NumberRecord& record, std::string& out);
  /// The line end of the output.
  std::string_view line_end() const { return options_.crlf ? "\r\n" : "\n"; }

 private:
  void AppendJson(const NumberRecord& record, std::string& out);
  void AppendField(std::string_view text, std::string& out) const;
  char delimiter() const { return options_.format == RecordFormat::kCsv ? ',' : '\t'; }
  /// The region code and name of a holder as this writer writes them, with the
  /// separators around them (tsv, csv) or their keys (jsonl); the name is in the
  /// output's character set, escaped or quoted as the format needs.
  std::string_view RegionColumns(const HolderFacts& holder);

  OutputOptions options_;
  RecordLayout layout_;
  Recoder from_gbk_;
  std::array<std::string, kFindingSlots>
      messages_;                             // by error number, in the output's character set
  std::vector<std::string> region_columns_;  // by region row; empty until first written
};

/// Appends `value` in plain decimal, as a field or a JSON number.
void AppendNumber(int32_t value, std::string& out);

/// Appends `text` as a JSON string, with quotes and escapes.
void AppendJsonString(std::string_view text, std::string& out);

/// Appends `text` as one field of tsv (tab, CR, LF and backslash escaped) or csv
/// (quoted where it holds a comma, a quote or a line break).
void AppendDelimitedField(std::string_view text, RecordFormat format, std::string& out);

}  // namespace cnid::cli

#endif  // CNID_CLI_RECORD_WRITER_H_
