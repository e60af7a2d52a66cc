/*
 * Holds the prompt steps shared by the number services. PromptForNumber clears the screen and the
 * error list, shows the "[E]" hint and the prompt, and reads a line. It returns no value on a bare
 * "E" in either case. OfferHolderReport prints the holder report unless "^" is pressed.
 */
#include "services/number_prompt.h"

#include "console/upper_case.h"
#include "services/holder_report.h"

namespace cnid {

const std::string_view kEighteenDigitPrompt = "请输入18位身份证号码：";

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

void OfferHolderReport(Console& console, std::string_view where, std::string_view when,
                       std::string_view number) {
  console.Write("按[^]键直接返回，或按任意键查看更多");
  console.EndLine();
  if (console.ReadKey() == '^') return;
  EmitHolderReport(console, where, when, number);
  // The report stays on screen until a key is pressed, because the next prompt clears the screen.
  console.ReadKey();
}

}  // namespace cnid
