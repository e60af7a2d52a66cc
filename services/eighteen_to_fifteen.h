#ifndef CNID_SERVICES_EIGHTEEN_TO_FIFTEEN_H_
#define CNID_SERVICES_EIGHTEEN_TO_FIFTEEN_H_

#include <string>
#include <string_view>

#include "console/console.h"
#include "core/error_list.h"
#include "core/regions/region_table.h"

namespace cnid {

/// The 15-digit form of an 18-character number: the region code, the birth date
/// without its century and the sequence code (positions 1-6 and 9-17).
std::string FifteenDigitForm(std::string_view number);

/// Menu key 2: converts valid 18-character numbers to their 15-digit form, one per
/// cycle, until the user answers "E".
void RunEighteenToFifteen(Console& console, const RegionTable& regions, ErrorList& errors);

}  // namespace cnid

#endif  // CNID_SERVICES_EIGHTEEN_TO_FIFTEEN_H_
