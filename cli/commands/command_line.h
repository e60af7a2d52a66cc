#ifndef CNID_CLI_COMMANDS_COMMAND_LINE_H_
#define CNID_CLI_COMMANDS_COMMAND_LINE_H_

#include <span>
#include <string_view>

#include "cli/stream/environment.h"

namespace cnid::cli {

/// Runs `cnid ARGS...`: parses the arguments (`args` without the program name),
/// runs the command they name and returns the exit status. A usage error or an
/// unreadable input gives one line "cnid: COMMAND: message" on the environment's
/// standard error and status 2. `version` is the program's version.
int RunCommandLine(std::span<const char* const> args, std::string_view version,
                   const Environment& environment);

}  // namespace cnid::cli

#endif  // CNID_CLI_COMMANDS_COMMAND_LINE_H_
