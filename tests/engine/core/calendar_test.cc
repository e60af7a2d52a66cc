/*
 * Checks DaysInMonth against a table covering 30- and 31-day months and February in a common year,
 * a leap year, 1900 (not leap) and 2000 (leap).
 */
#include "engine/core/calendar.h"

#include <gtest/gtest.h>

namespace cnid {
namespace {

TEST(Calendar, DaysInMonth) {
  struct Case {
    int year, month, days;
  } cases[] = {{2023, 1, 31}, {2023, 2, 28}, {2024, 2, 29}, {1900, 2, 28},  {2000, 2, 29},
               {2023, 4, 30}, {2023, 6, 30}, {2023, 9, 30}, {2023, 11, 30}, {2023, 12, 31}};
  for (const Case& c : cases) {
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
  }
}

}  // namespace
}  // namespace cnid
