#ifndef CNID_SERVICES_HOLDER_REPORT_H_
#define CNID_SERVICES_HOLDER_REPORT_H_

#include <string_view>

#include "engine/core/holder_report.h"
#include "menu/console/console.h"

namespace cnid {

/// After a conversion: offers the holder report of `number`. "^" goes straight on
/// to the next cycle; any other key shows the report and waits for one more key.
void OfferHolderReport(Console& console, std::string_view where, std::string_view when,
                       std::string_view number);

}  // namespace cnid

#endif  // CNID_SERVICES_HOLDER_REPORT_H_
