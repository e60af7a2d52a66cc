/*
 * Enumerates and samples every number that a list of region codes, a birth window and a sex allow,
 * and filters region codes by prefix and level. AdmissibleNumbers indexes the numbers in a mixed
 * radix: sequence fastest, then day, then region. At decodes an index, while Draw picks each place
 * uniformly; both end in Parts, which turns the three places into a code, a date and a sequence
 * value.
 */
#include "engine/generator/admissible_numbers.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace cnid {

namespace {

// Sequence codes run from 001 to 999 (never 000, as in the interactive
// generator): 500 odd ones for men, 499 even ones for women.
constexpr uint32_t kSequences = 999;

// Divides off the code's last 6 − prefix.size() digits and compares what is left with the prefix:
// for "4401", scale is 100 and 440105 / 100 = 4401 matches.
bool MatchesPrefix(int32_t code, std::string_view prefix) {
  int32_t scale = 1;
  for (size_t i = prefix.size(); i < 6; ++i) scale *= 10;
  int32_t value = 0;
  for (const char digit : prefix) value = value * 10 + (digit - '0');
  return code / scale == value;
}

}  // namespace

bool IsRegionPrefix(std::string_view text) {
  return (text.size() == 2 || text.size() == 4 || text.size() == 6) &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<int32_t> MatchingCodes(std::span<const int32_t> codes, const RegionFilter& filter) {
  std::vector<int32_t> matching;
  for (const int32_t code : codes) {
    if (filter.county_only && LevelOf(code) != RegionLevel::kCounty) continue;
    // With no prefixes every code passes this test; otherwise one matching prefix is enough.
    if (!filter.prefixes.empty() &&
        std::none_of(filter.prefixes.begin(), filter.prefixes.end(),
                     [code](const std::string& prefix) { return MatchesPrefix(code, prefix); })) {
      continue;
    }
    matching.push_back(code);
  }
  return matching;
}

// Female gives 2, 4, …, 998; male gives 1, 3, …, 999; any gives 1 to 999. size_ is a 64-bit
// product.
AdmissibleNumbers::AdmissibleNumbers(std::vector<int32_t> regions, BirthWindow births, Sex sex)
    : regions_(std::move(regions)),
      first_day_(births.first),
      days_(births.days()),
      sequences_(sex == Sex::kAny    ? kSequences
                 : sex == Sex::kMale ? 500
                                     : 499),
      first_sequence_(sex == Sex::kFemale ? 2 : 1),
      sequence_step_(sex == Sex::kAny ? 1 : 2),
      size_(uint64_t{regions_.size()} * days_ * sequences_) {
  assert(!regions_.empty() && births.first <= births.last);
}

NumberParts AdmissibleNumbers::At(uint64_t index) const {
  assert(index < size_);
  // Index 1234 gives sequence place 235, and 1234 / 999 = 1 then gives day 1 and region 0 when
  // days_ > 1.
  const auto sequence = static_cast<uint32_t>(index % sequences_);
  index /= sequences_;
  const auto day = static_cast<uint32_t>(index % days_);
  return Parts(static_cast<uint32_t>(index / days_), day, sequence);
}

NumberParts AdmissibleNumbers::Draw(RandomSource& random) const {
  const uint32_t region = random.UniformBelow(static_cast<uint32_t>(regions_.size()));
  const uint32_t day = random.UniformBelow(days_);
  return Parts(region, day, random.UniformBelow(sequences_));
}

NumberParts AdmissibleNumbers::Parts(uint32_t region, uint32_t day, uint32_t sequence) const {
  // Place 498 gives 2 + 2 × 498 = 998 for women.
  return {regions_[region], std::chrono::year_month_day(first_day_ + std::chrono::days(day)),
          first_sequence_ + sequence_step_ * static_cast<int>(sequence)};
}

}  // namespace cnid
