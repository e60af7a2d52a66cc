#include "engine/core/judge.h"

#include <cstring>
#include <utility>

#include "engine/base/ascii.h"
#include "engine/core/check_character.h"
#include "engine/core/holder_report.h"

namespace cnid {

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101U;

/// Whether all eight bytes of `word` are digits: each byte's high half is 3 and
/// adding 6 to its low half does not carry into the high half.
bool EightDigits(uint64_t word) {
  constexpr uint64_t kHighHalves = 0xF0 * kEveryByte;
  return (word & kHighHalves) == 0x30 * kEveryByte &&
         ((word + 0x06 * kEveryByte) & kHighHalves) == 0x30 * kEveryByte;
}

/// Whether the first 17 characters of `text` (at least 17 long) are digits.
bool SeventeenDigits(const char* text) {
  uint64_t first = 0;
  uint64_t second = 0;
  std::memcpy(&first, text, 8);
  std::memcpy(&second, text + 8, 8);
  return EightDigits(first) && EightDigits(second) && IsDigit(text[16]);
}

// The per-number arithmetic is written out position by position (the packs below
// unfold at compile time), so that every position and weight is a constant.

/// The value of the digits at positions First .. First + sizeof...(I) - 1 (from 0).
template <size_t First, size_t... I>
int32_t DecimalAt(const char* digits, std::index_sequence<I...> /*positions*/) {
  int32_t value = 0;
  ((value = value * 10 + DigitValue(digits[First + I])), ...);
  return value;
}

template <size_t First, size_t Count>
int32_t DecimalAt(const char* digits) {
  return DecimalAt<First>(digits, std::make_index_sequence<Count>());
}

constexpr auto kSeventeen = std::make_index_sequence<17>();

/// The check's weighted sum over the 17 digits.
template <size_t... I>
int32_t WeightedSum(const char* digits, std::index_sequence<I...> /*positions*/) {
  return ((kWeights[I + 1] * DigitValue(digits[I])) + ...);
}

/// Completed years from `birth` to `today`; none when `birth` lies after today.
std::optional<int32_t> AgeOn(BirthDate birth, LocalDate today) {
  const int32_t month_day = birth.month * 100 + birth.day;
  const int32_t today_month_day = today.month * 100 + today.day;
  const int32_t age = today.year - birth.year - (today_month_day < month_day ? 1 : 0);
  if (age < 0) return std::nullopt;
  return age;
}

/// The strict rules' findings after the menu's.
void CheckStrictRules(size_t characters, const std::optional<BirthDate>& birth, LocalDate today,
                      ErrorList& errors) {
  CheckLength(characters, errors);
  if (birth) CheckBornByToday(*birth, today, errors);
}

/// Judge for 17 digits and a digit, X or x, then anything: every field is
/// numeric, so only the region lookup (2), the birth-date rules (8 to 12) and the
/// check character (7) can fail, in Validate's order, and the fields are read
/// straight from the digits. False, with `verdict` untouched, for any other shape.
bool JudgeDigits(NumberText text, const RegionTable& table, LocalDate today, Rules rules,
                 VerdictDetail detail, Verdict& verdict) {
  const std::string_view number = text.bytes;
  if (number.size() < 18 || !SeventeenDigits(number.data())) return false;
  const char check = number[17];
  if (!IsDigit(check) && check != 'X' && check != 'x') return false;

  const char* digits = number.data();
  ErrorList& errors = verdict.errors;
  const int32_t code = DecimalAt<0, 6>(digits);
  // The bit set tells a listed code; its row is read for a valid number alone,
  // and only where the holder facts are wanted.
  if (!table.Listed(code)) errors.Append(ErrorNumber::kRegionUnknown);
  const BirthDate birth{.year = DecimalAt<6, 4>(digits),
                        .month = DecimalAt<10, 2>(digits),
                        .day = DecimalAt<12, 2>(digits)};
  CheckBirthDate(birth, errors);
  if (errors.empty()) {
    const char expected = CheckCharacterOfSum(WeightedSum(digits, kSeventeen));
    if ((check == 'x' ? 'X' : check) != expected) {
      errors.Append(ErrorNumber::kCheckCharacterWrong);
      verdict.expected_check = expected;
    }
  }
  if (rules == Rules::kStrict) CheckStrictRules(text.characters, birth, today, errors);
  if (errors.empty() && detail == VerdictDetail::kHolderFacts) {
    verdict.holder =
        DescribeHolder(code, *table.Find(code), birth, DecimalAt<14, 3>(digits), today);
  }
  return true;
}

/// Judge on a `verdict` that holds the findings of `found_before` and nothing else.
void JudgeOnto(NumberText text, const RegionTable& table, LocalDate today, Rules rules,
               const ErrorList& found_before, VerdictDetail detail, Verdict& verdict) {
  if (JudgeDigits(text, table, today, rules, detail, verdict)) return;
  verdict = JudgeRuleByRule(text, table, today, rules, found_before, detail);
}

}  // namespace

HolderFacts DescribeHolder(int32_t region_code, const RegionTable::Listing& region, BirthDate birth,
                           int32_t sequence, LocalDate today) {
  return {.region_code = region_code,
          .region = region,
          .birth = birth,
          .female = IsFemaleSequence(sequence),
          .age = AgeOn(birth, today),
          .same_birthday = SameBirthdayEstimate(sequence)};
}

Verdict Judge(NumberText text, const RegionTable& table, LocalDate today, Rules rules,
              const ErrorList& found_before, VerdictDetail detail) {
  Verdict verdict;
  verdict.errors = found_before;
  JudgeOnto(text, table, today, rules, found_before, detail, verdict);
  return verdict;
}

void JudgeInto(NumberText text, const RegionTable& table, LocalDate today, Rules rules,
               VerdictDetail detail, Verdict& verdict) {
  verdict.errors.Clear();
  verdict.expected_check = 0;
  verdict.holder.reset();
  JudgeOnto(text, table, today, rules, {}, detail, verdict);
}

Verdict JudgeRuleByRule(NumberText text, const RegionTable& table, LocalDate today, Rules rules,
                        const ErrorList& found_before, VerdictDetail detail) {
  Verdict verdict;
  verdict.errors = found_before;
  const std::string_view number = text.bytes;
  const NumberFacts facts = Validate(number, table, verdict.errors, detail);
  // Only a birth-date field of digits is a date that can lie after today.
  std::optional<BirthDate> birth;
  if (IsDigits(facts.when)) birth = ReadBirthDate(facts.when);
  if (rules == Rules::kStrict) CheckStrictRules(text.characters, birth, today, verdict.errors);
  if (verdict.errors.empty()) {
    if (detail == VerdictDetail::kFindings) return verdict;
    // Every field passed: the number has 17 digits and its region is listed.
    verdict.holder = DescribeHolder(DigitsValue(number.substr(0, 6)), *facts.region, *birth,
                                    DigitsValue(number.substr(14, 3)), today);
  } else if (verdict.errors.at(1) == ErrorNumber::kCheckCharacterWrong) {
    // Error 7 is only compared, and so found, when no other finding stood before it.
    verdict.expected_check = CheckCharacter(number);
  }
  return verdict;
}

bool Passes(NumberText text, const RegionTable& table, LocalDate today, Rules rules) {
  // The rule walk finds something in every other shape: error 6 in a text too
  // short for a check position or with another character there, error 1, 3 or 5
  // in a field that is not all digits.
  Verdict verdict;
  return JudgeDigits(text, table, today, rules, VerdictDetail::kFindings, verdict) &&
         verdict.valid();
}

}  // namespace cnid
