// Numbers per second of the engine of `cnid generate`, against the interactive
// generator's draw (BM_InteractiveDraw) on the same machine: without filters
// (which reuses that draw), with region, birth-date and sex filters (uniform
// draws), with --unique (the keyed permutation) and with spoilt numbers (which
// also run the validator). Memory does not grow with the count: the generator
// holds the admissible region codes and a fixed state, nothing per number.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "benchmark/benchmark.h"
#include "engine/core/regions/region_table.h"
#include "engine/generator/number_generator.h"
#include "engine/generator/random_number.h"
#include "engine/generator/random_source.h"

namespace cnid {
namespace {

const RegionTable& Table() {
  static const RegionTable table = RegionTable::Filled();
  return table;
}

constexpr std::chrono::year_month_day kToday{std::chrono::year{2026}, std::chrono::December,
                                             std::chrono::day{13}};

DateBounds Born(const char* range) {
  GenerationError error;
  return *ParseBornRange(range, error);
}

void BM_InteractiveDraw(benchmark::State& state) {
  RandomSource random;
  for (auto _ : state) benchmark::DoNotOptimize(DrawNumber(random, Table(), 2026));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InteractiveDraw);

void RunGenerator(benchmark::State& state, const GenerationRequest& request) {
  GenerationError error;
  auto generator = NumberGenerator::Plan(Table(), Table(), request, kToday, error);
  if (!generator) {
    state.SkipWithError("the request cannot be met");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(generator->Next());
  state.SetItemsProcessed(state.iterations());
}

void BM_Generate(benchmark::State& state) { RunGenerator(state, {.count = UINT64_MAX / 2}); }
BENCHMARK(BM_Generate);

void BM_GenerateFiltered(benchmark::State& state) {
  RunGenerator(state, {.regions = {{"44", "4201"}, true},
                       .births = {Born("1970..2005-06-30")},
                       .sex = Sex::kFemale,
                       .count = UINT64_MAX / 2});
}
BENCHMARK(BM_GenerateFiltered);

void BM_GenerateUnique(benchmark::State& state) {
  RunGenerator(state, {.count = 100'000'000'000, .unique = true});
}
BENCHMARK(BM_GenerateUnique);

void BM_GenerateUniqueFiltered(benchmark::State& state) {
  RunGenerator(state, {.regions = {{"4201"}, false},
                       .births = {Born("1990..1999")},
                       .sex = Sex::kMale,
                       .count = 1'000'000,
                       .unique = true});
}
BENCHMARK(BM_GenerateUniqueFiltered);

void BM_GenerateInvalid(benchmark::State& state) {
  RunGenerator(state,
               {.count = UINT64_MAX / 2,
                .invalid = {InvalidKind::kCheck, InvalidKind::kDate, InvalidKind::kRegion,
                            InvalidKind::kSequence, InvalidKind::kLength, InvalidKind::kChars}});
}
BENCHMARK(BM_GenerateInvalid);

}  // namespace
}  // namespace cnid

BENCHMARK_MAIN();
