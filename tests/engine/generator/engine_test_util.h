#ifndef CNID_TESTS_GENERATOR_ENGINE_TEST_UTIL_H_
#define CNID_TESTS_GENERATOR_ENGINE_TEST_UTIL_H_

// What the tests of the generate engine share: the filled 2011 table, its codes,
// and the findings of the validator and of the strict rules as plain numbers.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/error_list.h"
#include "engine/core/judge.h"
#include "engine/core/regions/region_table.h"
#include "engine/core/validator.h"
#include "engine/generator/admissible_numbers.h"

namespace cnid::testing {

inline const RegionTable& Table() {
  static const RegionTable table = RegionTable::Filled();
  return table;
}

/// Every code of Table(), ascending.
inline const std::vector<int32_t>& Listed() {
  static const std::vector<int32_t> codes = ListedCodes(Table());
  return codes;
}

/// The error numbers of `list`, in order.
inline std::vector<int> Numbers(const ErrorList& list) {
  std::vector<int> numbers;
  for (int k = 1; k <= list.count(); ++k) numbers.push_back(static_cast<int>(list.at(k)));
  return numbers;
}

/// What the validator finds in `text`, judged by Table().
inline std::vector<int> Findings(std::string_view text) {
  ErrorList list;
  Validate(text, Table(), list);
  return Numbers(list);
}

/// What the command line's strict rules find in `text` (ASCII) on 13 December
/// 2026, the day the engine's tests plan on.
inline std::vector<int> StrictFindings(std::string_view text) {
  return Numbers(
      Judge({.bytes = text, .characters = text.size()}, Table(), {2026, 12, 13, 0}, Rules::kStrict)
          .errors);
}

}  // namespace cnid::testing

#endif  // CNID_TESTS_GENERATOR_ENGINE_TEST_UTIL_H_
