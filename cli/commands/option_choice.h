#ifndef CNID_CLI_COMMANDS_OPTION_CHOICE_H_
#define CNID_CLI_COMMANDS_OPTION_CHOICE_H_

// The checks of the values options take. Every option that refuses values does
// so through these (or a check of its own that speaks through Tr()), never
// through the parser's stock validators, whose refusals are English whatever the
// locale: the parser puts the option's name before the refusal, and the command
// line words the two together.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cli/i18n/help_text.h"

namespace cnid::cli {

/// A validator for an option that takes one of a few names (any letter case):
/// the name becomes the text `value_of` gives for it, which the option then
/// reads; any other text is refused as "'x' is not one of a, b, c".
template <typename T>
CLI::Validator Choice(std::vector<std::pair<std::string, T>> names,
                      std::string (*value_of)(const T&)) {
  std::string listed;
  for (const auto& [name, value] : names) listed += (listed.empty() ? "" : ", ") + name;
  return CLI::Validator(
      [names = std::move(names), listed, value_of](std::string& text) -> std::string {
        std::string lower = text;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        for (const auto& [name, value] : names) {
          if (name == lower) {
            text = value_of(value);
            return {};
          }
        }
        return FillIn(Tr(help::kNotOneOf), {text, listed});
      },
      "");
}

/// A validator for a whole number from `least` to `most`, written in decimal
/// digits alone: no sign, no blank, no base prefix. The text becomes the number
/// without leading zeros, since the parser would read "010" as octal 8.
inline CLI::Validator WholeNumber(uint64_t least, uint64_t most) {
  return CLI::Validator(
      [least, most](std::string& text) -> std::string {
        uint64_t value = 0;
        const char* end = text.data() + text.size();
        const auto [stop, status] = std::from_chars(text.data(), end, value);
        if (text.empty() || status != std::errc() || stop != end || value < least || value > most) {
          return FillIn(Tr(help::kNotAWholeNumber),
                        {text, std::to_string(least), std::to_string(most)});
        }
        text = std::to_string(value);
        return {};
      },
      "");
}

/// The number of an enumerator, as CLI11 reads enumerations.
template <typename T>
std::string EnumText(const T& value) {
  return std::to_string(static_cast<int>(value));
}

}  // namespace cnid::cli

#endif  // CNID_CLI_COMMANDS_OPTION_CHOICE_H_
