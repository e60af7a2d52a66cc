#include "services/query_service.h"

#include "core/holder_report.h"
#include "core/judge.h"
#include "services/error_report.h"
#include "services/number_prompt.h"

namespace cnid {

void RunQueryService(Console& console, const RegionTable& regions, ErrorList& errors) {
  while (const auto number = PromptForNumber(console, errors, kEighteenDigitPrompt)) {
    // The menu's rules never hold a number to today, and the holder report shows
    // no age: the clock is not asked, so the facts carry none.
    const Verdict verdict =
        Judge({.bytes = *number, .characters = number->size()}, regions, LocalDate{}, Rules::kMenu);
    errors = verdict.errors;
    if (!verdict.valid()) {
      OERR(console, errors);
      continue;
    }
    EmitHolderReport(console, verdict.holder->region.name, number->substr(6, 8), *number);
    console.ReadKey();
  }
}

}  // namespace cnid
