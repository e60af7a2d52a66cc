/*
 * Hooks the options of the line-by-line record commands (check and convert) into the parser and
 * derives from them the settings that judging and the record stream need, so each command fills
 * one RecordCommandOptions object and reads everything else from it.
 */
#include "cli/commands/record_command.h"

#include "cli/commands/input_flags.h"
#include "cli/commands/output_flags.h"

namespace cnid::cli {

void AddRecordStreamOptions(CLI::App& command, RecordCommandOptions& options) {
  AddInputOptions(command, options.input);
  AddOutputOptions(command, options.output);
  AddFieldsOption(command, options.output);
}

// The character set comes from the output options because one --encoding covers input and output
// alike.
JudgeOptions JudgingOf(const RecordCommandOptions& options) {
  return {
      .encoding = options.output.encoding, .clean = options.input.clean, .rules = options.rules};
}

RecordStreamSettings StreamSettingsOf(std::string_view command, const RecordCommandOptions& options,
                                      const RecordLayout& layout) {
  return {.command = command,
          .input = options.input,
          .output = options.output,
          .layout = layout,
          .only_valid = options.only_valid,
          .only_invalid = options.only_invalid};
}

}  // namespace cnid::cli
