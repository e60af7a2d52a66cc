#include "core/fast_judge.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "base/ascii.h"
#include "core/check_character.h"
#include "core/validator.h"

namespace cnid::cli {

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
  ((value = value * 10 + W(digits[First + I])), ...);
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
  return ((A[I + 1] * W(digits[I])) + ...);
}

}  // namespace

bool JudgeDigitsFast(std::string_view number, size_t characters, Rules rules, LocalDate today,
                     const RegionTable& regions, ErrorList& errors) {
  if (number.size() < 18 || !SeventeenDigits(number.data())) return false;
  const char check = number[17];
  if (!IsDigit(check) && check != 'X' && check != 'x') return false;

  const char* digits = number.data();
  if (!regions.Listed(DecimalAt<0, 6>(digits))) errors.Append(ErrorNumber::kRegionUnknown);
  const int32_t year = DecimalAt<6, 4>(digits);
  const int32_t month = DecimalAt<10, 2>(digits);
  const int32_t day = DecimalAt<12, 2>(digits);
  CheckBirthDate(year, month, day, errors);
  if (errors.empty() &&
      (check == 'x' ? 'X' : check) != CheckCharacterOfSum(WeightedSum(digits, kSeventeen))) {
    errors.Append(ErrorNumber::kCheckCharacterWrong);
  }
  if (rules == Rules::kStrict) {
    CheckLength(characters, errors);
    CheckBornByToday(year, month, day, today, errors);
  }
  return true;
}

}  // namespace cnid::cli
