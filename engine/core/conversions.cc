#include "engine/core/conversions.h"

#include <algorithm>

#include "engine/base/ascii.h"
#include "engine/base/decimal_text.h"
#include "engine/core/check_character.h"

namespace cnid {

namespace {

constexpr size_t kRegionDigits = 6;

}  // namespace

std::string BuildEighteenDigitCandidate(std::string_view typed, const CenturyRule& century,
                                        const RegionTable& regions, ErrorList& errors) {
  std::string candidate;
  bool rejected = false;
  for (char byte : typed) {
    if (IsDigit(byte)) {
      candidate += byte;
    } else {
      rejected = true;
    }
  }
  if (rejected) {
    errors.Append(ErrorNumber::kIllegalCharacters);
  } else if (candidate.size() != 15) {
    errors.Append(ErrorNumber::kNotFifteenDigits);
  }

  const std::string_view digits = candidate;
  if (!regions.Lookup(DigitsValue(digits.substr(0, kRegionDigits)))) {
    errors.Append(ErrorNumber::kRegionUnknown);
  }

  // The century goes between the region code and the two-digit year, however
  // few digits were typed; a clock outside the years 1000..9999 gives it other
  // than two digits, and the rules then judge what that makes.
  const size_t year_at = std::min(kRegionDigits, candidate.size());
  const int32_t two_digit_year = DigitsValue(digits.substr(year_at, 2));
  char century_digits[kMaxDecimalBytes];
  const char* century_end = AppendDecimal(century_digits, century.CenturyOf(two_digit_year));
  candidate.insert(year_at, century_digits, static_cast<size_t>(century_end - century_digits));
  candidate += CheckCharacter(candidate);
  return candidate;
}

std::string FifteenDigitForm(std::string_view number) {
  std::string form(number.substr(0, kRegionDigits));
  if (number.size() > 8) form += number.substr(8, 9);
  return form;
}

}  // namespace cnid
