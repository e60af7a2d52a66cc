#ifndef CNID_ENGINE_ENTRY_NUMBER_RULES_H_
#define CNID_ENGINE_ENTRY_NUMBER_RULES_H_

#include <string>
#include <string_view>

#include "engine/base/local_date.h"
#include "engine/core/conversions.h"
#include "engine/core/judge.h"
#include "engine/core/regions/region_table.h"
#include "engine/core/validator.h"

namespace cnid {

/// The rules that judge and convert numbers for a front end: the region table,
/// the day of judging, the rules chosen and how much of a verdict its reader
/// needs. Every front end judges through this, so that none can judge apart.
struct NumberRules {
  const RegionTable* regions = nullptr;
  LocalDate today;
  Rules rules = Rules::kStrict;
  VerdictDetail detail = VerdictDetail::kHolderFacts;

  /// The verdict on `number` into `verdict`, which a caller that judges many
  /// numbers keeps from one to the next. Allocates nothing.
  void Judge(NumberText number, Verdict& verdict) const {
    JudgeInto(number, *regions, today, rules, detail, verdict);
  }

  /// The 15-to-18 conversion of `typed` (GBK, the whole text) as the menu's
  /// service builds it: the conversion's own findings (13, 14, 2) first, then
  /// the rules on the 18-character candidate, which goes into `result`.
  Verdict ToEighteen(std::string_view typed, CenturyRule century, std::string& result) const;

  /// The 15-digit form of `number` into `result` when the rules pass it (else
  /// empty), with their verdict.
  Verdict ToFifteen(NumberText number, std::string& result) const;
};

}  // namespace cnid

#endif  // CNID_ENGINE_ENTRY_NUMBER_RULES_H_
