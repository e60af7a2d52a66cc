#ifndef CNID_CORE_FAST_JUDGE_H_
#define CNID_CORE_FAST_JUDGE_H_

#include <string_view>

#include "base/local_date.h"
#include "core/error_list.h"
#include "core/regions/region_table.h"
#include "core/validator.h"

namespace cnid::cli {

/// JudgeNumber's findings for the commonest shape of input, found without the
/// copies of region name and date text that JIANYAN makes for the holder
/// report: 17 digits and a digit, X or x, then anything. For such a number every
/// field is numeric, so only the region lookup (2), the birth-date rules (8 to
/// 12, SEARCH itself) and the check character (7) can fail, in JIANYAN's order,
/// and then the strict rules' length (15) and birth date (16). Appends exactly
/// what JudgeNumber would append and returns true; returns false, appending
/// nothing, for any other shape.
bool JudgeDigitsFast(std::string_view number, size_t characters, Rules rules, LocalDate today,
                     const RegionTable& regions, ErrorList& errors);

}  // namespace cnid::cli

#endif  // CNID_CORE_FAST_JUDGE_H_
