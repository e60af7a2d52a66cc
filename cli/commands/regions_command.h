#ifndef CNID_CLI_COMMANDS_REGIONS_COMMAND_H_
#define CNID_CLI_COMMANDS_REGIONS_COMMAND_H_

#include "cli/commands/command.h"

namespace cnid::cli {

/// `cnid regions`: the region codes of a choice of editions as data, one row a
/// code, for joins with the records of the other commands.
Command AddRegionsCommand(CLI::App& cnid);

}  // namespace cnid::cli

#endif  // CNID_CLI_COMMANDS_REGIONS_COMMAND_H_
