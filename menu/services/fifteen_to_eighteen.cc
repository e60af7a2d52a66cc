#include "menu/services/fifteen_to_eighteen.h"

#include "engine/core/conversions.h"
#include "menu/services/holder_report.h"
#include "menu/services/number_cycles.h"

namespace cnid {

void RunFifteenToEighteen(Console& console, const RegionTable& regions, ErrorList& errors) {
  RunNumberCycles(
      console, regions, errors, "请输入15位身份证号码：",
      [&](std::string_view typed, ErrorList& found) {
        // The century is restored from the date of this cycle, not of the start.
        return BuildEighteenDigitCandidate(typed, console.Today().year, regions, found);
      },
      [&](std::string_view number, const HolderFacts& holder) {
        console.Write("您的18位身份证号码：");
        console.EndLine();
        console.Write(number);
        console.EndLine();
        OfferHolderReport(console, holder.region.name, number.substr(6, 8), number);
      });
}

}  // namespace cnid
