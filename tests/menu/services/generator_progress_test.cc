#include "menu/services/generator_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>

namespace cnid {
namespace {

TEST(GeneratorProgress, CountWidthCountsTheMinusSign) {
  const std::pair<int32_t, int> cases[] = {
      {0, 1},           {9, 1},           {10, 2},
      {-5, 2},          {250, 3},         {-10, 3},
      {1000000000, 10}, {2147483647, 10}, {-2147483647 - 1, 11}};
  for (const auto& [count, width] : cases) EXPECT_EQ(CountWidth(count), width) << count;
}

std::string Percent(int32_t done, int32_t count) {
  char buffer[8];
  return std::string(PercentText(done, count, buffer));
}

TEST(GeneratorProgress, PercentSamples) {
  struct Case {
    int32_t done, count;
    const char* text;
  } cases[] = {
      {0, 1, "0.00"},
      {1, 8, "12.50"},
      {9999, 10000, "99.99"},
      {19999, 20000, "100.00"},  // 99.995 rounds up: six characters over the "%"
      {7, 250, "2.80"},
      // The update before number 21,474,838: (J - 1) × 100 no longer fits 32 bits.
      {21474837, 30000000, "71.58"},
      {21474837, 2147483647, "1.00"},
      // The last update of the largest count.
      {2147483646, 2147483647, "100.00"},
      {1073741823, 2147483647, "50.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Percent(c.done, c.count), c.text) << c.done << "/" << c.count;
  }
}

std::string PrintfPercent(int32_t done, int32_t count) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(int64_t{done} * 100) / count);
  return text;
}

TEST(GeneratorProgress, PercentRoundsAsFixedNotationDoes) {
  // Every step of the small counts, halfway cases included (1 of 32 is 3.125,
  // 1 of 160 is 0.625, 3 of 1600 is 0.1875 ...).
  for (int32_t count = 1; count <= 1700; ++count) {
    for (int32_t done = 0; done <= count; ++done) {
      ASSERT_EQ(Percent(done, count), PrintfPercent(done, count)) << done << "/" << count;
    }
  }
  // Large counts: random steps, and the steps around every halfway point found.
  std::mt19937 pick(7);
  for (int i = 0; i < 200000; ++i) {
    const auto count = static_cast<int32_t>(pick() % 2147483647U) + 1;
    const auto done = static_cast<int32_t>(pick() % (static_cast<uint32_t>(count) + 1));
    ASSERT_EQ(Percent(done, count), PrintfPercent(done, count)) << done << "/" << count;
  }
  for (const int32_t count : {200000, 400000, 3200000, 2000000000}) {
    for (int32_t done = 0; done <= count; done += count / 4000 + 1) {
      ASSERT_EQ(Percent(done, count), PrintfPercent(done, count)) << done << "/" << count;
    }
  }
}

}  // namespace
}  // namespace cnid
