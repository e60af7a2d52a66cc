// Raw speed of the generator's random source against std::mt19937: outputs per
// second, and region draws (one draw below 550000 in 157 kept) per second, both
// against a bitset of as many values strewn evenly and against the region table,
// whose codes lie in clusters.

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "benchmark/benchmark.h"
#include "engine/core/regions/region_table.h"
#include "engine/generator/random_number.h"
#include "engine/generator/random_source.h"

namespace cnid {
namespace {

void BM_StdMt19937(benchmark::State& state) {
  std::mt19937 engine(0);
  for (auto _ : state) benchmark::DoNotOptimize(engine());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdMt19937);

void BM_RandomSourceNext(benchmark::State& state) {
  RandomSource source(static_cast<TwisterKernel>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(source.Next());
  state.SetItemsProcessed(state.iterations());
}

void Kernels(benchmark::internal::Benchmark* bench) {
  for (auto kernel : {TwisterKernel::kPortable, TwisterKernel::kSse2, TwisterKernel::kAvx2,
                      TwisterKernel::kAvx512}) {
    if (RandomSource::Supports(kernel)) bench->Arg(static_cast<int>(kernel));
  }
  bench->ArgName("kernel");
}
BENCHMARK(BM_RandomSourceNext)->Apply(Kernels);

// About the density of the region table: 3503 listed codes among 550,000.
std::vector<uint64_t> RegionLikeBitset() {
  std::vector<uint64_t> bits((550000 + 63) / 64, 0);
  std::mt19937 fill(42);
  for (int i = 0; i < 3503; ++i) {
    const uint32_t v = fill() % 550000;
    bits[v / 64] |= uint64_t{1} << (v % 64);
  }
  return bits;
}

// Items: outputs consumed, so the figure compares with the raw output rates.
void BM_StdRegionDraw(benchmark::State& state) {
  const auto bits = RegionLikeBitset();
  std::mt19937 engine(0);
  int64_t outputs = 0;
  for (auto _ : state) {
    uint32_t value;
    do {
      value = static_cast<uint32_t>((static_cast<uint64_t>(engine()) * 550000) >> 32);
      ++outputs;
    } while (((bits[value / 64] >> (value % 64)) & 1) == 0);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(outputs);
}
BENCHMARK(BM_StdRegionDraw);

/// Region draws from `bits` by `kernel`; items: the outputs consumed.
void RegionDraws(benchmark::State& state, std::span<const uint64_t> bits) {
  RandomSource source(static_cast<TwisterKernel>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(source.BelowUntilAccepted(kRegionDrawBound, bits));
  }
  // The timing has stopped: count the outputs that those draws consumed.
  std::mt19937 shadow(0);
  int64_t outputs = 0;
  for (int64_t i = 0; i < state.iterations(); ++i) {
    uint32_t value;
    do {
      value = static_cast<uint32_t>((static_cast<uint64_t>(shadow()) * kRegionDrawBound) >> 32);
      ++outputs;
    } while (((bits[value / 64] >> (value % 64)) & 1) == 0);
  }
  state.SetItemsProcessed(outputs);
}

void BM_RandomSourceRegionDraw(benchmark::State& state) { RegionDraws(state, RegionLikeBitset()); }
BENCHMARK(BM_RandomSourceRegionDraw)->Apply(Kernels);

void BM_RandomSourceRegionTableDraw(benchmark::State& state) {
  const RegionTable table = RegionTable::Filled();
  RegionDraws(state, table.ListedBits());
}
BENCHMARK(BM_RandomSourceRegionTableDraw)->Apply(Kernels);

}  // namespace
}  // namespace cnid

BENCHMARK_MAIN();
