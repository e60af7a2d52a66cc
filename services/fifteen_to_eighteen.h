#ifndef CNID_SERVICES_FIFTEEN_TO_EIGHTEEN_H_
#define CNID_SERVICES_FIFTEEN_TO_EIGHTEEN_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "core/error_list.h"
#include "core/region_table.h"

namespace cnid {

/// The 18-character candidate built from a typed 15-digit number, before it is
/// validated. Records error 13 (bytes other than digits) or 14 (not 15 digits),
/// then error 2 for an unlisted region, in `errors`. Works for any input: the
/// digits are gathered, the century restored from `current_year` and the check
/// character appended even when errors were recorded.
std::string BuildEighteenDigitCandidate(std::string_view typed, uint16_t current_year,
                                        const RegionTable& regions, ErrorList& errors);

/// Menu key 3: converts 15-digit numbers to the 18-character form, one per cycle,
/// until the user answers "E".
void RunFifteenToEighteen(Console& console, const RegionTable& regions, ErrorList& errors);

}  // namespace cnid

#endif  // CNID_SERVICES_FIFTEEN_TO_EIGHTEEN_H_
