#ifndef CNID_CLI_RECORDS_OUTPUT_OPTIONS_H_
#define CNID_CLI_RECORDS_OUTPUT_OPTIONS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/characters.h"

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

}  // namespace cnid::cli

#endif  // CNID_CLI_RECORDS_OUTPUT_OPTIONS_H_
