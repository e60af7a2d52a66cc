#include "engine/generator/random_source.h"

#include <cassert>

#include "engine/generator/twister_kernels.h"

namespace cnid {

namespace {

const twister::Kernel* KernelOf(TwisterKernel kernel) {
  switch (kernel) {
    case TwisterKernel::kPortable:
      return twister::Portable();
    case TwisterKernel::kSse2:
      return twister::Sse2();
    case TwisterKernel::kAvx2:
      return twister::Avx2();
    case TwisterKernel::kAvx512:
      return twister::Avx512();
  }
  return nullptr;
}

/// Whether any bit from `first` to `last` of `bits` is set.
bool AnySet(const uint64_t* bits, uint32_t first, uint32_t last) {
  uint32_t word = first / 64;
  uint64_t pending = bits[word] & (~uint64_t{0} << (first % 64));
  for (; word < last / 64; pending = bits[++word]) {
    if (pending != 0) return true;
  }
  return (pending & (~uint64_t{0} >> (63 - last % 64))) != 0;
}

/// Sets the bit of each slice of the outputs that draws, below `n`, a value that
/// `accept` holds: the outputs of slice s draw the values from that of its first
/// output to that of its last.
void MarkSlices(uint32_t n, const uint64_t* accept, uint64_t* slices) {
  for (int w = 0; w < twister::kSliceWords; ++w) slices[w] = 0;
  for (uint32_t slice = 0; slice < twister::kSliceCount; ++slice) {
    const uint32_t first = slice << twister::kSliceShift;
    const uint32_t last = first | ((uint32_t{1} << twister::kSliceShift) - 1);
    if (AnySet(accept, RandomSource::Scale(first, n), RandomSource::Scale(last, n))) {
      slices[slice / 64] |= uint64_t{1} << (slice % 64);
    }
  }
}

}  // namespace

bool RandomSource::Supports(TwisterKernel kernel) { return KernelOf(kernel) != nullptr; }

TwisterKernel RandomSource::BestKernel() {
  if (Supports(TwisterKernel::kAvx512)) return TwisterKernel::kAvx512;
  if (Supports(TwisterKernel::kAvx2)) return TwisterKernel::kAvx2;
  if (Supports(TwisterKernel::kSse2)) return TwisterKernel::kSse2;
  return TwisterKernel::kPortable;
}

RandomSource::RandomSource() : RandomSource(BestKernel(), kSeed) {}

RandomSource::RandomSource(TwisterKernel kernel) : RandomSource(kernel, kSeed) {}

RandomSource::RandomSource(uint32_t seed) : RandomSource(BestKernel(), seed) {}

RandomSource::RandomSource(TwisterKernel kernel, uint32_t seed)
    : kernel_(Supports(kernel) ? kernel : TwisterKernel::kPortable),
      ops_(KernelOf(kernel_)),
      seed_(seed) {}

void RandomSource::Refill() {
  // The seed is applied on the first draw of the run, as the reference does.
  if (!seeded_) {
    twister::Seed(state_, seed_);
    seeded_ = true;
  }
  ops_->regenerate(state_, block_);
  position_ = 0;
  hits_accept_ = nullptr;
}

void RandomSource::MarkHits(uint32_t n, const uint64_t* accept) {
  static_assert(kSliceWords == twister::kSliceWords);
  if (slices_accept_ != accept || slices_bound_ != n) {
    MarkSlices(n, accept, slices_);
    slices_bound_ = n;
    slices_accept_ = accept;
  }
  hit_count_ = ops_->mark_hits(block_, {n, accept, slices_}, hits_);
  next_hit_ = 0;
  hits_bound_ = n;
  hits_accept_ = accept;
}

uint32_t RandomSource::BelowUntilAccepted(uint32_t n, std::span<const uint64_t> accept) {
  assert(n >= 1 && accept.size() * 64 >= n);
  for (;;) {
    if (position_ == kBlockSize) Refill();
    if (hits_accept_ != accept.data() || hits_bound_ != n) MarkHits(n, accept.data());
    // The first accepted draw at or after the current position, if any. The
    // draws between two calls are seldom among the accepted: this seldom loops.
    while (next_hit_ < hit_count_ && hits_[next_hit_] < position_) ++next_hit_;
    if (next_hit_ < hit_count_) {
      const int index = hits_[next_hit_++];
      position_ = index + 1;
      return Scale(block_[index], n);
    }
    position_ = kBlockSize;
  }
}

}  // namespace cnid
