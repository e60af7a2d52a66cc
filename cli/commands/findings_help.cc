/*
 * Builds the text of `cnid help errors`: an introduction, then the number, message and meaning of
 * each finding.
 */
#include "cli/commands/findings_help.h"

#include "cli/i18n/help_text.h"
#include "engine/core/error_list.h"
#include "engine/text/recoder.h"

namespace cnid::cli {

std::string FindingsHelp(std::string_view codeset) {
  Recoder to_terminal("GBK", codeset);
  std::string text = Tr(help::kErrorsIntro) + "\n\n";
  for (const ErrorNumber n : kEveryFinding) {
    const int number = static_cast<int>(n);
    text += number < 10 ? " " : "";
    text += std::to_string(number) + "  ";
    to_terminal.Convert(MessageText(n), &text);
    text += "\n    " + Tr(FindingMeaning(n)) + "\n";
  }
  return text;
}

}  // namespace cnid::cli
