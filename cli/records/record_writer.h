#ifndef CNID_CLI_RECORDS_RECORD_WRITER_H_
#define CNID_CLI_RECORDS_RECORD_WRITER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/records/output_options.h"
#include "cli/records/record.h"
#include "cli/records/record_fields.h"
#include "engine/core/error_list.h"
#include "engine/text/characters.h"
#include "engine/text/recoder.h"

namespace cnid::cli {

/// Formats records as tsv, csv or jsonl lines, with the fields of the layout in
/// its order (RecordField says what each holds).
///
/// In tsv and csv "valid" is written valid or invalid, the error numbers are
/// joined by commas, "in_force" is written 1980-2009, "current" true or false,
/// and the fields a record does not have stay empty; in jsonl each error is
/// {"code": N, "text": ...}, and a field a record does not have is null.
///
/// tsv and csv are written in the character set of the options, jsonl always in
/// UTF-8, as JSON is defined on Unicode text; the texts of the record, which
/// come in the character set of the options, are converted for jsonl. The
/// program's texts (region names, error messages) are converted to the output's
/// character set once per writer, and a region name is kept as the field it
/// makes. A writer serves one thread and the records of one region table.
class RecordWriter {
 public:
  RecordWriter(const OutputOptions& options, const RecordLayout& layout);

  /// The header row of tsv and csv, naming the fields; the number's field is
  /// named `text_header`. Nothing for jsonl.
  void AppendHeader(std::string_view text_header, std::string& out) const;
  /// Appends `record` as one line.
  void Append(const Record& record, std::string& out);
  /// tsv and csv: the names of the fields but the number's own, each after a
  /// delimiter and prefixed with `prefix`; the fields of `record` that they name.
  /// (check --annotate appends them to the rows it reads.)
  void AppendVerdictNames(std::string_view prefix, std::string& out) const;
  void AppendVerdict(const Record& record, std::string& out);
  /// The delimiters of a verdict whose fields are all empty, for a row that has
  /// no number to judge.
  void AppendNoVerdict(std::string& out) const;
  /// The fields written, in order.
  const RecordFields& fields() const { return layout_.fields; }
  /// The line end of the output.
  std::string_view line_end() const { return options_.crlf ? "\r\n" : "\n"; }

 private:
  /// One field of a record: those of the holder where the record has them.
  void AppendDelimited(RecordField field, const Record& record, std::string& out);
  void AppendHolderDelimited(RecordField field, const HolderFacts& holder, std::string& out);
  void AppendJson(RecordField field, const Record& record, std::string& out);
  void AppendHolderJson(RecordField field, const HolderFacts& holder, std::string& out);
  void AppendField(std::string_view text, std::string& out) const;
  /// A text of the record as the output holds it: in jsonl, UTF-8.
  std::string_view OutputText(std::string_view text);
  char delimiter() const { return options_.format == RecordFormat::kCsv ? ',' : '\t'; }
  /// The region name of a holder as this writer writes it: in the output's
  /// character set, escaped or quoted as the format needs.
  std::string_view RegionName(const HolderFacts& holder);
  /// An error's message in the output's character set.
  const std::string& Message(ErrorNumber number);

  OutputOptions options_;
  RecordLayout layout_;
  /// The character set of the output: that of the options, but UTF-8 for jsonl.
  TextEncoding output_encoding_;
  Recoder from_gbk_;
  Recoder to_output_;  // from the options' character set to the output's
  std::string converted_;
  std::vector<std::string> json_keys_;  // "key": of each field, in order
  /// The error messages by error number, in the output's character set, each once
  /// first written (Message()).
  std::array<std::string, kFindingSlots> messages_;
  /// Where a region's field lies in region_fields_, once first written.
  struct RegionSpan {
    static constexpr size_t kNotWritten = SIZE_MAX;
    size_t offset = kNotWritten;
    size_t size = 0;
  };
  /// The region fields written so far, one after another in one block, so that
  /// the commonest share the cache; and where each lies, by region row.
  std::string region_fields_;
  std::vector<RegionSpan> region_spans_;
  /// tsv and csv: where the run of holder fields at the end of the line begins
  /// (the number of fields when none ends it), and the delimiters that a record
  /// without holder facts writes for that run.
  size_t holder_tail_ = 0;
  std::string empty_holder_tail_;
};

/// Appends `value` in plain decimal, as a field or a JSON number.
void AppendNumber(int32_t value, std::string& out);

/// Appends `text`, UTF-8, as a JSON string, with quotes and escapes. Only ASCII
/// bytes are escaped, and no byte of a UTF-8 multibyte character is ASCII, so
/// every character passes whole.
void AppendJsonString(std::string_view text, std::string& out);

/// Appends `text`, in `encoding`, as one field of tsv (tab, CR, LF and backslash
/// escaped, character by character) or csv (quoted where it holds a comma, a
/// quote or a line break).
void AppendDelimitedField(std::string_view text, RecordFormat format, TextEncoding encoding,
                          std::string& out);

}  // namespace cnid::cli

#endif  // CNID_CLI_RECORDS_RECORD_WRITER_H_
