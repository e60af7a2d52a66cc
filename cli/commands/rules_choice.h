#ifndef CNID_CLI_COMMANDS_RULES_CHOICE_H_
#define CNID_CLI_COMMANDS_RULES_CHOICE_H_

#include "engine/core/validator.h"

namespace CLI {
class App;
}  // namespace CLI

namespace cnid::cli {

/// Adds --rules menu|strict (default strict) to `command`.
void AddRulesOption(CLI::App& command, Rules& rules);

}  // namespace cnid::cli

#endif  // CNID_CLI_COMMANDS_RULES_CHOICE_H_
