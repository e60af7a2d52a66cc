/*
 * Adds the --rules option, which accepts menu or strict and stores the matching Rules value in
 * `rules`.
 */
#include "cli/rules_choice.h"

#include <CLI/CLI.hpp>

#include "cli/help_text.h"
#include "cli/option_choice.h"

namespace cnid::cli {

void AddRulesOption(CLI::App& command, Rules& rules) {
  command.add_option("--rules", rules, Tr(help::kRules))
      ->transform(Choice<Rules>({{"menu", Rules::kMenu}, {"strict", Rules::kStrict}}, EnumText))
      ->option_text("RULES");
}

}  // namespace cnid::cli
