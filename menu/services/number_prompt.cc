#include "menu/services/number_prompt.h"

#include "engine/base/ascii.h"

namespace cnid {

std::optional<std::string> PromptForNumber(Console& console, ErrorList& errors,
                                           std::string_view prompt) {
  console.ClearScreen();
  errors.Clear();
  console.Write("您可以随时按[E]键返回");
  console.EndLine();
  console.Write(prompt);
  std::string line = console.ReadLine();
  // Only the bare letter leaves: " E", "EE" and an empty line are numbers to check.
  if (UpperCase(line) == "E") return std::nullopt;
  return line;
}

}  // namespace cnid
