#include "cli/commands/findings_help.h"

#include "cli/i18n/help_text.h"
#include "core/error_list.h"
#include "text/recoder.h"

namespace cnid::cli {

namespace {

/// What finding `n` means (a Mark() text).
const char* Meaning(ErrorNumber n) {
  switch (n) {
    case ErrorNumber::kRegionNotNumeric:
      return help::kError1;
    case ErrorNumber::kRegionUnknown:
      return help::kError2;
    case ErrorNumber::kBirthDateNotNumeric:
      return help::kError3;
    case ErrorNumber::kSequenceNotNumeric:
      return help::kError5;
    case ErrorNumber::kCheckPositionInvalid:
      return help::kError6;
    case ErrorNumber::kCheckCharacterWrong:
      return help::kError7;
    case ErrorNumber::kYearTooEarly:
      return help::kError8;
    case ErrorNumber::kMonthInvalid:
      return help::kError9;
    case ErrorNumber::kFebruaryDayInvalid:
      return help::kError10;
    case ErrorNumber::kShortMonthDayInvalid:
      return help::kError11;
    case ErrorNumber::kLongMonthDayInvalid:
      return help::kError12;
    case ErrorNumber::kIllegalCharacters:
      return help::kError13;
    case ErrorNumber::kNotFifteenDigits:
      return help::kError14;
    case ErrorNumber::kNotEighteenCharacters:
      return help::kError15;
    case ErrorNumber::kBornAfterToday:
      return help::kError16;
  }
  return "";
}

}  // namespace

std::string FindingsHelp(std::string_view codeset) {
  Recoder to_terminal("GBK", codeset);
  std::string text = Tr(help::kErrorsIntro) + "\n\n";
  for (const ErrorNumber n : kEveryFinding) {
    const int number = static_cast<int>(n);
    text += number < 10 ? " " : "";
    text += std::to_string(number) + "  ";
    to_terminal.Convert(MessageText(n), &text);
    text += "\n    " + Tr(Meaning(n)) + "\n";
  }
  return text;
}

}  // namespace cnid::cli
