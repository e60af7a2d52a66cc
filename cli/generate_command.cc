#include "cli/generate_command.h"

#include <CLI/CLI.hpp>

#include "cli/command_error.h"
#include "cli/help_text.h"

namespace cnid::cli {

Command AddGenerateCommand(CLI::App& cnid) {
  CLI::App* generate = cnid.add_subcommand("generate", Tr(help::kGenerate));
  // The generator's engine and options come in their own change; until then the
  // command exists so that help and completion list it, and refuses to run.
  return {generate, [](const Environment& /*environment*/) -> int {
            throw CommandError(Tr(help::kNotBuilt));
          }};
}

}  // namespace cnid::cli
