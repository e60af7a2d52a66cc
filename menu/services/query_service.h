#ifndef CNID_SERVICES_QUERY_SERVICE_H_
#define CNID_SERVICES_QUERY_SERVICE_H_

#include "engine/core/error_list.h"
#include "engine/core/regions/region_table.h"
#include "menu/console/console.h"

namespace cnid {

/// Menu key 1: checks 18-character numbers one per cycle. A valid number gets the
/// holder report and a key press; an invalid one goes to the error report and the
/// prompt comes back at once. Returns when the user answers "E".
void RunQueryService(Console& console, const RegionTable& regions, ErrorList& errors);

}  // namespace cnid

#endif  // CNID_SERVICES_QUERY_SERVICE_H_
