#include "engine/core/check_character.h"

#include <string>

#include "gtest/gtest.h"
#include "tests/engine/core/reference_check.h"

namespace cnid {
namespace {

TEST(CheckCharacter, EveryRemainder) {
  // Vary the sequence code until every remainder 0..10 has been met.
  std::string seen;
  for (int q = 0; q < 1000 && seen.size() < 11; ++q) {
    std::string digits = "11010519491231" + std::to_string(1000 + q).substr(1);
    const char expected = testing::ReferenceCheck(digits);
    ASSERT_EQ(CheckCharacter(digits), expected) << digits;
    if (seen.find(expected) == std::string::npos) seen += expected;
  }
  EXPECT_EQ(seen.size(), 11u) << seen;
}

TEST(CheckCharacter, KnownNumbersAndTables) {
  EXPECT_EQ(CheckCharacter("11010519491231002"), 'X');
  EXPECT_EQ(CheckCharacter("11010519491231123"), '3');
  // Positions after the 17th are not read.
  EXPECT_EQ(CheckCharacter("110105194912310020000"), 'X');
  for (int i = 1; i <= 17; ++i) {
    int power = 1;
    for (int k = 0; k < 18 - i; ++k) power = power * 2 % 11;
    EXPECT_EQ(kWeights[static_cast<size_t>(i)], power) << i;
  }
  for (int r = 0; r <= 10; ++r) {
    const int c = (12 - r) % 11;
    EXPECT_EQ(kCheckCharacters[static_cast<size_t>(r)], c == 10 ? 'X' : '0' + c) << r;
  }
  EXPECT_EQ(DigitValue('0'), 0);
  EXPECT_EQ(DigitValue('9'), 9);
  EXPECT_EQ(DigitValue('X'), 40);
  EXPECT_EQ(DigitValue('\xFF'), 207);
}

// The 15-to-18 conversion may ask for the check character of fewer than 17
// characters: a missing position adds nothing to the sum.
TEST(CheckCharacter, ShortAndOddInput) {
  EXPECT_EQ(CheckCharacter(""), '1');   // sum 0
  EXPECT_EQ(CheckCharacter("1"), '5');  // 7 mod 11 = 7
  EXPECT_EQ(CheckCharacter("11010519491231"), CheckCharacter("11010519491231000"));
  for (const char* odd : {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
                          "                 ", "\x01"}) {
    EXPECT_NE(kCheckCharacters.find(CheckCharacter(odd)), std::string_view::npos) << odd;
  }
}

}  // namespace
}  // namespace cnid
