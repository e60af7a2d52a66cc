#ifndef CNID_GENERATOR_INVALID_NUMBERS_H_
#define CNID_GENERATOR_INVALID_NUMBERS_H_

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/regions/region_table.h"
#include "engine/generator/generation_error.h"
#include "engine/generator/random_number.h"
#include "engine/generator/random_source.h"

namespace cnid {

/// The ways a generated number can be made to fail on purpose.
enum class InvalidKind : unsigned char {
  kCheck,     // a wrong check character (error 7)
  kDate,      // a year before 1840, a month or a day that does not exist (8 to 12)
  kRegion,    // a region code that the table does not list (2)
  kSequence,  // a sequence code that is not all digits (5)
  kLength,    // characters left out, as by a missed key (6, and what the shift makes)
  kChars,     // a character that is no digit (1, 3, 5 or 6, by where it stands)
};

/// The name of each kind in a list of kinds, in the order of InvalidKind.
inline constexpr std::array<std::string_view, 6> kInvalidKindNames = {
    "check", "date", "region", "sequence", "length", "chars"};

/// The kinds of a comma-separated list such as "check,date", each once, in the
/// order given. nullopt, with `error` set (kUnknownInvalidKind, naming it), for an
/// unknown or empty name.
std::optional<std::vector<InvalidKind>> ParseInvalidKinds(std::string_view list,
                                                          GenerationError& error);

/// Spoils the valid 18-character `number` the way `kind` says, drawing what to
/// change from `random`. The date and region kinds put the right check character
/// back, so that only the spoilt field is wrong. The region name is cleared: the number no longer
/// stands for its holder. Only ASCII characters are put in, so the text reads the same in every
/// encoding.
void Spoil(RandomNumber& number, InvalidKind kind, RandomSource& random, const RegionTable& table);

}  // namespace cnid

#endif  // CNID_GENERATOR_INVALID_NUMBERS_H_
