#ifndef CNID_CLI_COMMANDS_RECORD_COMMAND_H_
#define CNID_CLI_COMMANDS_RECORD_COMMAND_H_

#include <string_view>

#include "cli/commands/region_choice.h"
#include "cli/records/number_judge.h"
#include "cli/records/output_options.h"
#include "cli/records/record_stream.h"
#include "cli/stream/input_options.h"
#include "engine/core/validator.h"

namespace CLI {
class App;
}  // namespace CLI

namespace cnid::cli {

/// The options of the commands that read numbers line by line and write a record
/// for each (check, convert).
struct RecordCommandOptions {
  InputOptions input;
  OutputOptions output;
  RegionChoice regions;
  Rules rules = Rules::kStrict;
  bool only_valid = false;
  bool only_invalid = false;
};

/// Adds the options that say how the numbers are read and their records written:
/// the input options, the output options and --fields, in that order.
void AddRecordStreamOptions(CLI::App& command, RecordCommandOptions& options);

/// How each line is judged: in the input's character set, cleaned or not, by the
/// rules chosen.
JudgeOptions JudgingOf(const RecordCommandOptions& options);

/// The stream of `command` (named in messages) with the records laid out as
/// `layout`, listed and filtered as the options say.
RecordStreamSettings StreamSettingsOf(std::string_view command, const RecordCommandOptions& options,
                                      const RecordLayout& layout);

}  // namespace cnid::cli

#endif  // CNID_CLI_COMMANDS_RECORD_COMMAND_H_
