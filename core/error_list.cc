/*
 * Gives each validation finding its message text and collects findings in a fixed-size list, in
 * the order they are appended; once the list is full, later findings are dropped.
 */
#include "core/error_list.h"

namespace cnid {

// Each text names the finding's user-visible number; none of the cases here uses 4.
std::string_view MessageText(ErrorNumber n) {
  switch (n) {
    case ErrorNumber::kRegionNotNumeric:
      return "输入数据错误1：前六位不全是数字。";
    case ErrorNumber::kRegionUnknown:
      return "输入数据错误2：无法确认所代表的城市。";
    case ErrorNumber::kBirthDateNotNumeric:
      return "输入数据错误3：7位到14位不全是数字。";
    case ErrorNumber::kSequenceNotNumeric:
      return "输入数据错误5：15位到17位不全是数字。";
    case ErrorNumber::kCheckPositionInvalid:
      return "输入数据错误6：第18位不是数字也不是[X]。";
    case ErrorNumber::kCheckCharacterWrong:
      return "输入数据错误7：第18位验证码错误。";
    case ErrorNumber::kYearTooEarly:
      return "输入数据错误8：有活那么长时间的人么？";
    case ErrorNumber::kMonthInvalid:
      return "输入数据错误9：生日月份错误。";
    case ErrorNumber::kFebruaryDayInvalid:
      return "输入数据错误10：2月日期错误！";
    case ErrorNumber::kShortMonthDayInvalid:
      return "输入数据错误11：小月日期错误！";
    case ErrorNumber::kLongMonthDayInvalid:
      return "输入数据错误12：大月日期错误！";
    case ErrorNumber::kIllegalCharacters:
      return "输入数据错误13：有不合法字符输入。";
    case ErrorNumber::kNotFifteenDigits:
      return "输入数据错误14：有效身份证号位数并非15位。";
    case ErrorNumber::kNotEighteenCharacters:
      return "输入数据错误15：身份证号位数并非18位。";
    case ErrorNumber::kBornAfterToday:
      return "输入数据错误16：生日在今天之后。";
  }
  // A value matching no case, such as one cast from an integer, yields an empty text.
  return {};
}

// Findings keep their append order, and count_ never exceeds kCapacity.
void ErrorList::Append(ErrorNumber n) {
  if (count_ >= kCapacity) return;  // cannot happen under the rules; see the header
  findings_[static_cast<size_t>(count_)] = n;
  ++count_;
}

}  // namespace cnid
