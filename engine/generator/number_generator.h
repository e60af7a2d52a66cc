#ifndef CNID_GENERATOR_NUMBER_GENERATOR_H_
#define CNID_GENERATOR_NUMBER_GENERATOR_H_

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/local_date.h"
#include "engine/core/judge.h"
#include "engine/core/regions/region_table.h"
#include "engine/generator/admissible_numbers.h"
#include "engine/generator/birth_window.h"
#include "engine/generator/draw_pipeline.h"
#include "engine/generator/generation_error.h"
#include "engine/generator/invalid_numbers.h"
#include "engine/generator/keyed_permutation.h"
#include "engine/generator/random_number.h"
#include "engine/generator/random_source.h"

namespace cnid {

/// What a generation from the command line asks for.
struct GenerationRequest {
  RegionFilter regions = {};
  /// The ranges of --born and --age; a number's birth date lies in all of them.
  std::vector<DateBounds> births = {};
  Sex sex = Sex::kAny;
  uint64_t count = 0;
  uint32_t seed = 0;
  /// No number twice.
  bool unique = false;
  /// Spoil every number in one of these ways (drawn for each); none: valid numbers.
  std::vector<InvalidKind> invalid = {};
  /// Draw numbers as the interactive generator does on a second thread, ahead of
  /// the caller (the same numbers; it pays for long runs).
  bool second_thread = false;

  bool filtered() const { return regions.any() || !births.empty() || sex != Sex::kAny; }
};

/// One generated number and what the rules find in it.
struct GeneratedNumber {
  RandomNumber number;
  /// For a spoilt number, the verdict of the strict rules, by which the command
  /// line judges unless told otherwise. A valid number is not judged: its
  /// verdict is empty, its holder facts left to those who need them.
  Verdict verdict;
};

/// Makes the numbers of one request, one at a time, in constant memory.
///
/// Valid numbers without filters are drawn as the interactive generator draws
/// them, from an MT19937 seeded with the
/// request's seed: seed 0 repeats the interactive program's sequence. Otherwise
/// every admissible number is equally likely (spoilt ones are made from such
/// draws, which cost a fraction of the interactive draw's). With --unique, the
/// admissible numbers are taken in the order of a keyed permutation, so none
/// comes twice and nothing is remembered.
class NumberGenerator {
 public:
  /// The generator for `request`, drawing region codes from those that `drawing`
  /// lists and naming, spoiling and judging numbers by `table` (which lists every
  /// code of `drawing`; both must outlive the generator), or nullopt with `error`
  /// set when the request cannot be met: a malformed region prefix, no matching
  /// code, no birth date in range, --unique with fewer admissible numbers than
  /// asked, or --unique with --invalid.
  static std::optional<NumberGenerator> Plan(const RegionTable& table, const RegionTable& drawing,
                                             const GenerationRequest& request,
                                             std::chrono::year_month_day today,
                                             GenerationError& error);

  GeneratedNumber Next();

  /// How many distinct numbers the filters admit.
  uint64_t admissible() const { return numbers_.size(); }
  /// True when the numbers are drawn as the interactive generator draws them.
  bool draws_as_interactive() const { return interactive_; }

 private:
  NumberGenerator(const RegionTable& table, const RegionTable& drawing, AdmissibleNumbers numbers,
                  bool interactive, std::chrono::year_month_day today,
                  const GenerationRequest& request);

  RandomNumber NextValid();
  RandomNumber Compose(const NumberParts& parts) const;

  const RegionTable* table_;
  const RegionTable* drawing_;
  AdmissibleNumbers numbers_;
  bool interactive_;
  LocalDate today_;
  std::optional<KeyedPermutation> order_;
  std::vector<InvalidKind> invalid_;
  RandomSource random_;
  /// Draws as random_ would for the interactive draw of a long run.
  std::unique_ptr<DrawPipeline> pipeline_;
  uint64_t made_ = 0;
};

}  // namespace cnid

#endif  // CNID_GENERATOR_NUMBER_GENERATOR_H_
