/*
 * Drives the service that turns a 15-digit identity number into the 18-character form, taking the
 * century from the console's date at each cycle. It checks the screens, the keys that follow a
 * result, and the findings reported for bad input, in their order.
 */
#include "menu/services/fifteen_to_eighteen.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/menu/services/service_test_util.h"

namespace cnid {
namespace {

class FifteenToEighteen : public testing::ServiceTest {};

TEST_F(FifteenToEighteen, ShowsTheEighteenCharacterNumber) {
  console_.SetToday({2024, 3, 1, 5});
  EXPECT_FALSE(Run(RunFifteenToEighteen, "110105491231002\r^"));
  // After the result, [^] returns to the prompt. In this run any key shows the report, another key
  // ends its wait, and E at the prompt leaves the service, which makes this the only run here that
  // returns true.
  EXPECT_TRUE(Run(RunFifteenToEighteen,
                  "110105491231002\r"
                  "x"
                  " "
                  "E\r"));
  EXPECT_EQ(console_.Screen(), (std::vector<std::string>{
                                   "您可以随时按[E]键返回",
                                   "请输入15位身份证号码：E",
                               }));
  EXPECT_FALSE(Run(RunFifteenToEighteen, "110105491231002\r"));
  EXPECT_EQ(console_.Screen(), (std::vector<std::string>{
                                   "您可以随时按[E]键返回",
                                   "请输入15位身份证号码：110105491231002",
                                   "您的18位身份证号码：",
                                   "11010519491231002X",
                                   "按[^]键直接返回，或按任意键查看更多",
                               }));
}

TEST_F(FifteenToEighteen, CenturyComesFromTheYearOfEachCycle) {
  // The service reads the date anew in every cycle.
  console_.SetToday({2024, 1, 1, 1});
  EXPECT_FALSE(Run(RunFifteenToEighteen, "110105240101002\r^"));
  console_.SetToday({2023, 12, 31, 0});
  EXPECT_FALSE(Run(RunFifteenToEighteen, "110105240101002\r"));
  // On 31 December 2023 the year 24 lies ahead of the current year, so the number gets 1924.
  EXPECT_EQ(console_.Row(4).substr(6, 4), "1924");
}

TEST_F(FifteenToEighteen, ErrorsComeInTheirOrder) {
  console_.SetToday({2024, 6, 15, 6});
  struct Case {
    std::string typed;
    std::vector<int> errors;
  } cases[] = {
      {"110105 491231002", {13}},    // digits split by a blank
      {"11010549123100X", {13, 6}},  // 17 characters: no position 18
      {"11010549123100", {14, 6}},
      {"1101054912310021", {14}},  // 19 characters, all rules but the check pass
      {"", {14, 2, 2, 3, 5, 6}},   // the candidate is "209": century and check
      {"123", {14, 2, 2, 3, 5, 6}},
      {"999999491231002", {2, 2}},   // unlisted region, valid date
      {"110105491301002", {9}},      // month 13
      {"110105491300002", {9, 12}},  // month 13, day 00
      {"110105490230002", {10}},     // 30 February
      {"110105010229002", {10}},     // 2001 is no leap year
      {"110105000229002", {}},       // 2000 is
      {"中文", {13, 2, 2, 3, 5, 6}},
  };
  for (const Case& c : cases) {
    // The report is removed before each case, so a case with no findings is not judged by the
    // report left by the case before.
    std::filesystem::remove("Error.Txt");
    const bool left = Run(RunFifteenToEighteen, c.typed + "\r");
    EXPECT_FALSE(left);
    EXPECT_EQ(ReportedErrors(), c.errors) << "typed: " << c.typed;
  }
}

}  // namespace
}  // namespace cnid
