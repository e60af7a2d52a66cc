#ifndef CNID_GENERATOR_ADMISSIBLE_NUMBERS_H_
#define CNID_GENERATOR_ADMISSIBLE_NUMBERS_H_

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/regions/region_table.h"
#include "engine/generator/birth_window.h"
#include "engine/generator/random_source.h"

namespace cnid {

/// The holder's sex, as the parity of the sequence code says: odd for men, even
/// for women.
enum class Sex : unsigned char { kAny, kFemale, kMale };

/// Which region codes a generation may give.
struct RegionFilter {
  /// Leading digits (2, 4 or 6) of the codes wanted; none means every code.
  std::vector<std::string> prefixes = {};
  /// Only county-level codes (those not ending in 00).
  bool county_only = false;

  bool any() const { return !prefixes.empty() || county_only; }
};

/// True for 2, 4 or 6 decimal digits: a province, a prefecture or a county.
bool IsRegionPrefix(std::string_view text);

/// The codes of `codes` that `filter` lets through, in the same order.
std::vector<int32_t> MatchingCodes(std::span<const int32_t> codes, const RegionFilter& filter);

/// The fields of one number before its check character.
struct NumberParts {
  int32_t region;
  std::chrono::year_month_day birth;
  int sequence;  // 001 to 999
};

/// Every number of the asked regions, birth dates and sex: the product of the
/// region codes, the days of the birth window and the sequence codes (001 to 999,
/// only odd or only even ones for one sex). Numbered from 0 in that mixed radix,
/// so that a permutation of the indexes gives each number once.
class AdmissibleNumbers {
 public:
  /// `regions` must not be empty.
  AdmissibleNumbers(std::vector<int32_t> regions, BirthWindow births, Sex sex);

  /// How many numbers there are: at most a few hundred billion.
  uint64_t size() const { return size_; }
  const std::vector<int32_t>& regions() const { return regions_; }

  /// Number `index`, 0 <= index < size().
  NumberParts At(uint64_t index) const;
  /// A number drawn with every one equally likely: region, birth day and sequence
  /// code, each drawn uniformly, in that order.
  NumberParts Draw(RandomSource& random) const;

 private:
  NumberParts Parts(uint32_t region, uint32_t day, uint32_t sequence) const;

  std::vector<int32_t> regions_;
  std::chrono::sys_days first_day_;
  uint32_t days_;
  uint32_t sequences_;
  int first_sequence_;
  int sequence_step_;
  uint64_t size_;
};

}  // namespace cnid

#endif  // CNID_GENERATOR_ADMISSIBLE_NUMBERS_H_
