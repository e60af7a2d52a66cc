/*
 * Drives the service that turns an 18-character identity number into its 15-digit form, through a
 * scripted console. It checks the screen rows, the [^] key that returns to the prompt, and invalid
 * input that goes to the error report, with the screen reset to the prompt afterwards.
 */
#include "menu/services/eighteen_to_fifteen.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/validator.h"
#include "tests/menu/services/service_test_util.h"

namespace cnid {
namespace {

using namespace std::string_literals;

class EighteenToFifteen : public testing::ServiceTest {};

// The 15-digit form drops the century digits and the check character. The key 6 then asks for the
// report, where sequence 002 gives a woman and (2 - 1) / 2 = 0 others born the same day.
TEST_F(EighteenToFifteen, ShowsTheFifteenDigitFormAndOffersTheReport) {
  EXPECT_FALSE(Run(RunEighteenToFifteen,
                   "11010519491231002x\r"
                   "6"));
  EXPECT_EQ(console_.Screen(), (std::vector<std::string>{
                                   "您可以随时按[E]键返回",
                                   "请输入18位身份证号码：11010519491231002x",
                                   "您的15位身份证号码：",
                                   "110105491231002",
                                   "按[^]键直接返回，或按任意键查看更多",
                                   "户口：北京市朝阳区",
                                   "生日：1949年12月31日",
                                   "性别：女",
                                   "至少有0人和她同年同月同日生",
                               }));
}

TEST_F(EighteenToFifteen, CaretGoesStraightBackToTheSamePrompt) {
  EXPECT_TRUE(Run(RunEighteenToFifteen, "11010519491231002X\r^e\r"));
  EXPECT_EQ(console_.Row(2), "请输入18位身份证号码：e");
}

TEST_F(EighteenToFifteen, SpecialKeyShowsTheReportAndItsCodeEndsTheWait) {
  // Down: its 0 is "any other key", its code ends the wait after the report.
  EXPECT_FALSE(Run(RunEighteenToFifteen, "11010519491231002X\r\0P"s));
  EXPECT_EQ(console_.Screen(),
            (std::vector<std::string>{"您可以随时按[E]键返回", "请输入18位身份证号码："}));
}

TEST_F(EighteenToFifteen, InvalidNumberGoesToTheReport) {
  EXPECT_FALSE(Run(RunEighteenToFifteen, "110105194913310023\r"));
  // Month 13 gives finding 9 alone.
  EXPECT_EQ(ReportedErrors(), (std::vector<int>{9}));
  EXPECT_EQ(console_.Screen(),
            (std::vector<std::string>{"您可以随时按[E]键返回", "请输入18位身份证号码："}));
}

}  // namespace
}  // namespace cnid
