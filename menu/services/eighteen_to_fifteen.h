#ifndef CNID_SERVICES_EIGHTEEN_TO_FIFTEEN_H_
#define CNID_SERVICES_EIGHTEEN_TO_FIFTEEN_H_

#include "engine/core/error_list.h"
#include "engine/core/regions/region_table.h"
#include "menu/console/console.h"

namespace cnid {

/// Menu key 2: converts valid 18-character numbers to their 15-digit form, one per
/// cycle, until the user answers "E".
void RunEighteenToFifteen(Console& console, const RegionTable& regions, ErrorList& errors);

}  // namespace cnid

#endif  // CNID_SERVICES_EIGHTEEN_TO_FIFTEEN_H_
