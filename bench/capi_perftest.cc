// cnid_check per number, against the command line's judging core (NumberJudge,
// which `cnid check` runs on every line) on the same numbers and the same table.
// The numbers are the lines of the file named by CNID_BENCH_NUMBERS, or else
// 100,000 made by the library's generator with a fixed seed, half of them valid
// and half spoilt in every way it knows. Both sides give the findings and the
// holder's facts; cnid_is_valid gives the findings alone, and is held to the
// same judging called inline.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "benchmark/benchmark.h"
#include "cli/records/number_judge.h"
#include "cnid/cnid.h"
#include "engine/base/local_date.h"
#include "engine/core/judge.h"
#include "engine/core/regions/region_editions.h"

namespace {

constexpr cnid_date kToday = {2026, 12, 13};

std::vector<std::string> Generated(const cnid_table* table, const char* invalid, int count) {
  cnid_generator_options options{};
  options.has_seed = 1;
  options.seed_low = 1;
  options.invalid = invalid;
  cnid_generator* generator = cnid_generator_open(table, &options);
  std::vector<std::string> numbers;
  char out[19];
  while (static_cast<int>(numbers.size()) < count && cnid_generator_next(generator, out) == 1) {
    numbers.emplace_back(out);
  }
  cnid_generator_close(generator);
  return numbers;
}

const std::vector<std::string>& Numbers(const cnid_table* table) {
  static const std::vector<std::string> numbers = [table] {
    std::vector<std::string> lines;
    if (const char* file = std::getenv("CNID_BENCH_NUMBERS")) {
      std::ifstream in(file);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      return lines;
    }
    lines = Generated(table, nullptr, 50000);
    const auto spoilt = Generated(table, "check,date,region,sequence,length,chars", 50000);
    lines.insert(lines.end(), spoilt.begin(), spoilt.end());
    return lines;
  }();
  return numbers;
}

const cnid_table* Table() {
  static cnid_table* const table = cnid_table_open("all", 0);
  return table;
}

void BM_CnidCheck(benchmark::State& state) {
  const auto& numbers = Numbers(Table());
  long valid = 0;
  for (auto _ : state) {
    for (const std::string& number : numbers) {
      cnid_verdict verdict;
      valid +=
          cnid_check_on(Table(), number.data(), number.size(), CNID_RULES_STRICT, kToday, &verdict);
      benchmark::DoNotOptimize(verdict);
    }
  }
  benchmark::DoNotOptimize(valid);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(numbers.size()));
}
BENCHMARK(BM_CnidCheck)->Unit(benchmark::kMillisecond);

/// The question of a filter (SQLite's cnid_valid, Python's valid_only): the
/// findings alone.
void BM_CnidIsValid(benchmark::State& state) {
  const auto& numbers = Numbers(Table());
  long valid = 0;
  for (auto _ : state) {
    for (const std::string& number : numbers) {
      valid += cnid_is_valid_on(Table(), number.data(), number.size(), CNID_RULES_STRICT, kToday);
    }
  }
  benchmark::DoNotOptimize(valid);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(numbers.size()));
}
BENCHMARK(BM_CnidIsValid)->Unit(benchmark::kMillisecond);

/// The same question with the day read from the clock, as SQLite's cnid_valid
/// asks it of every row.
void BM_CnidIsValidToday(benchmark::State& state) {
  const auto& numbers = Numbers(Table());
  long valid = 0;
  for (auto _ : state) {
    for (const std::string& number : numbers) {
      valid += cnid_is_valid(Table(), number.data(), number.size(), CNID_RULES_STRICT);
    }
  }
  benchmark::DoNotOptimize(valid);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(numbers.size()));
}
BENCHMARK(BM_CnidIsValidToday)->Unit(benchmark::kMillisecond);

/// The yardstick of cnid_is_valid: the same judging called inline, on a table
/// of the same editions, with no library call between.
void BM_InlinePasses(benchmark::State& state) {
  const auto& numbers = Numbers(Table());
  const cnid::RegionTable table =
      cnid::BuildRegionTable({.editions = cnid::RegionEditions::kAll}, cnid::RegionUse::kLookup);
  const cnid::LocalDate today{2026, 12, 13, 0};
  long valid = 0;
  for (auto _ : state) {
    for (const std::string& number : numbers) {
      valid += cnid::Passes({number, number.size()}, table, today, cnid::Rules::kStrict) ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(valid);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(numbers.size()));
}
BENCHMARK(BM_InlinePasses)->Unit(benchmark::kMillisecond);

void BM_CommandLineJudge(benchmark::State& state) {
  const auto& numbers = Numbers(Table());
  const cnid::RegionTable table =
      cnid::BuildRegionTable({.editions = cnid::RegionEditions::kAll}, cnid::RegionUse::kLookup);
  cnid::cli::NumberJudge judge(table, {2026, 12, 13, 0}, cnid::cli::JudgeOptions{});
  cnid::cli::Record record;
  long valid = 0;
  for (auto _ : state) {
    for (const std::string& number : numbers) {
      judge.Make(number, record);
      valid += record.valid() ? 1 : 0;
      benchmark::DoNotOptimize(record);
    }
  }
  benchmark::DoNotOptimize(valid);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(numbers.size()));
}
BENCHMARK(BM_CommandLineJudge)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
