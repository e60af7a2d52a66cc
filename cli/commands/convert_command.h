#ifndef CNID_CLI_COMMANDS_CONVERT_COMMAND_H_
#define CNID_CLI_COMMANDS_CONVERT_COMMAND_H_

#include "cli/commands/command.h"

namespace cnid::cli {

/// `cnid convert`.
Command AddConvertCommand(CLI::App& cnid);

}  // namespace cnid::cli

#endif  // CNID_CLI_COMMANDS_CONVERT_COMMAND_H_
