/*
 * Offers the holder report after a conversion; the second ReadKey keeps the shown report on screen
 * until a key.
 */
#include "menu/services/holder_report.h"

namespace cnid {

void OfferHolderReport(Console& console, std::string_view where, std::string_view when,
                       std::string_view number) {
  console.Write("按[^]键直接返回，或按任意键查看更多");
  console.EndLine();
  if (console.ReadKey() == '^') return;
  EmitHolderReport(console, where, when, number);
  console.ReadKey();
}

}  // namespace cnid
