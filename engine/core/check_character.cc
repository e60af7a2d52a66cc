#include "engine/core/check_character.h"

#include <algorithm>

namespace cnid {

char CheckCharacter(std::string_view number) {
  const size_t positions = std::min<size_t>(number.size(), 17);
  int32_t sum = 0;
  for (size_t i = 1; i <= positions; ++i) sum += kWeights[i] * DigitValue(number[i - 1]);
  // Bytes below "0" give negative values, so the sum may be negative.
  return CheckCharacterOfSum(sum);
}

}  // namespace cnid
