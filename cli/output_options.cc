/*
 * Registers the output options: the record layout, the character set and the CRLF flag, with
 * letter case ignored in the layout and set names.
 */
#include "cli/output_options.h"

#include <CLI/CLI.hpp>
#include <map>
#include <string>

#include "cli/help_text.h"

namespace cnid::cli {

void AddFormatOption(CLI::App& command, RecordFormat& format) {
  // With ignore_case, "JSONL" or "Csv" is accepted too; any other name is refused.
  const std::map<std::string, RecordFormat> names = {
      {"tsv", RecordFormat::kTsv}, {"csv", RecordFormat::kCsv}, {"jsonl", RecordFormat::kJsonl}};
  command.add_option("--format", format, Tr(help::kFormat))
      ->transform(CLI::CheckedTransformer(names, CLI::ignore_case))
      ->option_text("FORMAT");
}

void AddEncodingOption(CLI::App& command, TextEncoding& encoding) {
  // Each character set has two accepted spellings, and both map to the same enumerator.
  const std::map<std::string, TextEncoding> names = {{"utf-8", TextEncoding::kUtf8},
                                                     {"utf8", TextEncoding::kUtf8},
                                                     {"gbk", TextEncoding::kGbk},
                                                     {"cp936", TextEncoding::kGbk}};
  command.add_option("--encoding", encoding, Tr(help::kEncoding))
      ->transform(CLI::CheckedTransformer(names, CLI::ignore_case))
      ->option_text("CHARSET");
}

void AddOutputOptions(CLI::App& command, OutputOptions& options) {
  AddFormatOption(command, options.format);
  AddEncodingOption(command, options.encoding);
  // A plain flag, so its presence sets crlf to true.
  command.add_flag("--crlf", options.crlf, Tr(help::kCrlf));
}

}  // namespace cnid::cli
