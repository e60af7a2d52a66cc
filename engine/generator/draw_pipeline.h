#ifndef CNID_GENERATOR_DRAW_PIPELINE_H_
#define CNID_GENERATOR_DRAW_PIPELINE_H_

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/core/regions/region_table.h"
#include "engine/generator/random_number.h"

namespace cnid {

/// The numbers that DrawNumber draws from a RandomSource seeded with `seed`, the
/// same ones in the same order, drawn on a second thread ahead of the caller.
///
/// A number costs some 160 outputs of the twister, nearly all of them region
/// draws that the table turns away: the draws outweigh composing and writing the
/// number. The second thread makes the draws alone, batch after batch, into a
/// ring of a few batches; the caller's thread composes numbers from them. What
/// passes between the threads is the five draws of each number, never the
/// twister's outputs: those would cost more to move from one core's cache to the
/// other's than to make.
class DrawPipeline {
 public:
  /// Draws as DrawNumber(RandomSource(seed), regions, current_year) does;
  /// `regions` must outlive the pipeline. Starts the second thread.
  DrawPipeline(uint32_t seed, const RegionTable& regions, int32_t current_year);
  /// Stops the second thread, wherever it is.
  ~DrawPipeline();
  DrawPipeline(const DrawPipeline&) = delete;
  DrawPipeline& operator=(const DrawPipeline&) = delete;

  RandomNumber Next();

 private:
  /// One number's draws: the region code's place above the table's first code,
  /// then the outputs that FinishDraw takes.
  struct Draws {
    uint32_t region;
    std::array<uint32_t, kDrawsAfterRegion> outputs;
  };
  static constexpr size_t kBatchSize = 4096;
  static constexpr uint64_t kRingSize = 4;
  static constexpr size_t kCacheLine = 64;

  /// The second thread: fills batch after batch as the ring has room.
  void DrawAhead(uint32_t seed);
  /// Gives the batch just read back to the second thread and waits for the next.
  void TakeBatch();

  const RegionTable& regions_;
  const int32_t current_year_;
  std::vector<Draws> ring_;

  // How many batches the second thread has filled and the caller has read, each
  // on a cache line of its own: what one thread writes often must not share a
  // line with what the other reads.
  alignas(kCacheLine) std::atomic<uint64_t> filled_{0};
  alignas(kCacheLine) std::atomic<uint64_t> read_{0};
  std::atomic<bool> stopping_{false};

  // The caller's place: the batch it reads and the next draws in it.
  alignas(kCacheLine) const Draws* batch_ = nullptr;
  size_t next_ = kBatchSize;

  std::thread ahead_;
};

}  // namespace cnid

#endif  // CNID_GENERATOR_DRAW_PIPELINE_H_
