#include "engine/generator/draw_pipeline.h"

#include <span>

#include "engine/generator/random_source.h"

namespace cnid {

DrawPipeline::DrawPipeline(uint32_t seed, const RegionTable& regions, int32_t current_year)
    : regions_(regions), current_year_(current_year), ring_(kRingSize * kBatchSize) {
  ahead_ = std::thread([this, seed] { DrawAhead(seed); });
}

DrawPipeline::~DrawPipeline() {
  stopping_.store(true);
  // Wakes the second thread if it waits for room in the ring.
  read_.fetch_add(kRingSize);
  read_.notify_all();
  ahead_.join();
}

void DrawPipeline::DrawAhead(uint32_t seed) {
  RandomSource random(seed);
  // Taken from the table once: the table object may share a cache line with
  // what the caller's thread writes for every number.
  const uint32_t bound = RegionDrawBound(regions_);
  const std::span<const uint64_t> accept = regions_.ListedBits();
  for (uint64_t filled = 0;; ++filled) {
    for (uint64_t read = read_.load(std::memory_order_acquire); filled >= read + kRingSize;
         read = read_.load(std::memory_order_acquire)) {
      if (stopping_.load()) return;
      read_.wait(read);
    }
    if (stopping_.load()) return;
    Draws* batch = ring_.data() + filled % kRingSize * kBatchSize;
    // The draws in DrawNumber's order.
    for (Draws* draws = batch; draws != batch + kBatchSize; ++draws) {
      draws->region = random.BelowUntilAccepted(bound, accept);
      for (uint32_t& output : draws->outputs) output = random.Next();
    }
    filled_.store(filled + 1, std::memory_order_release);
    filled_.notify_one();
  }
}

void DrawPipeline::TakeBatch() {
  if (batch_ != nullptr) {
    read_.fetch_add(1, std::memory_order_release);
    read_.notify_one();
  }
  const uint64_t wanted = read_.load(std::memory_order_relaxed);
  for (uint64_t filled = filled_.load(std::memory_order_acquire); filled <= wanted;
       filled = filled_.load(std::memory_order_acquire)) {
    filled_.wait(filled);
  }
  batch_ = ring_.data() + wanted % kRingSize * kBatchSize;
  next_ = 0;
}

RandomNumber DrawPipeline::Next() {
  if (next_ == kBatchSize) TakeBatch();
  const Draws& draws = batch_[next_++];
  return FinishDraw(regions_.first_code() + static_cast<int32_t>(draws.region), current_year_,
                    draws.outputs);
}

}  // namespace cnid
