// Throughput of the validator: numbers per second for valid numbers and for a mix
// of invalid ones, with the 2011 table and with the table of every edition.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "benchmark/benchmark.h"
#include "engine/core/check_character.h"
#include "engine/core/error_list.h"
#include "engine/core/regions/region_editions.h"
#include "engine/core/regions/region_table.h"
#include "engine/core/validator.h"

namespace cnid {
namespace {

constexpr size_t kSampleSize = 4096;

const RegionTable& FilledTable() {
  static const RegionTable table = RegionTable::Filled();
  return table;
}

const RegionTable& EveryEditionTable() {
  static const RegionTable table =
      BuildRegionTable(RegionChoice{RegionEditions::kAll}, RegionUse::kLookup);
  return table;
}

std::string Digits(uint32_t value, int width) {
  std::string text = std::to_string(value);
  return std::string(static_cast<size_t>(width) - text.size(), '0') + text;
}

/// Valid numbers over the whole table: listed regions, dates from 1840 to 2039
/// (days 1..28, so every month holds them), any sequence code.
std::vector<std::string> ValidNumbers(std::mt19937& random,
                                      const RegionTable& table = FilledTable()) {
  const std::vector<int32_t> codes = ListedCodes(table);
  std::vector<std::string> numbers;
  for (size_t i = 0; i < kSampleSize; ++i) {
    std::string number = std::to_string(codes[random() % codes.size()]) +
                         Digits(1840 + random() % 200, 4) + Digits(1 + random() % 12, 2) +
                         Digits(1 + random() % 28, 2) + Digits(random() % 1000, 3);
    number += CheckCharacter(number);
    numbers.push_back(std::move(number));
  }
  return numbers;
}

/// Valid numbers spoilt in the ways people get them wrong: a wrong check
/// character, an unlisted region, an impossible date, a letter, a short text.
std::vector<std::string> InvalidNumbers(std::mt19937& random) {
  std::vector<std::string> numbers = ValidNumbers(random);
  for (size_t i = 0; i < numbers.size(); ++i) {
    std::string& n = numbers[i];
    switch (i % 5) {
      case 0:
        n[17] = n[17] == '0' ? '1' : '0';
        break;
      case 1:
        n.replace(0, 6, "660000");
        break;
      case 2:
        n.replace(10, 4, "0230");
        break;
      case 3:
        n[14] = 'a';
        break;
      case 4:
        n.resize(15);
        break;
    }
  }
  return numbers;
}

void RunValidator(benchmark::State& state, const std::vector<std::string>& numbers,
                  bool expect_valid, const RegionTable& table = FilledTable()) {
  size_t i = 0;
  int64_t valid = 0;
  for (auto _ : state) {
    ErrorList errors;
    NumberFacts facts = Validate(numbers[i], table, errors);
    benchmark::DoNotOptimize(facts);
    valid += errors.empty();
    if (++i == numbers.size()) i = 0;
  }
  const bool as_claimed = expect_valid ? valid == state.iterations() : valid == 0;
  if (!as_claimed) state.SkipWithError("the sample is not what it claims to be");
  state.SetItemsProcessed(state.iterations());
}

void BM_ValidateValid(benchmark::State& state) {
  std::mt19937 random(1);
  RunValidator(state, ValidNumbers(random), true);
}
BENCHMARK(BM_ValidateValid);

void BM_ValidateInvalid(benchmark::State& state) {
  std::mt19937 random(2);
  RunValidator(state, InvalidNumbers(random), false);
}
BENCHMARK(BM_ValidateInvalid);

void BM_ValidateValidEveryEdition(benchmark::State& state) {
  std::mt19937 random(3);
  RunValidator(state, ValidNumbers(random, EveryEditionTable()), true, EveryEditionTable());
}
BENCHMARK(BM_ValidateValidEveryEdition);

}  // namespace
}  // namespace cnid

BENCHMARK_MAIN();
