/*
 * Menu key 2 runs through the shared number cycles, which prompt, judge the typed line by the
 * menu's rules and report errors; only a number that passed reaches the lambda, which prints its
 * 15-digit form.
 */
#include "menu/services/eighteen_to_fifteen.h"

#include "engine/core/conversions.h"
#include "menu/services/holder_report.h"
#include "menu/services/number_cycles.h"
#include "menu/services/number_prompt.h"

namespace cnid {

void RunEighteenToFifteen(Console& console, const RegionTable& regions, ErrorList& errors) {
  RunNumberCycles(console, regions, errors, kEighteenDigitPrompt,
                  [&](std::string_view number, const HolderFacts& holder) {
                    console.Write("您的15位身份证号码：");
                    console.EndLine();
                    console.Write(FifteenDigitForm(number));
                    console.EndLine();
                    // `when` is the eight characters from offset 6; the number passed the rules,
                    // so it is long enough for substr.
                    OfferHolderReport(console, holder.region.name, number.substr(6, 8), number);
                  });
}

}  // namespace cnid
