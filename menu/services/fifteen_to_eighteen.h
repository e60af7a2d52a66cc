#ifndef CNID_SERVICES_FIFTEEN_TO_EIGHTEEN_H_
#define CNID_SERVICES_FIFTEEN_TO_EIGHTEEN_H_

#include "engine/core/error_list.h"
#include "engine/core/regions/region_table.h"
#include "menu/console/console.h"

namespace cnid {

/// Menu key 3: converts 15-digit numbers to the 18-character form, one per cycle,
/// until the user answers "E".
void RunFifteenToEighteen(Console& console, const RegionTable& regions, ErrorList& errors);

}  // namespace cnid

#endif  // CNID_SERVICES_FIFTEEN_TO_EIGHTEEN_H_
