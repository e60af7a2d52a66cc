/*
 * Drives RunQueryService through ServiceTest::Run, which queues the keys on a virtual console. Run
 * returns true only when the service returned after "E", and false when it was still waiting as
 * the keys ran out. Each test then checks the screen rows, the error numbers found in "Error.Txt"
 * and the files left in the scratch directory.
 */
#include "menu/services/query_service.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/menu/services/service_test_util.h"

namespace cnid {
namespace {

using namespace std::string_literals;

class QueryService : public testing::ServiceTest {};

TEST_F(QueryService, ValidNumberShowsTheHolderReportAndWaitsForAKey) {
  // False: after the report the service is still waiting for a key.
  EXPECT_FALSE(Run(RunQueryService, "11010519491231002X\r"));
  EXPECT_EQ(console_.Screen(), (std::vector<std::string>{
                                   "您可以随时按[E]键返回",
                                   "请输入18位身份证号码：11010519491231002X",
                                   "户口：北京市朝阳区",
                                   "生日：1949年12月31日",
                                   "性别：女",
                                   "至少有0人和她同年同月同日生",
                               }));
  // A valid number reports no error.
  EXPECT_FALSE(std::filesystem::exists("Error.Txt"));
}

TEST_F(QueryService, SexAndSameBirthdayFollowTheSequenceCode) {
  struct Case {
    const char* number;
    const char* sex;
    const char* same_day;
  } cases[] = {
      {"110105194912310003", "性别：女", "至少有0人和她同年同月同日生"},
      {"110105194912310011", "性别：男", "至少有0人和他同年同月同日生"},
      {"110105194912310038", "性别：男", "至少有1人和他同年同月同日生"},
      {"110105194912311233", "性别：男", "至少有61人和他同年同月同日生"},
      {"110105194912319999", "性别：男", "至少有499人和他同年同月同日生"},
      {"110105194912319980", "性别：女", "至少有498人和她同年同月同日生"},
      // Characters after the 18th are ignored.
      {"110105194912319980 and more", "性别：女", "至少有498人和她同年同月同日生"},
  };
  for (const Case& c : cases) {
    // The s suffix makes a std::string, so the number's pointer and "\r" can be joined with +.
    EXPECT_FALSE(Run(RunQueryService, c.number + "\r"s));
    // Row counts from 1, so row 5 is the sex line. Each male case has an odd seventeenth digit (1,
    // 3, 3, 9), and each female case an even one (0, 8, 8).
    EXPECT_EQ(console_.Row(5), c.sex) << c.number;
    EXPECT_EQ(console_.Row(6), c.same_day) << c.number;
  }
}

TEST_F(QueryService, LowerCaseCheckCharacterIsAccepted) {
  EXPECT_FALSE(Run(RunQueryService, "11010519491231002x\r"));
  EXPECT_EQ(console_.Row(3), "户口：北京市朝阳区");
}

TEST_F(QueryService, InvalidNumberGoesToTheReportAndThePromptComesBackAtOnce) {
  EXPECT_FALSE(Run(RunQueryService, "12345\r"));
  // Nothing about the number on the screen: only the next, empty prompt.
  EXPECT_EQ(console_.Screen(),
            (std::vector<std::string>{"您可以随时按[E]键返回", "请输入18位身份证号码："}));
  // The error numbers in report order, each found by matching its message text.
  EXPECT_EQ(ReportedErrors(), (std::vector<int>{2, 3, 5, 6}));
  EXPECT_EQ(console_.opened(), (std::vector<std::string>{"error.txt"}));
  EXPECT_FALSE(std::filesystem::exists("open.bat"));
}

TEST_F(QueryService, OnlyTheBareLetterELeaves) {
  EXPECT_TRUE(Run(RunQueryService, "e\r"));
  EXPECT_TRUE(Run(RunQueryService, "E\r"));
  for (const char* line : {" E\r", "E \r", "EE\r", "\r"}) {
    EXPECT_FALSE(Run(RunQueryService, line)) << line;
    EXPECT_FALSE(ReportedErrors().empty()) << line;
  }
}

TEST_F(QueryService, SpecialKeyAfterTheReportTypesItsCodeIntoTheNextLine) {
  // Up ends the wait with its 0; its code 72 is the letter H of the next number.
  EXPECT_FALSE(Run(RunQueryService, "11010519491231002X\r\0H"s));
  EXPECT_EQ(console_.Row(2), "请输入18位身份证号码：H");
}

}  // namespace
}  // namespace cnid
