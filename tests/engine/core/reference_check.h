#ifndef CNID_TESTS_CORE_REFERENCE_CHECK_H_
#define CNID_TESTS_CORE_REFERENCE_CHECK_H_

#include <string_view>

namespace cnid::testing {

/// MOD 11-2 worked out from its definition, apart from the code under test: the
/// weight of position i is 2^(18 - i) mod 11, and the check character is
/// (12 - sum mod 11) mod 11 with 10 written as X.
inline char ReferenceCheck(std::string_view digits17) {
  int sum = 0;
  int weight = 1;  // 2^0, the weight of position 18
  for (int i = 17; i >= 1; --i) {
    weight = weight * 2 % 11;
    sum += (digits17[static_cast<size_t>(i - 1)] - '0') * weight;
  }
  const int c = (12 - sum % 11) % 11;
  return c == 10 ? 'X' : static_cast<char>('0' + c);
}

}  // namespace cnid::testing

#endif  // CNID_TESTS_CORE_REFERENCE_CHECK_H_
