#ifndef CNID_CORE_CHECK_CHARACTER_H_
#define CNID_CORE_CHECK_CHARACTER_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace cnid {

/// The ISO 7064 MOD 11-2 check of GB 11643-1999.
///
/// The weights by position (index 1..17; index 0 is unused): the weight of
/// position i is 2^(18 - i) mod 11. A of the old program.
inline constexpr std::array<int16_t, 18> kWeights = {0, 7, 9, 10, 5,  8, 4, 2, 1,
                                                     6, 3, 7, 9,  10, 5, 8, 4, 2};
/// The check character of each remainder (index 0..10). Y of the old program.
inline constexpr std::string_view kCheckCharacters = "10X98765432";

/// The value of a digit character: its byte value minus 48. Defined for every
/// byte; only the digits give 0..9. W of the old program.
constexpr int16_t DigitValue(char ch) {
  return static_cast<int16_t>(static_cast<uint8_t>(ch) - 48);
}

/// The decimal value that `digits` spell, each character worth its DigitValue; 0
/// when empty. Defined for any bytes: the rules read fields of at most six
/// characters, whatever they hold, and those stay inside 32 bits.
constexpr int32_t DigitsValue(std::string_view digits) {
  int32_t value = 0;
  for (char digit : digits) value = value * 10 + DigitValue(digit);
  return value;
}

/// The check character of a weighted sum of digit values, whatever its sign: the
/// check character of the sum's remainder in 0..10.
constexpr char CheckCharacterOfSum(int32_t sum) {
  return kCheckCharacters[static_cast<size_t>((sum % 11 + 11) % 11)];
}

/// The check character over positions 1..17 of `number`; positions past the end
/// contribute nothing, and characters after the 17th are not read. Any bytes give
/// one of kCheckCharacters.
char CheckCharacter(std::string_view number);

}  // namespace cnid

#endif  // CNID_CORE_CHECK_CHARACTER_H_
