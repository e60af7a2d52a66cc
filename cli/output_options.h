#ifndef CNID_CLI_OUTPUT_OPTIONS_H_
#define CNID_CLI_OUTPUT_OPTIONS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "cli/text_encoding.h"

namespace CLI {
class App;
}  // namespace CLI

namespace cnid::cli {

/// The layouts of one record a line.
enum class RecordFormat : uint8_t { kTsv, kCsv, kJsonl };

/// How records are written: layout, character set, line end and fields.
struct OutputOptions {
  RecordFormat format = RecordFormat::kTsv;
  /// The character set of input, tsv and csv; jsonl is always UTF-8.
  TextEncoding encoding = TextEncoding::kUtf8;
  bool crlf = false;
  /// --output-header: tsv and csv begin with a row of the field names.
  bool header = false;
  /// --fields: the names of the fields to write, in order; none: the default ones.
  std::vector<std::string> fields = {};
};

/// --format tsv|csv|jsonl.
void AddFormatOption(CLI::App& command, RecordFormat& format);
/// --encoding utf-8|gbk|gb18030 (input, tsv and csv).
void AddEncodingOption(CLI::App& command, TextEncoding& encoding);
/// --output-header.
void AddOutputHeaderOption(CLI::App& command, OutputOptions& options);
/// --fields LIST, for the commands whose records have the fields of RecordField.
void AddFieldsOption(CLI::App& command, OutputOptions& options);
/// --only-valid and --only-invalid, which exclude each other.
void AddRecordFilterOptions(CLI::App& command, bool& only_valid, bool& only_invalid);
/// --format, --encoding, --crlf and --output-header.
void AddOutputOptions(CLI::App& command, OutputOptions& options);

}  // namespace cnid::cli

#endif  // CNID_CLI_OUTPUT_OPTIONS_H_
