/*
 * Converts a typed 15-digit number to the 18-character form, one number per prompt cycle.
 * BuildEighteenDigitCandidate keeps the digits, restores the century, appends a check character
 * and records its own errors. Validate then checks the whole candidate against the same error
 * list. If any error was recorded, the list is reported and the user is prompted again. Otherwise
 * the number is written and a holder report is offered.
 */
#include "services/fifteen_to_eighteen.h"

#include <algorithm>

#include "core/check_character.h"
#include "core/validator.h"
#include "services/error_report.h"
#include "services/holder_report.h"
#include "services/number_prompt.h"

namespace cnid {

std::string BuildEighteenDigitCandidate(std::string_view typed, const CenturyRule& century,
                                        const RegionTable& regions, ErrorList& errors) {
  // Any byte that is not a digit is dropped but marked, so "12a3" leaves "123" with rejected set.
  std::string digits;
  bool rejected = false;
  for (char byte : typed) {
    if (byte >= '0' && byte <= '9') {
      digits += byte;
    } else {
      rejected = true;
    }
  }
  // Only one of the two input errors is recorded, and bad bytes take precedence over a wrong
  // length.
  if (rejected) {
    errors.Append(ErrorNumber::kIllegalCharacters);
  } else if (digits.size() != 15) {
    errors.Append(ErrorNumber::kNotFifteenDigits);
  }

  const std::string_view number = digits;
  // The region lookup still runs when the input was rejected, on whatever digits are left.
  if (!regions.Lookup(DigitsValue(number.substr(0, 6)))) {
    errors.Append(ErrorNumber::kRegionUnknown);
  }

  // std::min keeps substr from starting past the end of a short input, where it would throw.
  const int32_t two_digit_year = DigitsValue(number.substr(std::min<size_t>(6, number.size()), 2));
  std::string candidate = digits;
  // For "110105710923001", if CenturyOf(71) gives 19, the candidate becomes "11010519710923001"
  // before the check character is appended.
  candidate.insert(std::min<size_t>(6, candidate.size()),
                   std::to_string(century.CenturyOf(two_digit_year)));
  candidate += CheckCharacter(candidate);
  return candidate;
}

void RunFifteenToEighteen(Console& console, const RegionTable& regions, ErrorList& errors) {
  // The loop ends only when PromptForNumber returns no value, which it does on a bare "E".
  // PromptForNumber also clears the error list at the start of each cycle.
  while (const auto typed = PromptForNumber(console, errors, "请输入15位身份证号码：")) {
    // The century is restored from the date of this cycle, not of the start.
    const std::string number =
        BuildEighteenDigitCandidate(*typed, console.Today().year, regions, errors);
    const NumberFacts facts = Validate(number, regions, errors);
    if (!errors.empty()) {
      OERR(console, errors);
      continue;
    }
    console.Write("您的18位身份证号码：");
    console.EndLine();
    console.Write(number);
    console.EndLine();
    OfferHolderReport(console, facts.where, facts.when, number);
  }
}

}  // namespace cnid
