/*
 * Holds the portable twister kernel. Regeneration and hit marking are packed into one Kernel table
 * that Portable() returns. Bit w*64+b of the hits array is set when output w*64+b, scaled into [0,
 * test.bound), has its bit set in test.accept.
 */
#include <algorithm>

#include "services/generator/twister_kernels.h"

namespace cnid::twister {

namespace {

void RegeneratePortable(uint32_t* state, uint32_t* out) {
  for (int i = 0; i < kFirstSpan; ++i) StepPortable(state, out, i, i + kM);
  for (int i = kFirstSpan; i < kN - 1; ++i) StepPortable(state, out, i, i - kFirstSpan);
  FinishLastWord(state, out);
}

bool Accepted(uint32_t value, const uint64_t* accept) {
  return (accept[value >> 6] >> (value & 63U)) & 1U;
}

}  // namespace

void MarkHitsPortable(const uint32_t* block, const Acceptance& test, uint64_t* hits) {
  for (int w = 0; w * 64 < kN; ++w) {
    const int count = std::min(64, kN - w * 64);
    uint64_t word = 0;
    for (int b = 0; b < count; ++b) {
      word |= static_cast<uint64_t>(Accepted(RandomSource::Scale(block[w * 64 + b], test.bound), test.accept))
              << b;
    }
    hits[w] = word;
  }
}

const Kernel* Portable() {
  // The table is a function-local static, so every call returns the same pointer.
  static constexpr Kernel kKernel{RegeneratePortable, MarkHitsPortable};
  return &kKernel;
}

}  // namespace cnid::twister
