#include "engine/generator/draw_pipeline.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/regions/region_editions.h"
#include "engine/generator/random_source.h"
#include "tests/engine/generator/engine_test_util.h"

namespace cnid {
namespace {

// More than three of the pipeline's batches of 4096, so that the ring is filled,
// read, given back and filled again.
constexpr int kNumbers = 3 * 4096 + 1000;

// The 2011 table's draws stop below 660000; a table of all editions draws over
// its whole index, up to the permits' codes.
TEST(DrawPipeline, DrawsWhatTheSingleDrawsDraw) {
  const RegionTable all =
      BuildRegionTable({.editions = RegionEditions::kAll, .permits = true}, RegionUse::kDraw);
  for (const RegionTable* table : {&testing::Table(), &all}) {
    for (const uint32_t seed : {0U, 7U, 4294967295U}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << ", first code " << table->first_code()
                                        << ", last code " << table->last_code());
      RandomSource single(seed);
      DrawPipeline pipeline(seed, *table, 2026);
      for (int i = 0; i < kNumbers; ++i) {
        const RandomNumber expected = DrawNumber(single, *table, 2026);
        const RandomNumber drawn = pipeline.Next();
        ASSERT_EQ(drawn.text(), expected.text()) << "number " << i;
        ASSERT_EQ(drawn.code, expected.code);
        ASSERT_EQ(drawn.sequence, expected.sequence);
      }
    }
  }
}

// The second thread may wait for room in the ring or be drawing: either way the
// pipeline must stop and go (a pipeline that cannot would hang the test).
TEST(DrawPipeline, StopsWhereverTheCallerLeavesIt) {
  for (const int read : {0, 1, 4096, 4 * 4096 + 5}) {
    RandomSource single(3);
    std::optional<DrawPipeline> pipeline(std::in_place, 3U, testing::Table(), 2026);
    for (int i = 0; i < read; ++i) {
      ASSERT_EQ(pipeline->Next().text(), DrawNumber(single, testing::Table(), 2026).text());
    }
    pipeline.reset();
  }
}

}  // namespace
}  // namespace cnid
