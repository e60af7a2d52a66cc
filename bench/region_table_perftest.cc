// The cost of the region table's start-up fill, which the driver pays before the
// version screen, and of building each table of the command line.

#include "benchmark/benchmark.h"
#include "engine/core/regions/region_editions.h"
#include "engine/core/regions/region_table.h"

namespace cnid {
namespace {

// What the driver does before the version screen: the marking step and FillRegions().
void BM_RegionTableFill(benchmark::State& state) {
  RegionTable table;
  for (auto _ : state) {
    table.MarkAllUnlisted();
    table.FillRegions();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RegionTableFill)->Unit(benchmark::kMicrosecond);

// A fresh table (its index allocated and zeroed) followed by the fill.
void BM_RegionTableConstructAndFill(benchmark::State& state) {
  for (auto _ : state) {
    RegionTable table;
    table.MarkAllUnlisted();
    table.FillRegions();
    benchmark::DoNotOptimize(table.Lookup(110000));
  }
}
BENCHMARK(BM_RegionTableConstructAndFill)->Unit(benchmark::kMicrosecond);

// What the command line does once per run: build the table of its choice. The
// counters give the codes it lists and the bytes of its index.
void BM_BuildRegionTable(benchmark::State& state, RegionChoice choice, RegionUse use) {
  for (auto _ : state) {
    RegionTable table = BuildRegionTable(choice, use);
    state.counters["codes"] = table.listed_count();
    state.counters["index_bytes"] = static_cast<double>(table.IndexBytes());
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK_CAPTURE(BM_BuildRegionTable, all, RegionChoice{RegionEditions::kAll}, RegionUse::kLookup)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildRegionTable, all_to_draw, RegionChoice{RegionEditions::kAll},
                  RegionUse::kDraw)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildRegionTable, all_permits, RegionChoice{RegionEditions::kAll, 0, true},
                  RegionUse::kLookup)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildRegionTable, table_2011, RegionChoice{RegionEditions::kTable2011},
                  RegionUse::kLookup)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildRegionTable, year_1990, RegionChoice{RegionEditions::kYear, 1990},
                  RegionUse::kLookup)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildRegionTable, year_2020, RegionChoice{RegionEditions::kYear, 2020},
                  RegionUse::kLookup)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cnid

BENCHMARK_MAIN();
