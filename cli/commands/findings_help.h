#ifndef CNID_CLI_COMMANDS_FINDINGS_HELP_H_
#define CNID_CLI_COMMANDS_FINDINGS_HELP_H_

#include <string>
#include <string_view>

namespace cnid::cli {

/// `cnid help errors`: every error number with its message as the program writes
/// it, in the character set `codeset` (the terminal's), and below it what the
/// message means, in the language of the other help.
std::string FindingsHelp(std::string_view codeset);

}  // namespace cnid::cli

#endif  // CNID_CLI_COMMANDS_FINDINGS_HELP_H_
