#ifndef CNID_CONSOLE_UPPER_CASE_H_
#define CNID_CONSOLE_UPPER_CASE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace cnid {

/// "a".."z" become "A".."Z"; every other byte, GBK bytes included, is unchanged.
constexpr uint8_t UpperCase(uint8_t byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - ('a' - 'A')) : byte;
}

std::string UpperCase(std::string_view text);

}  // namespace cnid

#endif  // CNID_CONSOLE_UPPER_CASE_H_
