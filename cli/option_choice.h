#ifndef CNID_CLI_OPTION_CHOICE_H_
#define CNID_CLI_OPTION_CHOICE_H_

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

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
        return "'" + text + "' is not one of " + listed;
      },
      "");
}

/// The number of an enumerator, as CLI11 reads enumerations.
template <typename T>
std::string EnumText(const T& value) {
  return std::to_string(static_cast<int>(value));
}

}  // namespace cnid::cli

#endif  // CNID_CLI_OPTION_CHOICE_H_
