#ifndef CNID_BASE_ASCII_H_
#define CNID_BASE_ASCII_H_

#include <cstdint>
#include <string>
#include <string_view>

// Byte helpers below every other folder: the texts are GBK, in which the ASCII
// letters keep their values and every byte of a Chinese character is above 0x80,
// so these never touch a part of a character.

namespace cnid {

/// "0".."9"; no GBK byte is one.
constexpr bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

/// Whether `text` holds at least one character and only digits.
constexpr bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char ch : text) {
    if (!IsDigit(ch)) return false;
  }
  return true;
}

/// "a".."z" become "A".."Z"; every other byte, GBK bytes included, is unchanged.
constexpr uint8_t UpperCase(uint8_t byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - ('a' - 'A')) : byte;
}

inline std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(UpperCase(static_cast<uint8_t>(c)));
  return upper;
}

}  // namespace cnid

#endif  // CNID_BASE_ASCII_H_
