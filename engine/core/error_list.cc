/*
 * Turns a finding number into one of two texts: MessageText gives the Chinese message that names
 * the finding by its number, and FindingMeaning gives the English explanation that the command
 * line translates through its catalogues. Each switch has one case for every enumerator of
 * ErrorNumber, so a new finding needs a case in both. A value outside the enumeration falls out of
 * the switch to an empty text. Neither function keeps state, so they can be called in any order.
 */
#include "engine/core/error_list.h"

namespace cnid {

// Each case returns a view of a string literal, which lives for the whole run, so a caller may
// keep the view past the call.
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
  // A value cast from a number with no enumerator, such as 4 or 0, matches no case and ends here
  // as an empty view.
  return {};
}

namespace {

/// Marks an English text for the command line's message catalogues, which
/// translate it where it is shown (tools/update-pot.sh extracts the texts given
/// to it).
constexpr const char* English(const char* text) { return text; }

}  // namespace

// Each text passes through English, which hands back its argument unchanged, so the pointer
// returned is that of the literal itself and stays valid for the run.
const char* FindingMeaning(ErrorNumber n) {
  switch (n) {
    case ErrorNumber::kRegionNotNumeric:
      return English("The region code (characters 1 to 6) is not all digits.");
    case ErrorNumber::kRegionUnknown:
      return English(
          "The region code is not listed: the place it stands for cannot be identified.");
    case ErrorNumber::kBirthDateNotNumeric:
      return English("The birth date (characters 7 to 14) is not all digits.");
    case ErrorNumber::kSequenceNotNumeric:
      return English("The sequence code (characters 15 to 17) is not all digits.");
    case ErrorNumber::kCheckPositionInvalid:
      return English("Character 18 is missing, or is neither a digit nor X (or x).");
    case ErrorNumber::kCheckCharacterWrong:
      return English(
          "The check character (character 18) is not the one that characters 1 to 17 give.");
    case ErrorNumber::kYearTooEarly:
      return English("The birth year lies before 1840.");
    case ErrorNumber::kMonthInvalid:
      return English("The birth month is not 01 to 12.");
    case ErrorNumber::kFebruaryDayInvalid:
      return English("The day of a February birth date is 00, above 29, or 29 in a common year.");
    case ErrorNumber::kShortMonthDayInvalid:
      return English(
          "The day of a birth date in April, June, September or November is 00 or above 30.");
    case ErrorNumber::kLongMonthDayInvalid:
      return English("The day of a birth date in any other month is 00 or above 31.");
    case ErrorNumber::kIllegalCharacters:
      return English("convert: the 15-digit number holds characters that are not digits.");
    case ErrorNumber::kNotFifteenDigits:
      return English("convert: the 15-digit number does not have 15 digits.");
    case ErrorNumber::kNotEighteenCharacters:
      return English(
          "The text is not 18 characters long (counted after --clean). Strict rules only.");
    case ErrorNumber::kBornAfterToday:
      return English("The birth date lies after today. Strict rules only.");
  }
  // An empty literal rather than a null pointer, so a caller can hand the result to C string
  // functions without testing it first.
  return "";
}

}  // namespace cnid
