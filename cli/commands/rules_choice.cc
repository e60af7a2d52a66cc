/*
 * Adds --rules; the transform maps the words menu and strict to Rules values before they are
 * stored.
 */
#include "cli/commands/rules_choice.h"

#include <CLI/CLI.hpp>

#include "cli/commands/option_choice.h"
#include "cli/i18n/help_text.h"

namespace cnid::cli {

void AddRulesOption(CLI::App& command, Rules& rules) {
  command.add_option("--rules", rules, Tr(help::kRules))
      ->transform(Choice<Rules>({{"menu", Rules::kMenu}, {"strict", Rules::kStrict}}, EnumText))
      ->option_text("RULES");
}

}  // namespace cnid::cli
