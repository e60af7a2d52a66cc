#ifndef CNID_CLI_COMMANDS_OUTPUT_FLAGS_H_
#define CNID_CLI_COMMANDS_OUTPUT_FLAGS_H_

#include "cli/records/output_options.h"

namespace CLI {
class App;
}  // namespace CLI

namespace cnid::cli {

// The options that choose how a command writes its records.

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

#endif  // CNID_CLI_COMMANDS_OUTPUT_FLAGS_H_
