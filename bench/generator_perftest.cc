// Numbers per second of the generator's core: drawing a number and building its
// record into the file buffer, without the file itself, for each answer pair.
// BM_PlainStdLoop is the plain way for comparison: std::mt19937, a lookup per
// draw, hand formatting into one large buffer.

#include <cstdint>
#include <random>
#include <string_view>

#include "benchmark/benchmark.h"
#include "engine/base/decimal_text.h"
#include "engine/core/check_character.h"
#include "engine/core/regions/region_table.h"
#include "engine/generator/random_number.h"
#include "engine/generator/random_source.h"
#include "engine/generator/sids_records.h"

namespace cnid {
namespace {

// Times drawing numbers and turning them into records. BM_GeneratorCore passes each DrawNumber
// result to SidsRecords, and SidsRecords hands its filled blocks to DiscardBlocks, which only
// counts their bytes. BM_DrawNumberOnly times the draw alone, and BM_PlainStdLoop does the draw
// and the formatting by hand. All three share one filled region table, which Regions builds on its
// first call.
const RegionTable& Regions() {
  static const RegionTable regions = RegionTable::Filled();
  return regions;
}

// Keeps each block's data from being optimised away and adds up its size, so the bytes-per-second
// figure covers the records' formatting without any file writes.
class DiscardBlocks : public BlockSink {
 public:
  void WriteBlock(std::string_view bytes) override {
    benchmark::DoNotOptimize(bytes.data());
    bytes_ += static_cast<int64_t>(bytes.size());
  }
  int64_t bytes() const { return bytes_; }

 private:
  int64_t bytes_ = 0;
};

void BM_GeneratorCore(benchmark::State& state) {
  const RegionTable& regions = Regions();
  const bool report = state.range(0) != 0;
  const bool numbered = state.range(1) != 0;
  RandomSource random;
  DiscardBlocks sink;
  {
    SidsRecords records(sink, regions, 7, report, numbered);
    for (auto _ : state) records.Add(DrawNumber(random, regions, 2024));
    // Called before sink.bytes() is read below, so records still held in the buffer reach the sink
    // and are counted.
    records.Flush();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(sink.bytes());
}
// The four Args pairs cover each combination of report and numbered, which arrive as
// state.range(0) and state.range(1) and are treated as true when nonzero.
BENCHMARK(BM_GeneratorCore)
    ->ArgNames({"report", "numbered"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1});

void BM_DrawNumberOnly(benchmark::State& state) {
  const RegionTable& regions = Regions();
  RandomSource random;
  for (auto _ : state) benchmark::DoNotOptimize(DrawNumber(random, regions, 2024));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawNumberOnly);

void BM_PlainStdLoop(benchmark::State& state) {
  const RegionTable& regions = Regions();
  std::mt19937 engine(0);
  auto below = [&engine](uint32_t n) {
    // Maps a 32-bit output into [0, n) without a division by keeping the high 32 bits of output
    // times n; for example, n = 12 with output 2^31 gives 6.
    return static_cast<uint32_t>((static_cast<uint64_t>(engine()) * n) >> 32);
  };
  static char buffer[1 << 20];
  char* out = buffer;
  for (auto _ : state) {
    int32_t code;
    do {
      // Draws codes from 110000 to 659999 and redraws until the region table lists one.
      code = 110000 + static_cast<int32_t>(below(550000));
    } while (!regions.Lookup(code));
    const uint32_t year = 1924 + below(100);
    const uint32_t month = 1 + below(12);
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    const uint32_t days = month == 2 ? (leap ? 29 : 28)
                          : (month == 4 || month == 6 || month == 9 || month == 11) ? 30
                                                                                    : 31;
    const uint32_t day = 1 + below(days);
    const uint32_t sequence = 1 + below(999);
    // Wraps back to the buffer's start once fewer than 64 bytes remain, which always leaves room
    // for one 20-byte record: 17 digits, the check character, CR and LF.
    if (out > buffer + sizeof buffer - 64) out = buffer;
    char* number = out;
    out = AppendDigits(out, static_cast<uint32_t>(code), 6);
    out = AppendDigits(out, year, 4);
    out = AppendDigits(out, month, 2);
    out = AppendDigits(out, day, 2);
    out = AppendDigits(out, sequence, 3);
    *out++ = CheckCharacter(std::string_view(number, 17));
    *out++ = '\r';
    *out++ = '\n';
  }
  // Marks the buffer as used, so the formatting writes into it are not optimised away.
  benchmark::DoNotOptimize(buffer);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainStdLoop);

}  // namespace
}  // namespace cnid

BENCHMARK_MAIN();
