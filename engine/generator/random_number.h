#ifndef CNID_GENERATOR_RANDOM_NUMBER_H_
#define CNID_GENERATOR_RANDOM_NUMBER_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/regions/region_table.h"
#include "engine/core/validator.h"
#include "engine/generator/random_source.h"

namespace cnid {

/// The interactive generator draws region codes from RegionTable::kFirstCode up
/// to, not including, kLastCode (no edition lists 660000).
inline constexpr uint32_t kRegionDrawBound = RegionTable::kLastCode - RegionTable::kFirstCode;

/// How many codes a region draw from `regions` ranges over, from its first code
/// on: kRegionDrawBound for the 2011 table, whose draws must stay the interactive
/// generator's; the whole index range of any other, up to the permits' codes.
uint32_t RegionDrawBound(const RegionTable& regions);

/// A random valid 18-character identity number and the parts it was made of,
/// which a writer of holder facts takes instead of reading them back from the
/// text (a spoilt number's text no longer shows them).
struct RandomNumber {
  /// The number; longer than 18 characters only for a birth year that does not
  /// have four digits, which no real clock gives.
  std::string_view text() const { return {chars, length}; }

  /// The region code, listed in the region table; its name is looked up only by
  /// those who need it.
  int32_t code = 0;
  BirthDate birth;
  /// The sequence code, positions 15 to 17.
  int32_t sequence = 0;
  char chars[32];  // room for any 32-bit year
  uint8_t length = 0;
};

/// Draws one number: region codes (below RegionDrawBound) until one is listed, then the birth year
/// (`current_year` - 100 + a draw below 100), the month, the day in that month
/// and year, and the sequence code 001 to 999, in that order, one draw each;
/// then appends the check character.
RandomNumber DrawNumber(RandomSource& random, const RegionTable& regions, int32_t current_year);

/// How many outputs a number draws after its region code, one each: the year,
/// the month, the day and the sequence code.
inline constexpr int kDrawsAfterRegion = 4;

/// The rest of DrawNumber once region `code` is drawn: the number whose birth
/// date and sequence code the next `outputs` of the source draw.
RandomNumber FinishDraw(int32_t code, int32_t current_year,
                        const std::array<uint32_t, kDrawsAfterRegion>& outputs);

/// The number of region `code`, born on `year`-`month`-`day`, with sequence code
/// `sequence` (1 to 999) and its check character.
RandomNumber ComposeNumber(int32_t code, int32_t year, int month, int day, int sequence);

}  // namespace cnid

#endif  // CNID_GENERATOR_RANDOM_NUMBER_H_
