/*
 * Adds the check subcommand to the parser with its input, output, region and filter flags, all
 * bound into one CheckOptions.
 */
#include "cli/check_command.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "cli/command_error.h"
#include "cli/help_text.h"
#include "cli/input_options.h"
#include "cli/output_options.h"
#include "cli/region_choice.h"

namespace cnid::cli {

namespace {

struct CheckOptions {
  InputOptions input;
  OutputOptions output;
  RegionChoice regions;
  bool clean = false;
  bool only_valid = false;
  bool only_invalid = false;
  bool count = false;
  bool quiet = false;
};

}  // namespace

Command AddCheckCommand(CLI::App& cnid) {
  CLI::App* check = cnid.add_subcommand("check", Tr(help::kCheck));
  // The options live behind a shared_ptr that the returned run captures, so the fields the parser
  // writes into outlive this call.
  auto options = std::make_shared<CheckOptions>();
  AddInputOptions(*check, options->input);
  check->add_flag("--clean", options->clean, Tr(help::kClean));
  AddOutputOptions(*check, options->output);
  AddRegionOptions(*check, options->regions);
  CLI::Option* only_valid = check->add_flag("--only-valid", options->only_valid, Tr(help::kOnlyValid));
  // Giving --only-invalid together with --only-valid is a parse error.
  check->add_flag("--only-invalid", options->only_invalid, Tr(help::kOnlyInvalid))
      ->excludes(only_valid);
  check->add_flag("--count", options->count, Tr(help::kCount));
  check->add_flag("-q,--quiet", options->quiet, Tr(help::kQuiet));
  check->footer(Tr(help::kCheckFooter));
  return {check, [options](const Environment& /*environment*/) -> int {
            throw CommandError(Tr(help::kNotBuilt));
          }};
}

}  // namespace cnid::cli
