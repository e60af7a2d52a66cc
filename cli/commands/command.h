#ifndef CNID_CLI_COMMANDS_COMMAND_H_
#define CNID_CLI_COMMANDS_COMMAND_H_

#include <functional>

#include "cli/stream/environment.h"

namespace CLI {
class App;
}  // namespace CLI

namespace cnid::cli {

/// One command of the command line: its subcommand in the parser, with the
/// options it binds, and what runs it once the arguments are parsed. `run`
/// returns the exit status and throws CommandError for a usage error or an
/// input it cannot read.
struct Command {
  CLI::App* parser = nullptr;
  std::function<int(const Environment&)> run;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_COMMANDS_COMMAND_H_
