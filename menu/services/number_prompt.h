#ifndef CNID_SERVICES_NUMBER_PROMPT_H_
#define CNID_SERVICES_NUMBER_PROMPT_H_

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/error_list.h"
#include "menu/console/console.h"

namespace cnid {

/// The prompt of the query and the 18-to-15 services.
inline constexpr std::string_view kEighteenDigitPrompt = "请输入18位身份证号码：";

/// Begins a cycle of a number service: clears the screen, empties the error list,
/// shows the return hint and `prompt`, and reads one line. Empty when the line is
/// exactly "E" or "e", the request to go back to the main menu.
std::optional<std::string> PromptForNumber(Console& console, ErrorList& errors,
                                           std::string_view prompt);

}  // namespace cnid

#endif  // CNID_SERVICES_NUMBER_PROMPT_H_
