#ifndef CNID_CLI_COMMANDS_PARSE_FAILURE_H_
#define CNID_CLI_COMMANDS_PARSE_FAILURE_H_

#include <CLI/CLI.hpp>
#include <string>

namespace cnid::cli {

/// The words for the parser's refusal of a command line, in the language of the
/// message catalogue: the option or argument at fault, the value and why. Call it
/// while a CLI::ParseError is being handled: the parser's own messages are English
/// whatever the locale, so the refusal is worded anew from its type and from what
/// the parser holds. `cnid` is the whole parser, `command` the command that the
/// arguments chose (cnid itself when they chose none).
std::string ParseFailureText(const CLI::App& cnid, const CLI::App& command);

}  // namespace cnid::cli

#endif  // CNID_CLI_COMMANDS_PARSE_FAILURE_H_
