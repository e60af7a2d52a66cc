#ifndef CNID_GENERATOR_GENERATION_ERROR_H_
#define CNID_GENERATOR_GENERATION_ERROR_H_

#include <cstdint>
#include <string>

namespace cnid {

/// Why a generation cannot be made as asked. The generator only names the fault;
/// whoever asked words it for its reader, in the reader's language.
enum class GenerationProblem : unsigned char {
  kBornRangeMalformed,     // --born is not FROM..TO of years or dates
  kBornRangeReversed,      // --born: FROM lies after TO
  kBornNoSuchDay,          // --born names a day the calendar lacks (1990-02-30)
  kAgeRangeMalformed,      // --age is not A..B of whole years
  kAgeRangeReversed,       // --age: A is above B
  kNoBirthDateLeft,        // no day of the ranges lies between 1840-01-01 and today
  kUnknownInvalidKind,     // --invalid names no kind of spoilt number
  kRegionPrefixMalformed,  // --region is not 2, 4 or 6 digits
  kNoRegionMatches,        // no listed code matches the region filters
  kUniqueWithInvalid,      // spoilt numbers can repeat, so none can be unique
  kTooFewForUnique,        // the filters admit fewer numbers than asked for
};

/// One refused request: what is wrong and the details a message names.
struct GenerationError {
  GenerationProblem problem = GenerationProblem::kBornRangeMalformed;
  /// The text at fault as it was given: a range, a kind's name or a region prefix.
  std::string text = {};
  /// kBornNoSuchDay: the end of the range that names no day.
  std::string day = {};
  /// kTooFewForUnique: how many numbers the filters admit.
  uint64_t admissible = 0;
};

}  // namespace cnid

#endif  // CNID_GENERATOR_GENERATION_ERROR_H_
