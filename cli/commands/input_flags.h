#ifndef CNID_CLI_COMMANDS_INPUT_FLAGS_H_
#define CNID_CLI_COMMANDS_INPUT_FLAGS_H_

#include "cli/stream/input_options.h"

namespace CLI {
class App;
}  // namespace CLI

namespace cnid::cli {

// The options that choose where a command reads its numbers.

/// FILE..., --column, --delimiter, --header and --clean.
void AddInputOptions(CLI::App& command, InputOptions& options);

}  // namespace cnid::cli

#endif  // CNID_CLI_COMMANDS_INPUT_FLAGS_H_
