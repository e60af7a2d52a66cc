#ifndef CNID_GENERATOR_TWISTER_KERNELS_H_
#define CNID_GENERATOR_TWISTER_KERNELS_H_

// The kernels of RandomSource, one file per instruction set: twister_portable.cc
// (plain C++), twister_sse2.cc, twister_avx2.cc and twister_avx512.cc (x86-64), or
// twister_no_x86.cc on other processors (the build picks the files). Internal to
// the generator.

#include <cstdint>

#include "engine/generator/random_source.h"

namespace cnid::twister {

// MT19937's constants, as in its published reference.
constexpr int kN = RandomSource::kBlockSize;
constexpr int kM = 397;
constexpr uint32_t kMatrixA = 0x9908b0dfU;
constexpr uint32_t kUpperMask = 0x80000000U;
constexpr uint32_t kLowerMask = 0x7fffffffU;
constexpr uint32_t kInitMultiplier = 1812433253U;

// Regenerating word i reads word i + 397 (mod 624). For i below 227 that word is
// still the old one; from 227 on it is one that this pass already renewed, which
// lies 227 words back. Word 623 also reads the renewed word 0. Vector kernels thus
// run the two spans in order and finish word 623 alone; no vector reads a word
// that the same vector writes.
constexpr int kFirstSpan = kN - kM;  // 227

inline void Seed(uint32_t* state, uint32_t seed) {
  state[0] = seed;
  for (int i = 1; i < kN; ++i) {
    const uint32_t prev = state[i - 1];
    state[i] = kInitMultiplier * (prev ^ (prev >> 30)) + static_cast<uint32_t>(i);
  }
}

inline uint32_t Temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680U;
  y ^= (y << 15) & 0xefc60000U;
  y ^= y >> 18;
  return y;
}

// One word of the recurrence: word i from words i, i + 1 and `far`.
inline uint32_t Twist(uint32_t current, uint32_t next, uint32_t far) {
  const uint32_t y = (current & kUpperMask) | (next & kLowerMask);
  return far ^ (y >> 1) ^ ((0U - (y & 1U)) & kMatrixA);
}

inline void StepPortable(uint32_t* state, uint32_t* out, int i, int far) {
  state[i] = Twist(state[i], state[i + 1], state[far]);
  out[i] = Temper(state[i]);
}

inline void FinishLastWord(uint32_t* state, uint32_t* out) {
  state[kN - 1] = Twist(state[kN - 1], state[0], state[kM - 1]);
  out[kN - 1] = Temper(state[kN - 1]);
}

// The outputs cut by their top kSliceBits bits into slices of equal width: all
// the outputs of a slice draw values of one short run below the bound.
constexpr int kSliceBits = 12;
constexpr int kSliceCount = 1 << kSliceBits;
constexpr int kSliceShift = 32 - kSliceBits;
constexpr int kSliceWords = kSliceCount / 64;

/// What the draws of a block are tested against: a draw below `bound` is
/// accepted when the bit of its value is set in `accept`. `slices` (kSliceCount
/// bits, bit s of word s / 64) is set for each slice of the outputs that draws
/// at least one accepted value: a kernel may pass over the draws of the other
/// slices without a multiply or a look-up in `accept`, which seldom fits the
/// first-level cache.
struct Acceptance {
  uint32_t bound;
  const uint64_t* accept;
  const uint64_t* slices;
};

/// One instruction set's way of regenerating the state into a tempered block and
/// of listing which draws of a block a bitset accepts (RandomSource::MarkHits):
/// their places in the block, in ascending order, into `hits` (room for kN), and
/// how many there are.
struct Kernel {
  void (*regenerate)(uint32_t* state, uint32_t* out);
  int (*mark_hits)(const uint32_t* block, const Acceptance& test, uint16_t* hits);
};

/// Plain C++: every processor.
const Kernel* Portable();
/// 128-bit vectors: every x86-64 processor; null elsewhere.
const Kernel* Sse2();
/// 256-bit vectors and gathers: null where this processor or build lacks AVX2.
const Kernel* Avx2();
/// 512-bit vectors, mask registers and compression: null where this processor or
/// build lacks AVX-512F.
const Kernel* Avx512();

/// The portable marking, which the SSE2 kernel shares.
int MarkHitsPortable(const uint32_t* block, const Acceptance& test, uint16_t* hits);

}  // namespace cnid::twister

#endif  // CNID_GENERATOR_TWISTER_KERNELS_H_
