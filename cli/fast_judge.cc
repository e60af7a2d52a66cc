/*
 * Judges a number on a fast path when its first 17 characters are digits and its 18th is a digit,
 * X or x, appending what it finds to errors; any other text returns false without being judged.
 */
#include "cli/fast_judge.h"

#include <cstdint>

#include "core/check_character.h"
#include "core/validator.h"

namespace cnid::cli {

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

bool JudgeDigitsFast(std::string_view number, const RegionTable& regions, ErrorList& errors) {
  if (number.size() < 18) return false;
  int32_t region = 0;
  for (size_t i = 0; i < 17; ++i) {
    if (!IsDigit(number[i])) return false;
    if (i < 6) region = region * 10 + W(number[i]);
  }
  const char check = number[17];
  if (!IsDigit(check) && check != 'X' && check != 'x') return false;

  if (!regions.Lookup(region)) errors.Append(ErrorNumber::kRegionUnknown);
  SEARCH(number.substr(6, 8), errors);
  // The check character is compared only when errors is empty, which includes entries present
  // before the call; a lowercase x counts as X.
  if (errors.empty() && (check == 'x' ? 'X' : check) != CheckCharacter(number)) {
    errors.Append(ErrorNumber::kCheckCharacterWrong);
  }
  return true;
}

}  // namespace cnid::cli
