#include "libcnid/core_adapter.h"

#include <algorithm>
#include <cstdint>

#include "base/ascii.h"
#include "core/check_character.h"
#include "core/error_list.h"
#include "core/fast_judge.h"
#include "core/holder_report.h"

namespace cnid::lib {

namespace {

/// Whether positions 1..17 of `number` are digits, so that they call for a
/// check character.
bool SeventeenDigits(std::string_view number) {
  return number.size() >= 17 &&
         std::all_of(number.begin(), number.begin() + 17, [](char c) { return IsDigit(c); });
}

/// Completed years from `year`-`month`-`day` to `today`; -1 for a birth date
/// after today, which the menu's rules let pass.
int AgeOn(int32_t year, int32_t month, int32_t day, LocalDate today) {
  const int32_t age = today.year - year - (today.month * 100 + today.day < month * 100 + day);
  return age < 0 ? -1 : age;
}

/// Fills `out` from the findings `errors` about `number`, which they passed
/// when empty.
int FillVerdict(std::string_view number, const ErrorList& errors, LocalDate today,
                cnid_verdict& out) {
  out = cnid_verdict{};
  out.finding_count = errors.count();
  for (int k = 1; k <= errors.count(); ++k) {
    out.findings[k - 1] = static_cast<unsigned char>(errors.at(k));
  }
  out.expected_check = SeventeenDigits(number) ? CheckCharacter(number) : 0;
  out.valid = errors.empty() ? 1 : 0;
  if (!out.valid) {
    out.region_code = -1;
    out.age = -1;
    out.same_birthday = -1;
    return 0;
  }
  // A valid number is 17 digits and a check character: every field reads as
  // decimal.
  out.region_code = DigitsValue(number.substr(0, 6));
  out.birth = {DigitsValue(number.substr(6, 4)), DigitsValue(number.substr(10, 2)),
               DigitsValue(number.substr(12, 2))};
  out.sex = IsFemale(number) ? 'f' : 'm';
  out.age = AgeOn(out.birth.year, out.birth.month, out.birth.day, today);
  out.same_birthday = SameBirthdayEstimate(SequenceValue(number));
  return 1;
}

}  // namespace

int JudgeInto(GbkNumber number, Rules rules, LocalDate today, const RegionTable& table,
              cnid_verdict& out) {
  ErrorList errors;
  if (!cli::JudgeDigitsFast(number.bytes, number.characters, rules, today, table, errors)) {
    JudgeNumber(number.bytes, number.characters, rules, today, table, errors);
  }
  return FillVerdict(number.bytes, errors, today, out);
}

int ConvertToEighteen(std::string_view typed, CenturyRule century, LocalDate today,
                      const RegionTable& table, std::string& result, cnid_verdict& out) {
  ErrorList errors;
  result = BuildEighteenDigitCandidate(typed, century, table, errors);
  JudgeNumber(result, result.size(), Rules::kStrict, today, table, errors);
  return FillVerdict(result, errors, today, out);
}

int ConvertToFifteen(GbkNumber number, Rules rules, LocalDate today, const RegionTable& table,
                     std::string& result, cnid_verdict& out) {
  const int valid = JudgeInto(number, rules, today, table, out);
  result = valid ? FifteenDigitForm(number.bytes) : std::string();
  return valid;
}

}  // namespace cnid::lib
