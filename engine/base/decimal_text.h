#ifndef CNID_BASE_DECIMAL_TEXT_H_
#define CNID_BASE_DECIMAL_TEXT_H_

#include <cstddef>
#include <cstdint>

namespace cnid {

// The one integer-to-text routine of the program, for screens, files and escape
// sequences alike. Written by hand: the generator formats millions of values, and
// this is all the formatting they need.

/// Writes `value` in plain decimal at `out` (at most 10 bytes) and returns the end.
inline char* AppendDecimal(char* out, uint32_t value) {
  char reversed[10];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *out++ = reversed[--count];
  return out;
}

/// As above, with "-" before a negative value (at most 11 bytes).
inline char* AppendDecimal(char* out, int32_t value) {
  if (value >= 0) return AppendDecimal(out, static_cast<uint32_t>(value));
  *out++ = '-';
  return AppendDecimal(out, 0U - static_cast<uint32_t>(value));
}

/// Writes the last `width` decimal digits of `value`, filled with "0" on the left.
inline char* AppendDigits(char* out, uint32_t value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + width;
}

/// The most bytes AppendDecimal writes for a 32-bit value: a sign and ten digits.
inline constexpr size_t kMaxDecimalBytes = 11;

}  // namespace cnid

#endif  // CNID_BASE_DECIMAL_TEXT_H_
