#include "cli/info_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_error.h"
#include "cli/help_text.h"
#include "cli/region_choice.h"

namespace cnid::cli {

namespace {

struct InfoOptions {
  std::vector<std::string> numbers;
  bool jsonl = false;
  RegionChoice regions;
};

}  // namespace

Command AddInfoCommand(CLI::App& cnid) {
  CLI::App* info = cnid.add_subcommand("info", Tr(help::kInfo));
  auto options = std::make_shared<InfoOptions>();
  info->add_option("NUMBER", options->numbers, Tr(help::kNumbers))->required();
  const std::map<std::string, bool> formats = {{"text", false}, {"jsonl", true}};
  info->add_option("--format", options->jsonl, Tr(help::kInfoFormat))
      ->transform(CLI::CheckedTransformer(formats, CLI::ignore_case))
      ->option_text("FORMAT");
  AddRegionOptions(*info, options->regions);
  info->footer(Tr(help::kInfoFooter));
  return {info, [options](const Environment& /*environment*/) -> int {
            throw CommandError(Tr(help::kNotBuilt));
          }};
}

}  // namespace cnid::cli
