/*
 * Adds --regions and --permits to a command and builds the region table that the parsed choice
 * names.
 */
#include "cli/commands/region_choice.h"

#include <CLI/CLI.hpp>
#include <string>

#include "cli/i18n/help_text.h"

namespace cnid::cli {

void AddRegionOptions(CLI::App& command, RegionChoice& choice) {
  command
      .add_option_function<std::string>(
          "--regions",
          [&choice](const std::string& text) {
            // The check below refuses any text that ParseRegionEditions cannot read, and the
            // parser runs checks before this callback, so the optional holds a value here.
            const std::optional<RegionChoice> editions = ParseRegionEditions(text);
            choice.editions = editions->editions;
            choice.year = editions->year;
          },
          Tr(help::kRegions))
      ->check(CLI::Validator(
          [](const std::string& text) {
            // An empty string accepts the text; otherwise the message names the text and the first
            // edition year.
            return ParseRegionEditions(text)
                       ? std::string()
                       : FillIn(Tr(help::kBadRegions), {text, std::to_string(FirstEditionYear())});
          },
          ""))
      ->option_text("EDITIONS");
  command.add_flag("--permits", choice.permits, Tr(help::kPermits));
}

RegionTable ChooseRegionTable(const RegionChoice& choice, RegionUse use) {
  return BuildRegionTable(choice, use);
}

}  // namespace cnid::cli
