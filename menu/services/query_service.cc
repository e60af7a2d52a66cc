/*
 * Menu key 1 runs through the shared number cycles with the typed line judged as is; a valid
 * number's holder report is shown at once, with no offer to skip.
 */
#include "menu/services/query_service.h"

#include "menu/services/holder_report.h"
#include "menu/services/number_cycles.h"
#include "menu/services/number_prompt.h"

namespace cnid {

void RunQueryService(Console& console, const RegionTable& regions, ErrorList& errors) {
  RunNumberCycles(console, regions, errors, kEighteenDigitPrompt,
                  [&](std::string_view number, const HolderFacts& holder) {
                    EmitHolderReport(console, holder.region.name, number.substr(6, 8), number);
                    // Holds the report on screen until a key; the next cycle's prompt then clears
                    // it.
                    console.ReadKey();
                  });
}

}  // namespace cnid
