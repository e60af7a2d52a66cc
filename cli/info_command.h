#ifndef CNID_CLI_INFO_COMMAND_H_
#define CNID_CLI_INFO_COMMAND_H_

#include "cli/command.h"

namespace cnid::cli {

/// `cnid info`.
Command AddInfoCommand(CLI::App& cnid);

}  // namespace cnid::cli

#endif  // CNID_CLI_INFO_COMMAND_H_
