/*
 * Regenerates the MT19937 state and lists accepted draws in plain scalar code that any processor
 * can run. Portable returns this kernel with no processor check, and the SSE2 kernel reuses its
 * marking loop.
 */
#include "engine/generator/twister_kernels.h"

namespace cnid::twister {

namespace {

void RegeneratePortable(uint32_t* state, uint32_t* out) {
  for (int i = 0; i < kFirstSpan; ++i) StepPortable(state, out, i, i + kM);
  for (int i = kFirstSpan; i < kN - 1; ++i) StepPortable(state, out, i, i - kFirstSpan);
  FinishLastWord(state, out);
}

// Reads bit value mod 64 of word value / 64. For example, value 130 reads bit 2 of word 2.
bool Accepted(uint32_t value, const uint64_t* accept) {
  return (accept[value >> 6] >> (value & 63U)) & 1U;
}

}  // namespace

int MarkHitsPortable(const uint32_t* block, const Acceptance& test, uint16_t* hits) {
  int count = 0;
  for (int i = 0; i < kN; ++i) {
    // Written for every draw, kept for an accepted one: no branch on chance.
    hits[count] = static_cast<uint16_t>(i);
    count += Accepted(RandomSource::Scale(block[i], test.bound), test.accept) ? 1 : 0;
  }
  return count;
}

const Kernel* Portable() {
  static constexpr Kernel kKernel{RegeneratePortable, MarkHitsPortable};
  return &kKernel;
}

}  // namespace cnid::twister
