#ifndef CNID_CLI_COMMANDS_GENERATE_COMMAND_H_
#define CNID_CLI_COMMANDS_GENERATE_COMMAND_H_

#include "cli/commands/command.h"

namespace cnid::cli {

/// `cnid generate`: valid (or deliberately invalid) numbers to standard output or
/// a file.
Command AddGenerateCommand(CLI::App& cnid);

}  // namespace cnid::cli

#endif  // CNID_CLI_COMMANDS_GENERATE_COMMAND_H_
