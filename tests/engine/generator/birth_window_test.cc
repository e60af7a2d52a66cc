/*
 * Tests how birth windows are parsed and chosen. Born ranges of years or ISO days, with either end
 * open, and age ranges measured from a given today both become DateBounds, and refusals are
 * reported in GenerationError with the problem, the whole text and, for impossible days, that day.
 * ChooseBirthWindow intersects several asked ranges, fills open ends and clamps the result between
 * 1840 and today. AgeOn counts whole years the usual way, so the age tests can check the day on
 * each side of every bound.
 */
#include "engine/generator/birth_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace cnid {
namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

year_month_day Date(int y, unsigned m, unsigned d) {
  return {std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// An absent end is printed as "open", so expected values can be written as text.
std::string Text(const std::optional<sys_days>& end) { return end ? IsoDate(*end) : "open"; }

TEST(BirthWindow, BornRanges) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
  };
  // A year on its own stands for its whole year, and a text without ".." is a range from itself to
  // itself.
  const Case cases[] = {
      {"1990..2000", "1990-01-01", "2000-12-31"},
      {"1990-05-17..2000-02-29", "1990-05-17", "2000-02-29"},
      {"1990..", "1990-01-01", "open"},
      {"..1990-06-30", "open", "1990-06-30"},
      {"..", "open", "open"},
      {"2000..2000", "2000-01-01", "2000-12-31"},
      {"2004-02-29..2004-02-29", "2004-02-29", "2004-02-29"},
      {"1990", "1990-01-01", "1990-12-31"},
      {"2004-02-29", "2004-02-29", "2004-02-29"},
  };
  for (const Case& c : cases) {
    GenerationError error;
    const auto bounds = ParseBornRange(c.text, error);
    ASSERT_TRUE(bounds) << c.text;
    EXPECT_EQ(Text(bounds->from), c.from) << c.text;
    EXPECT_EQ(Text(bounds->to), c.to) << c.text;
  }
}

TEST(BirthWindow, BornRangesThatAreRefused) {
  constexpr GenerationProblem kMalformed = GenerationProblem::kBornRangeMalformed;
  constexpr GenerationProblem kReversed = GenerationProblem::kBornRangeReversed;
  constexpr GenerationProblem kNoSuchDay = GenerationProblem::kBornNoSuchDay;
  const struct {
    const char* text;
    GenerationProblem problem;
    // Only impossible-day refusals name a day; every other case leaves it empty.
    const char* day = "";
  } cases[] = {{"", kMalformed},
               {"199", kMalformed},
               {"1990-2000", kMalformed},
               {"90..2000", kMalformed},
               {"19900..", kMalformed},
               {"1990-1-1..", kMalformed},
               {"1990-13-01..", kNoSuchDay, "1990-13-01"},
               {"2001-02-29..", kNoSuchDay, "2001-02-29"},
               {"1990..1990-04-31", kNoSuchDay, "1990-04-31"},
               {"2001-02-29", kNoSuchDay, "2001-02-29"},
               {"2000..1990", kReversed},
               {"-1990..", kMalformed},
               {"+990..", kMalformed},
               {"1990..x", kMalformed},
               {"1990-05-17..1990-05-16", kReversed},
               {"1990/01/01..", kMalformed}};
  for (const auto& c : cases) {
    GenerationError error;
    EXPECT_FALSE(ParseBornRange(c.text, error)) << c.text;
    EXPECT_EQ(error.problem, c.problem) << c.text;
    // The error carries the whole input text, not just the piece that failed.
    EXPECT_EQ(error.text, c.text) << "the error names the range";
    EXPECT_EQ(error.day, c.day) << c.text;
  }
}

// Whole years of age on `today`, the way people count them.
int AgeOn(year_month_day birth, year_month_day today) {
  int age = static_cast<int>(today.year()) - static_cast<int>(birth.year());
  // Month and day are compared as a pair, and a year is taken off if the birthday has not come
  // yet. Born 2004-02-29, on 2025-02-28: (2,28) < (2,29), so the age is 20.
  if (std::pair(today.month(), today.day()) < std::pair(birth.month(), birth.day())) --age;
  return age;
}

TEST(BirthWindow, AgeRangesHoldExactlyThePeopleOfThoseAges) {
  // Ordinary days, the last day of a year, and 29 February both as today and
  // as a birthday in the common years around it.
  const year_month_day todays[] = {Date(2026, 12, 13), Date(2026, 12, 31), Date(2024, 2, 29),
                                   Date(2025, 2, 28),  Date(2025, 3, 1),   Date(2026, 1, 1)};
  for (const year_month_day today : todays) {
    for (const auto& [youngest, oldest] : {std::pair{0, 0}, {18, 65}, {30, 30}, {3, 7}}) {
      const std::string text = std::to_string(youngest) + ".." + std::to_string(oldest);
      GenerationError error;
      const auto bounds = ParseAgeRange(text, today, error);
      ASSERT_TRUE(bounds && bounds->from && bounds->to) << text;
      // to must be the latest birth date of someone youngest years old: one day later already
      // gives youngest - 1.
      EXPECT_EQ(AgeOn(year_month_day(*bounds->to), today), youngest) << text;
      EXPECT_EQ(AgeOn(year_month_day(*bounds->to + std::chrono::days(1)), today), youngest - 1)
          << text << " on " << IsoDate(sys_days(today));
      // from must be the earliest birth date of someone oldest years old: one day earlier gives
      // oldest + 1.
      EXPECT_EQ(AgeOn(year_month_day(*bounds->from), today), oldest) << text;
      EXPECT_EQ(AgeOn(year_month_day(*bounds->from - std::chrono::days(1)), today), oldest + 1)
          << text << " on " << IsoDate(sys_days(today));
    }
  }
}

TEST(BirthWindow, AgeRangesWithAnOpenEndAndRefusedOnes) {
  GenerationError error;
  const auto adults = ParseAgeRange("18..", Date(2026, 12, 13), error);
  ASSERT_TRUE(adults);
  EXPECT_FALSE(adults->from);
  // Being 18 on 2026-12-13 means being born on or before 2008-12-13, and the from end is left
  // open.
  EXPECT_EQ(Text(adults->to), "2008-12-13");
  const auto children = ParseAgeRange("..17", Date(2026, 12, 13), error);
  ASSERT_TRUE(children);
  // At most 17 means born after 2008-12-13, so the range starts the next day.
  EXPECT_EQ(Text(children->from), "2008-12-14");
  EXPECT_FALSE(children->to);
  // A single number, non-digits, a negative, 1000 and a third part are all refused as malformed,
  // with the text kept.
  for (const char* text : {"18", "a..b", "-1..5", "1000..", "18..65..70"}) {
    EXPECT_FALSE(ParseAgeRange(text, Date(2026, 12, 13), error)) << text;
    EXPECT_EQ(error.problem, GenerationProblem::kAgeRangeMalformed) << text;
    EXPECT_EQ(error.text, text);
  }
  EXPECT_FALSE(ParseAgeRange("65..18", Date(2026, 12, 13), error));
  EXPECT_EQ(error.problem, GenerationProblem::kAgeRangeReversed);
  EXPECT_EQ(error.text, "65..18");
}

TEST(BirthWindow, DefaultIsTheInteractiveGeneratorsHundredYears) {
  const BirthWindow window = DefaultBirthWindow(Date(2026, 12, 13));
  // A hundred whole years, ending with the last complete year before today's year.
  EXPECT_EQ(IsoDate(window.first), "1926-01-01");
  EXPECT_EQ(IsoDate(window.last), "2025-12-31");
}

/// The ranges of several --born options.
std::vector<DateBounds> Asked(const std::vector<const char*>& born) {
  std::vector<DateBounds> asked;
  asked.reserve(born.size());
  GenerationError error;
  // Each text must parse, because the result is dereferenced without a check.
  for (const char* text : born) asked.push_back(*ParseBornRange(text, error));
  return asked;
}

TEST(BirthWindow, ChosenWindowsAreClampedToRealBirthDates) {
  const year_month_day today = Date(2026, 12, 13);
  struct Case {
    std::vector<const char*> born;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      // Open ends: up to today, and from 1 January 100 years before the end's year.
      {{"2000.."}, "2000-01-01", "2026-12-13"},
      {{"..1990"}, "1890-01-01", "1990-12-31"},
      {{".."}, "1926-01-01", "2026-12-13"},
      // Before 1840 the validator refuses the year; after today nobody is born.
      {{"1800..1850"}, "1840-01-01", "1850-12-31"},
      {{"..1900"}, "1840-01-01", "1900-12-31"},
      {{"2020..2099"}, "2020-01-01", "2026-12-13"},
      // Several ranges: the days in all of them.
      {{"1990..2010", "2005-06-01.."}, "2005-06-01", "2010-12-31"},
  };
  for (const Case& c : cases) {
    GenerationError error;
    // Several asked ranges are intersected: 1990..2010 and 2005-06-01.. keep 2005-06-01 to
    // 2010-12-31.
    const auto window = ChooseBirthWindow(Asked(c.born), today, error);
    ASSERT_TRUE(window) << c.born.front();
    EXPECT_EQ(IsoDate(window->first), c.first) << c.born.front();
    EXPECT_EQ(IsoDate(window->last), c.last) << c.born.front();
  }
}

TEST(BirthWindow, NoDayLeftIsAnError) {
  const year_month_day today = Date(2026, 12, 13);
  for (const auto& born : std::vector<std::vector<const char*>>{
           {"2030.."}, {"1700..1800"}, {"1990..1995", "2000..2005"}}) {
    GenerationError error;
    EXPECT_FALSE(ChooseBirthWindow(Asked(born), today, error)) << born.front();
    EXPECT_EQ(error.problem, GenerationProblem::kNoBirthDateLeft) << born.front();
  }
}

}  // namespace
}  // namespace cnid
