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

// Each command adds its subcommand to `cnid` and returns it with its run.

/// `cnid check`.
Command AddCheckCommand(CLI::App& cnid);
/// `cnid info`.
Command AddInfoCommand(CLI::App& cnid);
/// `cnid convert`.
Command AddConvertCommand(CLI::App& cnid);
/// `cnid generate`: valid (or deliberately invalid) numbers to standard output or
/// a file.
Command AddGenerateCommand(CLI::App& cnid);
/// `cnid regions`: the region codes of a choice of editions as data, one row a
/// code, for joins with the records of the other commands.
Command AddRegionsCommand(CLI::App& cnid);

}  // namespace cnid::cli

#endif  // CNID_CLI_COMMANDS_COMMAND_H_
