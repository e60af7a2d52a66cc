#include "services/query_service.h"

#include "core/validator.h"
#include "services/error_report.h"
#include "services/holder_report.h"
#include "services/number_prompt.h"

namespace cnid {

void RunQueryService(Console& console, const RegionTable& regions, ErrorList& errors) {
  while (const auto number = PromptForNumber(console, errors, kEighteenDigitPrompt)) {
    const NumberFacts facts = JIANYAN(*number, regions, errors);
    if (!errors.empty()) {
      OERR(console, errors);
      continue;
    }
    EmitHolderReport(console, facts.where, facts.when, *number);
    console.ReadKey();
  }
}

}  // namespace cnid
