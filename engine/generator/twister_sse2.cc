// The 128-bit kernel: SSE2, part of every x86-64 processor.

#include <immintrin.h>

#include "engine/generator/twister_kernels.h"

// The vector steps are small and run in tight loops: they must be inlined.
#define CNID_INLINE_SSE2 inline __attribute__((always_inline))

namespace cnid::twister {

namespace {

// Four words of the recurrence, lane by lane as Twist does. The low bit of y comes from `next`, so
// kMatrixA is XORed in through a lane mask instead of a branch.
CNID_INLINE_SSE2 __m128i Twist128(__m128i current, __m128i next, __m128i far) {
  const __m128i y =
      _mm_or_si128(_mm_and_si128(current, _mm_set1_epi32(static_cast<int>(kUpperMask))),
                   _mm_and_si128(next, _mm_set1_epi32(kLowerMask)));
  // All ones where the low bit of y (that of `next`) is set.
  const __m128i odd = _mm_srai_epi32(_mm_slli_epi32(next, 31), 31);
  const __m128i mag = _mm_and_si128(odd, _mm_set1_epi32(static_cast<int>(kMatrixA)));
  return _mm_xor_si128(_mm_xor_si128(far, _mm_srli_epi32(y, 1)), mag);
}

CNID_INLINE_SSE2 __m128i Temper128(__m128i y) {
  y = _mm_xor_si128(y, _mm_srli_epi32(y, 11));
  y = _mm_xor_si128(
      y, _mm_and_si128(_mm_slli_epi32(y, 7), _mm_set1_epi32(static_cast<int>(0x9d2c5680U))));
  y = _mm_xor_si128(
      y, _mm_and_si128(_mm_slli_epi32(y, 15), _mm_set1_epi32(static_cast<int>(0xefc60000U))));
  return _mm_xor_si128(y, _mm_srli_epi32(y, 18));
}

// Renews words i to i + 3 and writes their tempered form to out. The reads at i + 1 and far are
// offset from i, so every load and store is unaligned.
CNID_INLINE_SSE2 void Step128(uint32_t* state, uint32_t* out, int i, int far) {
  auto* at = reinterpret_cast<__m128i*>(state + i);
  const __m128i fresh = Twist128(_mm_loadu_si128(at),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + i + 1)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + far)));
  _mm_storeu_si128(at, fresh);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Temper128(fresh));
}

// The first span is 227 words: vectors cover 0 to 223 and single steps cover 224 to 226. From 227,
// vectors reach word 622 exactly, and word 623 is finished alone.
void RegenerateSse2(uint32_t* state, uint32_t* out) {
  int i = 0;
  for (; i + 4 <= kFirstSpan; i += 4) Step128(state, out, i, i + kM);
  for (; i < kFirstSpan; ++i) StepPortable(state, out, i, i + kM);
  for (; i + 4 <= kN - 1; i += 4) Step128(state, out, i, i - kFirstSpan);
  for (; i < kN - 1; ++i) StepPortable(state, out, i, i - kFirstSpan);
  FinishLastWord(state, out);
}

}  // namespace

// No processor check is needed, since every x86-64 processor has SSE2.
const Kernel* Sse2() {
  static constexpr Kernel kKernel{RegenerateSse2, MarkHitsPortable};
  return &kKernel;
}

}  // namespace cnid::twister
