/*
 * Checks the console's input scanning. FirstWord takes the first word of a typed line, ending at a
 * blank, tab or control byte, and gives nothing when the line holds only blanks. ParseWholeNumber
 * turns a word into a signed 32-bit value or nothing.
 */
#include "menu/console/whole_number.h"

#include <gtest/gtest.h>

#include <optional>

namespace cnid {
namespace {

TEST(WholeNumber, FirstWordOfALine) {
  EXPECT_EQ(FirstWord("   12   abc"), "12");
  EXPECT_EQ(FirstWord("\t-5\t"), "-5");
  EXPECT_EQ(FirstWord("12abc"), "12abc");
  EXPECT_EQ(FirstWord("  \0015"), "");  // a control byte ends the word at once
  EXPECT_EQ(FirstWord(""), std::nullopt);
  EXPECT_EQ(FirstWord(" \t \r\n"), std::nullopt);
}

TEST(WholeNumber, AcceptsEveryFormOfA32BitValue) {
  struct Case {
    const char* word;
    int32_t value;
  } cases[] = {
      {"12", 12},
      {"+12", 12},
      {"-12", -12},
      {"007", 7},
      {"$1F", 31},
      {"0x1f", 31},
      {"0X1F", 31},
      {"%101", 5},
      {"&17", 15},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"0", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseWholeNumber(c.word), c.value) << c.word;
}

TEST(WholeNumber, RefusesWhatIsNotAWholeNumber) {
  // Each of these is refused whole: trailing text, values past the 32-bit range, bare signs or
  // prefixes, digits outside their base, doubled signs and exponents.
  for (const char* word : {"12abc", "1.5", "2147483648", "-2147483649", "", "-", "+", "$", "0x",
                           "%2", "&8", "$G", "99999999999999999999", "--1", "1e3", "\xd6\xd0"}) {
    EXPECT_EQ(ParseWholeNumber(word), std::nullopt) << word;
  }
}

}  // namespace
}  // namespace cnid
