#ifndef CNID_CLI_COMMANDS_CHECK_COMMAND_H_
#define CNID_CLI_COMMANDS_CHECK_COMMAND_H_

#include "cli/commands/command.h"

namespace cnid::cli {

/// `cnid check`.
Command AddCheckCommand(CLI::App& cnid);

}  // namespace cnid::cli

#endif  // CNID_CLI_COMMANDS_CHECK_COMMAND_H_
