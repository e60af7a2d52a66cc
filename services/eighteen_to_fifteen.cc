/*
 * Runs 18-to-15 cycles with their own loop: Validate records findings in `errors`, any finding
 * sends them to OERR and back to the prompt, and a clean number is printed in 15-digit form.
 */
#include "services/eighteen_to_fifteen.h"

#include "core/validator.h"
#include "services/error_report.h"
#include "services/holder_report.h"
#include "services/number_prompt.h"

namespace cnid {

// Keeps the first six characters and the nine from offset 8, so 18 characters give 6 + 9 = 15; up
// to eight give only the first six.
std::string FifteenDigitForm(std::string_view number) {
  std::string form(number.substr(0, 6));
  if (number.size() > 8) form += number.substr(8, 9);
  return form;
}

void RunEighteenToFifteen(Console& console, const RegionTable& regions, ErrorList& errors) {
  while (const auto number = PromptForNumber(console, errors, kEighteenDigitPrompt)) {
    const NumberFacts facts = Validate(*number, regions, errors);
    if (!errors.empty()) {
      OERR(console, errors);
      continue;
    }
    console.Write("您的15位身份证号码：");
    console.EndLine();
    console.Write(FifteenDigitForm(*number));
    console.EndLine();
    OfferHolderReport(console, facts.where, facts.when, *number);
  }
}

}  // namespace cnid
