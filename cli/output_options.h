#ifndef CNID_CLI_OUTPUT_OPTIONS_H_
#define CNID_CLI_OUTPUT_OPTIONS_H_

#include <cstdint>

#include "cli/text_encoding.h"

namespace CLI {
class App;
}  // namespace CLI

namespace cnid::cli {

/// The layouts of one record a line.
enum class RecordFormat : uint8_t { kTsv, kCsv, kJsonl };

/// How records are written: layout, character set and line end.
struct OutputOptions {
  RecordFormat format = RecordFormat::kTsv;
  TextEncoding encoding = TextEncoding::kUtf8;
  bool crlf = false;
};

/// --format tsv|csv|jsonl.
void AddFormatOption(CLI::App& command, RecordFormat& format);
/// --encoding utf-8|gbk|gb18030 (input and output alike).
void AddEncodingOption(CLI::App& command, TextEncoding& encoding);
/// --only-valid and --only-invalid, which exclude each other.
void AddRecordFilterOptions(CLI::App& command, bool& only_valid, bool& only_invalid);
/// --format, --encoding and --crlf.
void AddOutputOptions(CLI::App& command, OutputOptions& options);

}  // namespace cnid::cli

#endif  // CNID_CLI_OUTPUT_OPTIONS_H_
