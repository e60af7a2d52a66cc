// Holds the command line's fast path to the full rules: for any input, under the
// menu's rules and the strict ones, either it declines and appends nothing, or it
// appends exactly the findings JudgeNumber appends, in the same order. The
// input's first byte picks how much of a valid number born near the day of
// judging to keep, so that the fuzzer spends its time near valid numbers, where
// the two could differ, and how many characters the caller counted.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/error_list.h"
#include "core/fast_judge.h"
#include "core/regions/region_table.h"
#include "core/validator.h"

namespace {

const cnid::RegionTable& Table() {
  static const cnid::RegionTable table = cnid::RegionTable::Filled();
  return table;
}

void Require(bool condition) {
  if (!condition) std::abort();
}

bool SameFindings(const cnid::ErrorList& a, const cnid::ErrorList& b) {
  if (a.count() != b.count()) return false;
  for (int k = 1; k <= a.count(); ++k) {
    if (a.at(k) != b.at(k)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 300) return 0;
  // Keep the first data[0] % 19 characters of a valid number, then the input.
  std::string number = std::string("11010520261213002X").substr(0, data[0] % 19);
  number.append(reinterpret_cast<const char*>(data + 1), size - 1);
  // Mostly the bytes are the characters; now and then the caller counted 18 of
  // them in more bytes, or more characters than the validator is given.
  const size_t characters = data[0] >= 19 * 12 ? 18 : data[0] >= 19 * 11 ? 19 : number.size();
  constexpr cnid::LocalDate kToday = {2026, 12, 13, 0};

  for (const cnid::Rules rules : {cnid::Rules::kMenu, cnid::Rules::kStrict}) {
    cnid::ErrorList fast;
    const bool applied =
        cnid::cli::JudgeDigitsFast(number, characters, rules, kToday, Table(), fast);
    if (!applied) {
      Require(fast.empty());
      continue;
    }
    cnid::ErrorList reference;
    cnid::JudgeNumber(number, characters, rules, kToday, Table(), reference);
    Require(SameFindings(fast, reference));
  }
  return 0;
}
