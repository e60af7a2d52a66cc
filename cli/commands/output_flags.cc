/*
 * Adds the output options that commands share, each bound to a field the caller owns. The named
 * values pass through Choice, so a refusal comes from the message catalogue. AddOutputOptions
 * bundles format, encoding, --crlf and the header; --fields and the valid/invalid filters are
 * added separately.
 */
#include "cli/commands/output_flags.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string>

#include "cli/commands/option_choice.h"
#include "cli/i18n/help_text.h"

namespace cnid::cli {

void AddFormatOption(CLI::App& command, RecordFormat& format) {
  command.add_option("--format", format, Tr(help::kFormat))
      ->transform(Choice<RecordFormat>({{"tsv", RecordFormat::kTsv},
                                        {"csv", RecordFormat::kCsv},
                                        {"jsonl", RecordFormat::kJsonl}},
                                       EnumText))
      ->option_text("FORMAT");
}

void AddEncodingOption(CLI::App& command, TextEncoding& encoding) {
  // "utf8" and "utf-8", and "gbk" and "cp936", name the same encoding, in any letter case.
  command.add_option("--encoding", encoding, Tr(help::kEncoding))
      ->transform(Choice<TextEncoding>({{"utf-8", TextEncoding::kUtf8},
                                        {"utf8", TextEncoding::kUtf8},
                                        {"gbk", TextEncoding::kGbk},
                                        {"cp936", TextEncoding::kGbk},
                                        {"gb18030", TextEncoding::kGb18030}},
                                       EnumText))
      ->option_text("CHARSET");
}

void AddRecordFilterOptions(CLI::App& command, bool& only_valid, bool& only_invalid) {
  CLI::Option* valid = command.add_flag("--only-valid", only_valid, Tr(help::kOnlyValid));
  // With the exclusion set here, CLI11 refuses a command line that gives both flags.
  command.add_flag("--only-invalid", only_invalid, Tr(help::kOnlyInvalid))->excludes(valid);
}

void AddOutputHeaderOption(CLI::App& command, OutputOptions& options) {
  command.add_flag("--output-header", options.header, Tr(help::kOutputHeader));
}

void AddFieldsOption(CLI::App& command, OutputOptions& options) {
  // One argument a time, split here: a list option of the parser would take the
  // file names after it too.
  command
      .add_option_function<std::string>(
          "--fields",
          [&options](const std::string& list) {
            // Splits at each comma and keeps empty pieces: "a,,b" gives "a", "" and "b", and ""
            // gives one empty name. Each --fields appends, so repeated options add up.
            for (size_t at = 0;;) {
              const size_t comma = std::min(list.find(',', at), list.size());
              options.fields.push_back(list.substr(at, comma - at));
              if (comma == list.size()) break;
              at = comma + 1;
            }
          },
          Tr(help::kFields))
      ->option_text("LIST");
}

// --fields is not part of this bundle; commands that have record fields add it with
// AddFieldsOption.
void AddOutputOptions(CLI::App& command, OutputOptions& options) {
  AddFormatOption(command, options.format);
  AddEncodingOption(command, options.encoding);
  command.add_flag("--crlf", options.crlf, Tr(help::kCrlf));
  AddOutputHeaderOption(command, options);
}

}  // namespace cnid::cli
