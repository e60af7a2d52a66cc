#ifndef CNID_CORE_CHECK_CHARACTER_H_
#define CNID_CORE_CHECK_CHARACTER_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace cnid {

/// The ISO 7064 MOD 11-2 check of GB 11643-1999.
///
/// Weights A (index 1..17; index 0 is unused): the weight of position i is
/// 2^(18 - i) mod 11.
inline constexpr std::array<int16_t, 18> A = {0, 7, 9, 10, 5,  8, 4, 2, 1,
                                              6, 3, 7, 9,  10, 5, 8, 4, 2};
/// Check characters Y (index 0..10): the check character of each remainder.
inline constexpr std::string_view Y = "10X98765432";

/// The value of a digit character: its byte value minus 48. Defined for every
/// byte; only the digits give 0..9.
constexpr int16_t W(char ch) { return static_cast<int16_t>(static_cast<uint8_t>(ch) - 48); }

/// The decimal value of `digits` (which hold only digits); 0 when empty.
constexpr int32_t DigitsValue(std::string_view digits) {
  int32_t value = 0;
  for (char digit : digits) value = value * 10 + W(digit);
  return value;
}

/// The check character of a weighted sum of digit values, whatever its sign: the
/// character of Y at the sum's remainder in 0..10.
constexpr char CheckCharacterOfSum(int32_t sum) {
  return Y[static_cast<size_t>((sum % 11 + 11) % 11)];
}

/// The check character over positions 1..17 of `number`; positions past the end
/// contribute nothing, and characters after the 17th are not read. Any bytes give
/// one of the characters of Y.
char CheckCharacter(std::string_view number);

}  // namespace cnid

#endif  // CNID_CORE_CHECK_CHARACTER_H_
