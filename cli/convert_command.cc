/*
 * Declares the convert command and its parser-checked options: input, output, regions, --to,
 * --century and --century-from-today.
 */
#include "cli/convert_command.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "cli/command_error.h"
#include "cli/help_text.h"
#include "cli/input_options.h"
#include "cli/output_options.h"
#include "cli/region_choice.h"

namespace cnid::cli {

namespace {

struct ConvertOptions {
  InputOptions input;
  OutputOptions output;
  RegionChoice regions;
  int to = 0;  // 0: each line by its length
  int century = 19;
  bool century_from_today = false;
};

}  // namespace

Command AddConvertCommand(CLI::App& cnid) {
  CLI::App* convert = cnid.add_subcommand("convert", Tr(help::kConvert));
  // Held in a shared object so that the pointers bound by the options outlive this function.
  auto options = std::make_shared<ConvertOptions>();
  AddInputOptions(*convert, options->input);
  AddOutputOptions(*convert, options->output);
  AddRegionOptions(*convert, options->regions);
  // Only 15 or 18 pass the check. The default 0 cannot be typed, so it remains the mark for
  // judging each line by its length.
  convert->add_option("--to", options->to, Tr(help::kTo))->check(CLI::IsMember({15, 18}));
  // The range keeps the century to two digits, and 19 stays when the option is absent.
  CLI::Option* century = convert->add_option("--century", options->century, Tr(help::kCentury))
                             ->check(CLI::Range(10, 99))
                             ->option_text("NN");
  // The parser refuses a command line that gives both this flag and --century.
  convert->add_flag("--century-from-today", options->century_from_today, Tr(help::kCenturyFromToday))
      ->excludes(century);
  convert->footer(Tr(help::kConvertFooter));
  return {convert, [options](const Environment& /*environment*/) -> int {
            throw CommandError(Tr(help::kNotBuilt));
          }};
}

}  // namespace cnid::cli
