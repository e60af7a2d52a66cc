#include "engine/core/holder_report.h"

namespace cnid {

namespace {
// Digit value of position `pos` (1-based); a position past the end reads as "0".
int32_t DigitAt(std::string_view number, size_t pos) {
  return pos <= number.size() ? static_cast<uint8_t>(number[pos - 1]) - '0' : 0;
}
}  // namespace

int32_t SequenceValue(std::string_view number) {
  return DigitAt(number, 15) * 100 + DigitAt(number, 16) * 10 + DigitAt(number, 17);
}

}  // namespace cnid
