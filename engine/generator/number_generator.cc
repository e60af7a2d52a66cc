/*
 * Plans and runs one generation request. Plan rejects a request it cannot meet, setting `error`,
 * before any generator exists: --unique with --invalid, bad or unmatched region prefixes, no birth
 * window, or too few admissible numbers for --unique. The private constructor then fixes how valid
 * numbers come. Next takes a valid number from NextValid, counts it in made_, and spoils and
 * strictly judges it when invalid kinds were asked for. NextValid uses, in order, the
 * second-thread pipeline, the interactive draw, the keyed permutation indexed by made_, or a
 * uniform admissible draw.
 */
#include "engine/generator/number_generator.h"

#include <utility>

#include "engine/core/judge.h"

namespace cnid {

namespace {

/// The admissible region codes, or nullopt with `error` set.
std::optional<std::vector<int32_t>> ChooseRegions(std::span<const int32_t> drawable,
                                                  const RegionFilter& filter,
                                                  GenerationError& error) {
  // Every prefix is checked before any matching, so one malformed prefix fails the request even
  // when the others match codes.
  for (const std::string& prefix : filter.prefixes) {
    if (!IsRegionPrefix(prefix)) {
      error = {GenerationProblem::kRegionPrefixMalformed, prefix};
      return std::nullopt;
    }
  }
  std::vector<int32_t> codes = MatchingCodes(drawable, filter);
  if (codes.empty()) {
    error = {GenerationProblem::kNoRegionMatches};
    return std::nullopt;
  }
  return codes;
}

}  // namespace

std::optional<NumberGenerator> NumberGenerator::Plan(const RegionTable& table,
                                                     const RegionTable& drawing,
                                                     const GenerationRequest& request,
                                                     std::chrono::year_month_day today,
                                                     GenerationError& error) {
  // This check runs before the region and birth checks, so this combination is reported whatever
  // else is wrong.
  if (request.unique && !request.invalid.empty()) {
    error = {GenerationProblem::kUniqueWithInvalid};
    return std::nullopt;
  }
  auto regions = ChooseRegions(ListedCodes(drawing), request.regions, error);
  if (!regions) return std::nullopt;
  std::optional<BirthWindow> births = DefaultBirthWindow(today);
  // Given ranges replace the default window; ChooseBirthWindow yields nullopt, with `error` set,
  // when no date lies in all of them.
  if (!request.births.empty()) births = ChooseBirthWindow(request.births, today, error);
  if (!births) return std::nullopt;

  // Plain valid numbers are drawn as the interactive generator draws them, among
  // all the codes of the drawing table.
  const bool interactive = !request.filtered() && !request.unique && request.invalid.empty();
  AdmissibleNumbers numbers(std::move(*regions), *births, request.sex);
  // A permutation gives each admissible index once, so more numbers than admissible ones would
  // need repeats.
  if (request.unique && numbers.size() < request.count) {
    error = {.problem = GenerationProblem::kTooFewForUnique, .admissible = numbers.size()};
    return std::nullopt;
  }
  return NumberGenerator(table, drawing, std::move(numbers), interactive, today, request);
}

NumberGenerator::NumberGenerator(const RegionTable& table, const RegionTable& drawing,
                                 AdmissibleNumbers numbers, bool interactive,
                                 std::chrono::year_month_day today,
                                 const GenerationRequest& request)
    : table_(&table),
      drawing_(&drawing),
      numbers_(std::move(numbers)),
      interactive_(interactive),
      today_{static_cast<uint16_t>(static_cast<int>(today.year())),
             static_cast<uint16_t>(static_cast<unsigned>(today.month())),
             static_cast<uint16_t>(static_cast<unsigned>(today.day()))},
      invalid_(request.invalid),
      random_(request.seed) {
  // The seed keys the permutation, so a seed always gives the same order.
  if (request.unique) order_.emplace(numbers_.size(), request.seed);
  if (interactive_ && request.second_thread) {
    pipeline_ = std::make_unique<DrawPipeline>(request.seed, drawing, today_.year);
  }
}

GeneratedNumber NumberGenerator::Next() {
  // made_ is raised only after NextValid, so the permutation is fed 0, 1, 2, ... in turn.
  GeneratedNumber made{NextValid(), {}};
  ++made_;
  if (!invalid_.empty()) {
    const InvalidKind kind =
        invalid_.size() == 1
            ? invalid_.front()
            : invalid_[random_.UniformBelow(static_cast<uint32_t>(invalid_.size()))];
    Spoil(made.number, kind, random_, *table_);
    const std::string_view text = made.number.text();
    // Only ASCII is put in: a byte is a character.
    made.verdict =
        Judge({.bytes = text, .characters = text.size()}, *table_, today_, Rules::kStrict);
  }
  return made;
}

RandomNumber NumberGenerator::NextValid() {
  // pipeline_ exists only when interactive_ holds, and order_ only with --unique, which rules out
  // interactive, so at most one of these branches applies.
  if (pipeline_) return pipeline_->Next();
  if (interactive_) return DrawNumber(random_, *drawing_, today_.year);
  if (order_) return Compose(numbers_.At((*order_)(made_)));
  return Compose(numbers_.Draw(random_));
}

RandomNumber NumberGenerator::Compose(const NumberParts& parts) const {
  return ComposeNumber(parts.region, static_cast<int>(parts.birth.year()),
                       static_cast<int>(static_cast<unsigned>(parts.birth.month())),
                       static_cast<int>(static_cast<unsigned>(parts.birth.day())), parts.sequence);
}

}  // namespace cnid
