/*
 * Draws 20,000 numbers for current years alternating between 2024 and 1999. Each must be 18
 * characters, have no validator errors and resolve to the region Lookup gives for its code. Its
 * birth year must fall in the hundred years before the current year, February 29 may appear only
 * in leap years, day 31 only in long months, and the sequence may never be 000.
 */
#include "engine/generator/random_number.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/error_list.h"
#include "engine/core/regions/region_table.h"
#include "engine/core/validator.h"
#include "engine/generator/random_source.h"

namespace cnid {
namespace {

TEST(RandomNumber, EveryNumberPassesTheValidator) {
  const RegionTable regions = RegionTable::Filled();
  RandomSource random;
  int leap_days = 0;
  int long_month_ends = 0;
  for (int i = 0; i < 20000; ++i) {
    // Some clocks put 1900 and 2000, a common and a leap century year, in range.
    const int32_t current_year = i % 2 == 0 ? 2024 : 1999;
    const RandomNumber number = DrawNumber(random, regions, current_year);
    const std::string text(number.text());
    ErrorList errors;
    const NumberFacts facts = Validate(text, regions, errors);
    ASSERT_TRUE(errors.empty()) << text;
    ASSERT_EQ(text.size(), 18u);
    EXPECT_EQ(facts.where, regions.Lookup(number.code)) << text;

    const int year = std::stoi(text.substr(6, 4));
    const int month = std::stoi(text.substr(10, 2));
    const int day = std::stoi(text.substr(12, 2));
    ASSERT_GE(year, current_year - 100) << text;
    ASSERT_LT(year, current_year) << text;
    // With 1999, years 1899 to 1998 include 1900, which is not a leap year. With 2024, years 1924
    // to 2023 include 2000, which is.
    const bool leap = year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
    if (month == 2 && day == 29) {
      ASSERT_TRUE(leap) << text;
      ++leap_days;
    }
    if (day == 31) {
      ASSERT_TRUE(month != 2 && month != 4 && month != 6 && month != 9 && month != 11) << text;
      ++long_month_ends;
    }
    ASSERT_NE(text.substr(14, 3), "000") << text;
  }
  // The rare days do occur: the bounds are not merely too narrow.
  EXPECT_GT(leap_days, 0);
  EXPECT_GT(long_month_ends, 0);
}

}  // namespace
}  // namespace cnid
