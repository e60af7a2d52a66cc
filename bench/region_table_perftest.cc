// The cost of the region table's start-up fill, which the driver pays before the
// version screen.

#include "benchmark/benchmark.h"
#include "core/region_table.h"

namespace cnid {
namespace {

// What the driver does before the version screen: the marking step and INITIAL.
void BM_RegionTableFill(benchmark::State& state) {
  RegionTable table;
  for (auto _ : state) {
    table.MarkAllUnlisted();
    table.INITIAL();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RegionTableFill)->Unit(benchmark::kMicrosecond);

// A fresh table (its index allocated and zeroed) followed by the fill.
void BM_RegionTableConstructAndFill(benchmark::State& state) {
  for (auto _ : state) {
    RegionTable table;
    table.MarkAllUnlisted();
    table.INITIAL();
    benchmark::DoNotOptimize(table.Lookup(110000));
  }
}
BENCHMARK(BM_RegionTableConstructAndFill)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cnid

BENCHMARK_MAIN();
