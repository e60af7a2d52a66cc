/*
 * Checks that ErrorList keeps findings in append order up to its capacity, indexes them from 1 and
 * empties on Clear. It also checks that MessageText gives the exact text for each finding number,
 * that each text begins with the shared prefix and its own number, and that unused numbers give no
 * text.
 */
#include "engine/core/error_list.h"

#include <string>

#include "gtest/gtest.h"

namespace cnid {
namespace {

// Appends alternate from kRegionUnknown at i = 0, so the tenth kept entry, from i = 9, is
// kMonthInvalid, and the eleventh and twelfth appends are not counted.
TEST(ErrorList, AppendsInOrderAndDropsBeyondTen) {
  ErrorList errors;
  EXPECT_TRUE(errors.empty());
  for (int i = 0; i < 12; ++i) {
    errors.Append(i % 2 == 0 ? ErrorNumber::kRegionUnknown : ErrorNumber::kMonthInvalid);
  }
  EXPECT_EQ(errors.count(), ErrorList::kCapacity);
  EXPECT_EQ(errors.at(1), ErrorNumber::kRegionUnknown);
  EXPECT_EQ(errors.at(10), ErrorNumber::kMonthInvalid);
  errors.Clear();
  EXPECT_TRUE(errors.empty());
  // After Clear, numbering starts again at 1, so the next append is read back through at(1).
  errors.Append(ErrorNumber::kCheckCharacterWrong);
  EXPECT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.at(1), ErrorNumber::kCheckCharacterWrong);
}

TEST(ErrorList, MessageTexts) {
  const struct {
    ErrorNumber number;
    const char* text;
  } rows[] = {
      {ErrorNumber::kRegionNotNumeric, "输入数据错误1：前六位不全是数字。"},
      {ErrorNumber::kRegionUnknown, "输入数据错误2：无法确认所代表的城市。"},
      {ErrorNumber::kBirthDateNotNumeric, "输入数据错误3：7位到14位不全是数字。"},
      {ErrorNumber::kSequenceNotNumeric, "输入数据错误5：15位到17位不全是数字。"},
      {ErrorNumber::kCheckPositionInvalid, "输入数据错误6：第18位不是数字也不是[X]。"},
      {ErrorNumber::kCheckCharacterWrong, "输入数据错误7：第18位验证码错误。"},
      {ErrorNumber::kYearTooEarly, "输入数据错误8：有活那么长时间的人么？"},
      {ErrorNumber::kMonthInvalid, "输入数据错误9：生日月份错误。"},
      {ErrorNumber::kFebruaryDayInvalid, "输入数据错误10：2月日期错误！"},
      {ErrorNumber::kShortMonthDayInvalid, "输入数据错误11：小月日期错误！"},
      {ErrorNumber::kLongMonthDayInvalid, "输入数据错误12：大月日期错误！"},
      {ErrorNumber::kIllegalCharacters, "输入数据错误13：有不合法字符输入。"},
      {ErrorNumber::kNotFifteenDigits, "输入数据错误14：有效身份证号位数并非15位。"},
      {ErrorNumber::kNotEighteenCharacters, "输入数据错误15：身份证号位数并非18位。"},
      {ErrorNumber::kBornAfterToday, "输入数据错误16：生日在今天之后。"},
  };
  const std::string prefix = "输入数据错误";
  for (const auto& row : rows) {
    // The numeric value of the finding labels any failure, so a wrong row can be found quickly.
    const int n = static_cast<int>(row.number);
    EXPECT_EQ(MessageText(row.number), row.text) << n;
    // Each message carries its own number, then the full-width colon.
    EXPECT_EQ(MessageText(row.number).substr(0, prefix.size() + (n < 10 ? 1 : 2) + 2),
              prefix + std::to_string(n) + "：")
        << n;
    // The bound is counted in UTF-8 bytes, not in characters.
    EXPECT_LE(MessageText(row.number).size(), 42u) << n;
  }
  // Numbers 4 and 17 have no row in the table, and MessageText returns an empty string for them.
  EXPECT_EQ(MessageText(ErrorNumber{4}), "");
  EXPECT_EQ(MessageText(ErrorNumber{17}), "");
}

}  // namespace
}  // namespace cnid
