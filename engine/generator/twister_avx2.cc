// The 256-bit kernel: AVX2, chosen at run time where the processor has it. Only
// the functions marked for AVX2 use it, so the file runs on any x86-64 processor.

#include <immintrin.h>

#include <bit>

#include "engine/generator/twister_kernels.h"

#define CNID_TARGET_AVX2 __attribute__((target("avx2")))
// The vector steps are small and run in tight loops: they must be inlined.
#define CNID_INLINE_AVX2 inline __attribute__((always_inline, target("avx2")))

namespace cnid::twister {

namespace {

CNID_INLINE_AVX2 __m256i Twist256(__m256i current, __m256i next, __m256i far) {
  const __m256i y =
      _mm256_or_si256(_mm256_and_si256(current, _mm256_set1_epi32(static_cast<int>(kUpperMask))),
                      _mm256_and_si256(next, _mm256_set1_epi32(kLowerMask)));
  const __m256i odd = _mm256_srai_epi32(_mm256_slli_epi32(next, 31), 31);
  const __m256i mag = _mm256_and_si256(odd, _mm256_set1_epi32(static_cast<int>(kMatrixA)));
  return _mm256_xor_si256(_mm256_xor_si256(far, _mm256_srli_epi32(y, 1)), mag);
}

CNID_INLINE_AVX2 __m256i Temper256(__m256i y) {
  y = _mm256_xor_si256(y, _mm256_srli_epi32(y, 11));
  y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 7),
                                           _mm256_set1_epi32(static_cast<int>(0x9d2c5680U))));
  y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 15),
                                           _mm256_set1_epi32(static_cast<int>(0xefc60000U))));
  return _mm256_xor_si256(y, _mm256_srli_epi32(y, 18));
}

CNID_INLINE_AVX2 void Step256(uint32_t* state, uint32_t* out, int i, int far) {
  auto* at = reinterpret_cast<__m256i*>(state + i);
  const __m256i fresh = Twist256(
      _mm256_loadu_si256(at), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(state + i + 1)),
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(state + far)));
  _mm256_storeu_si256(at, fresh);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Temper256(fresh));
}

CNID_TARGET_AVX2 void RegenerateAvx2(uint32_t* state, uint32_t* out) {
  int i = 0;
  for (; i + 8 <= kFirstSpan; i += 8) Step256(state, out, i, i + kM);
  for (; i < kFirstSpan; ++i) StepPortable(state, out, i, i + kM);
  for (; i + 8 <= kN - 1; i += 8) Step256(state, out, i, i - kFirstSpan);
  for (; i < kN - 1; ++i) StepPortable(state, out, i, i - kFirstSpan);
  FinishLastWord(state, out);
}

// Eight draws at once: the high halves of the 64-bit products output × n, their
// words of the bitset gathered, and the drawn bit moved to the sign for movemask.
CNID_TARGET_AVX2 int MarkHitsAvx2(const uint32_t* block, const Acceptance& test, uint16_t* hits) {
  static_assert(kN % 8 == 0);
  const __m256i bound = _mm256_set1_epi64x(test.bound);
  const __m256i low_five = _mm256_set1_epi32(31);
  const auto* words = reinterpret_cast<const int*>(test.accept);
  int count = 0;
  for (int i = 0; i < kN; i += 8) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + i));
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, bound), 32);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), bound);
    const __m256i value = _mm256_blend_epi32(even, odd, 0xAA);
    const __m256i word = _mm256_i32gather_epi32(words, _mm256_srli_epi32(value, 5), 4);
    const __m256i lift = _mm256_sub_epi32(low_five, _mm256_and_si256(value, low_five));
    auto accepted = static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_sllv_epi32(word, lift))));
    for (; accepted != 0; accepted &= accepted - 1) {
      hits[count++] = static_cast<uint16_t>(i + std::countr_zero(accepted));
    }
  }
  return count;
}

}  // namespace

const Kernel* Avx2() {
  static constexpr Kernel kKernel{RegenerateAvx2, MarkHitsAvx2};
  return __builtin_cpu_supports("avx2") ? &kKernel : nullptr;
}

}  // namespace cnid::twister
