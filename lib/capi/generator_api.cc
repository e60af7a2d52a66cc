// The generator of the C interface: `cnid generate`'s engine, one number a call.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cnid/cnid.h"
#include "engine/generator/birth_window.h"
#include "engine/generator/number_generator.h"
#include "lib/capi/api_error.h"
#include "lib/capi/region_names.h"

/// The engine of one generation and the table it draws region codes from, which
/// differs from the lookup table where editions no longer in force are left out.
struct cnid_generator {
  explicit cnid_generator(cnid::RegionTable drawn_from) : drawing(std::move(drawn_from)) {}

  cnid::RegionTable drawing;
  std::optional<cnid::NumberGenerator> engine;
  bool unique = false;
  uint64_t made = 0;
};

namespace {

using cnid::lib::Misuse;

/// Why the engine refuses a request, in words for the caller's log.
std::string Wording(const cnid::GenerationError& error) {
  switch (error.problem) {
    case cnid::GenerationProblem::kBornRangeMalformed:
      return "born '" + error.text + "' is not FROM..TO of years (YYYY) or dates (YYYY-MM-DD)";
    case cnid::GenerationProblem::kBornRangeReversed:
      return "born '" + error.text + "': FROM lies after TO";
    case cnid::GenerationProblem::kBornNoSuchDay:
      return "born '" + error.text + "': there is no day " + error.day + " in the calendar";
    case cnid::GenerationProblem::kAgeRangeMalformed:
      return "age '" + error.text + "' is not A..B of whole years";
    case cnid::GenerationProblem::kAgeRangeReversed:
      return "age '" + error.text + "': A is above B";
    case cnid::GenerationProblem::kNoBirthDateLeft:
      return "no birth date of the ranges lies between 1840-01-01 and today";
    case cnid::GenerationProblem::kUnknownInvalidKind:
      return "invalid: unknown kind '" + error.text +
             "' (check, date, region, sequence, length, chars)";
    case cnid::GenerationProblem::kRegionPrefixMalformed:
      return "region '" + error.text + "' is not 2, 4 or 6 digits";
    case cnid::GenerationProblem::kNoRegionMatches:
      return "no region code of the table matches the region";
    case cnid::GenerationProblem::kUniqueWithInvalid:
      return "unique and invalid exclude each other: spoilt numbers can repeat";
    case cnid::GenerationProblem::kTooFewForUnique:
      return "the filters admit too few numbers";
  }
  return "the request cannot be met";
}

/// The comma-separated prefixes of `list`.
std::vector<std::string> Prefixes(std::string_view list) {
  std::vector<std::string> prefixes;
  while (true) {
    const size_t comma = list.find(',');
    prefixes.emplace_back(list.substr(0, comma));
    if (comma == std::string_view::npos) return prefixes;
    list.remove_prefix(comma + 1);
  }
}

/// The request of `options`, or nothing with the reason recorded.
std::optional<cnid::GenerationRequest> RequestOf(const cnid_generator_options& options,
                                                 std::chrono::year_month_day today) {
  cnid::GenerationRequest request{.unique = options.unique != 0};
  // The generator's source takes 32 bits; a low half wider than that (unsigned
  // long has 64 bits on LP64) would be cut, not refused.
  if (options.has_seed && (options.seed_high != 0 || options.seed_low > UINT32_MAX)) {
    Misuse("the seed lies above 4294967295");
    return std::nullopt;
  }
  request.seed =
      options.has_seed ? static_cast<uint32_t>(options.seed_low) : std::random_device()();
  if (options.region != nullptr) request.regions.prefixes = Prefixes(options.region);
  request.regions.county_only = options.county_only != 0;
  if (options.sex != nullptr) {
    const std::string_view sex = options.sex;
    if (sex != "f" && sex != "m") {
      Misuse("sex must be \"f\" or \"m\"");
      return std::nullopt;
    }
    request.sex = sex == "f" ? cnid::Sex::kFemale : cnid::Sex::kMale;
  }
  cnid::GenerationError error;
  if (options.born != nullptr) {
    const auto born = cnid::ParseBornRange(options.born, error);
    if (!born) {
      Misuse(Wording(error));
      return std::nullopt;
    }
    request.births.push_back(*born);
  }
  if (options.age != nullptr) {
    const auto age = cnid::ParseAgeRange(options.age, today, error);
    if (!age) {
      Misuse(Wording(error));
      return std::nullopt;
    }
    request.births.push_back(*age);
  }
  if (options.invalid != nullptr) {
    auto kinds = cnid::ParseInvalidKinds(options.invalid, error);
    if (!kinds) {
      Misuse(Wording(error));
      return std::nullopt;
    }
    request.invalid = std::move(*kinds);
  }
  return request;
}

}  // namespace

extern "C" {

cnid_generator* cnid_generator_open(const cnid_table* table,
                                    const cnid_generator_options* options) {
  if (table == nullptr) {
    Misuse("the table is NULL");
    return nullptr;
  }
  const cnid_generator_options defaults{};
  const cnid::LocalDate here = cnid::LocalDateNow();
  const std::chrono::year_month_day today{
      std::chrono::year{here.year}, std::chrono::month{here.month}, std::chrono::day{here.day}};
  const auto request = RequestOf(options != nullptr ? *options : defaults, today);
  if (!request) return nullptr;
  auto generator = std::make_unique<cnid_generator>(
      cnid::BuildRegionTable(table->choice, cnid::RegionUse::kDraw));
  cnid::GenerationError error;
  // The engine keeps references to both tables: the generator is in its final
  // place before the engine is made.
  generator->engine =
      cnid::NumberGenerator::Plan(table->table, generator->drawing, *request, today, error);
  if (!generator->engine) {
    Misuse(Wording(error));
    return nullptr;
  }
  generator->unique = request->unique;
  return generator.release();
}

int cnid_generator_next(cnid_generator* generator, char out[19]) {
  if (generator == nullptr) return Misuse("the generator is NULL");
  if (out == nullptr) return Misuse("the place for the number is NULL");
  if (generator->unique && generator->made == generator->engine->admissible()) {
    out[0] = '\0';
    return 0;
  }
  const cnid::GeneratedNumber made = generator->engine->Next();
  ++generator->made;
  // A clock's year has four digits, so a number is never longer than 18.
  const std::string_view text = made.number.text();
  const size_t length = std::min<size_t>(text.size(), 18);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
  return 1;
}

void cnid_generator_close(cnid_generator* generator) { delete generator; }

}  // extern "C"
