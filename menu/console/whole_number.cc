#include "menu/console/whole_number.h"

namespace cnid {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool EndsWord(char c) { return static_cast<uint8_t>(c) <= ' ' || c == 0x7f; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Splits off a base prefix; returns the base, or 10 when there is none.
int TakeBase(std::string_view& word) {
  if (word.starts_with('$')) {
    word.remove_prefix(1);
    return 16;
  }
  if (word.starts_with("0x") || word.starts_with("0X")) {
    word.remove_prefix(2);
    return 16;
  }
  if (word.starts_with('%')) {
    word.remove_prefix(1);
    return 2;
  }
  if (word.starts_with('&')) {
    word.remove_prefix(1);
    return 8;
  }
  return 10;
}

}  // namespace

std::optional<std::string_view> FirstWord(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  if (start == line.size()) return std::nullopt;
  size_t end = start;
  while (end < line.size() && !EndsWord(line[end])) ++end;
  return line.substr(start, end - start);
}

std::optional<int32_t> ParseWholeNumber(std::string_view word) {
  bool negative = false;
  if (word.starts_with('+') || word.starts_with('-')) {
    negative = word.front() == '-';
    word.remove_prefix(1);
  }
  const int base = TakeBase(word);
  if (word.empty()) return std::nullopt;

  // The magnitude may reach 2^31 for the most negative value; anything larger
  // is refused as soon as it appears, so the sum never overflows.
  constexpr int64_t kLimit = int64_t{1} << 31;
  int64_t magnitude = 0;
  for (char c : word) {
    const int digit = DigitValue(c);
    if (digit >= base) return std::nullopt;
    magnitude = magnitude * base + digit;
    if (magnitude > kLimit) return std::nullopt;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace cnid
