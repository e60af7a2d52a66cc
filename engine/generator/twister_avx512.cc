// The 512-bit kernel: AVX-512F, chosen at run time where the processor has it.
// Only the functions marked for AVX-512F use it, so the file runs on any x86-64
// processor.

// GCC 12's 512-bit intrinsics start their results from a deliberately undefined
// vector, which its own warnings then take for a read of an uninitialised one
// (GCC bug 105593, mended in GCC 13).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <bit>
#include <cstddef>

#include "engine/generator/twister_kernels.h"

#define CNID_TARGET_AVX512 __attribute__((target("avx512f")))
// The vector steps are small and run in tight loops: they must be inlined.
#define CNID_INLINE_AVX512 inline __attribute__((always_inline, target("avx512f")))

namespace cnid::twister {

namespace {

constexpr int kLanes = 16;

// Truth tables of the three-input logic instruction (inputs a, b, c).
constexpr int kSelect = 0xCA;     // a ? b : c, bit by bit
constexpr int kXorMasked = 0x78;  // a ^ (b & c)

/// The first `count` lanes, all of them from 16 on.
CNID_INLINE_AVX512 __mmask16 FirstLanes(int count) {
  return count >= kLanes ? __mmask16{0xFFFF} : static_cast<__mmask16>((1U << count) - 1);
}

CNID_INLINE_AVX512 __m512i Twist512(__m512i current, __m512i next, __m512i far) {
  const __m512i y = _mm512_ternarylogic_epi32(_mm512_set1_epi32(static_cast<int>(kUpperMask)),
                                              current, next, kSelect);
  const __mmask16 odd = _mm512_test_epi32_mask(next, _mm512_set1_epi32(1));
  const __m512i shifted = _mm512_xor_si512(far, _mm512_srli_epi32(y, 1));
  return _mm512_mask_xor_epi32(shifted, odd, shifted,
                               _mm512_set1_epi32(static_cast<int>(kMatrixA)));
}

CNID_INLINE_AVX512 __m512i Temper512(__m512i y) {
  y = _mm512_xor_si512(y, _mm512_srli_epi32(y, 11));
  y = _mm512_ternarylogic_epi32(y, _mm512_slli_epi32(y, 7),
                                _mm512_set1_epi32(static_cast<int>(0x9d2c5680U)), kXorMasked);
  y = _mm512_ternarylogic_epi32(y, _mm512_slli_epi32(y, 15),
                                _mm512_set1_epi32(static_cast<int>(0xefc60000U)), kXorMasked);
  return _mm512_xor_si512(y, _mm512_srli_epi32(y, 18));
}

CNID_INLINE_AVX512 __m512i Load(const uint32_t* words) { return _mm512_loadu_si512(words); }

// Words i to i + 15.
CNID_INLINE_AVX512 void Step512(uint32_t* state, uint32_t* out, int i, int far) {
  const __m512i fresh = Twist512(Load(state + i), Load(state + i + 1), Load(state + far));
  _mm512_storeu_si512(state + i, fresh);
  _mm512_storeu_si512(out + i, Temper512(fresh));
}

// The words from i of those in `lanes`, a span's last, partial vector; the others
// are neither read nor written.
CNID_INLINE_AVX512 void PartialStep512(uint32_t* state, uint32_t* out, int i, int far,
                                       __mmask16 lanes) {
  const __m512i fresh = Twist512(_mm512_maskz_loadu_epi32(lanes, state + i),
                                 _mm512_maskz_loadu_epi32(lanes, state + i + 1),
                                 _mm512_maskz_loadu_epi32(lanes, state + far));
  _mm512_mask_storeu_epi32(state + i, lanes, fresh);
  _mm512_mask_storeu_epi32(out + i, lanes, Temper512(fresh));
}

CNID_TARGET_AVX512 void RegenerateAvx512(uint32_t* state, uint32_t* out) {
  int i = 0;
  for (; i + kLanes <= kFirstSpan; i += kLanes) Step512(state, out, i, i + kM);
  PartialStep512(state, out, i, i + kM, FirstLanes(kFirstSpan - i));
  for (i = kFirstSpan; i + kLanes <= kN - 1; i += kLanes) Step512(state, out, i, i - kFirstSpan);
  PartialStep512(state, out, i, i - kFirstSpan, FirstLanes(kN - 1 - i));
  FinishLastWord(state, out);
}

/// The slice bits in eight registers: 128 words of 32 bits, word w holding the
/// bits of slices 32w to 32w + 31.
struct SliceRegisters {
  __m512i words[8];
};

/// The lanes of `x` whose slice draws an accepted value. The word of a slice is
/// picked from the registers by the top seven bits of the output (a two-register
/// permute takes five, the other two choose among four permutes), its bit by the
/// next five, with a rotate that takes its count modulo 32.
CNID_INLINE_AVX512 __mmask16 InAcceptedSlices(__m512i x, const SliceRegisters& slices) {
  const __m512i word_index = _mm512_srli_epi32(x, 25);
  const __m512i quarter0 = _mm512_permutex2var_epi32(slices.words[0], word_index, slices.words[1]);
  const __m512i quarter1 = _mm512_permutex2var_epi32(slices.words[2], word_index, slices.words[3]);
  const __m512i quarter2 = _mm512_permutex2var_epi32(slices.words[4], word_index, slices.words[5]);
  const __m512i quarter3 = _mm512_permutex2var_epi32(slices.words[6], word_index, slices.words[7]);
  const __mmask16 odd_quarter = _mm512_test_epi32_mask(x, _mm512_set1_epi32(1 << 30));
  const __mmask16 upper_half = _mm512_cmplt_epi32_mask(x, _mm512_setzero_si512());
  const __m512i word =
      _mm512_mask_blend_epi32(upper_half, _mm512_mask_blend_epi32(odd_quarter, quarter0, quarter1),
                              _mm512_mask_blend_epi32(odd_quarter, quarter2, quarter3));
  const __m512i bit = _mm512_rorv_epi32(word, _mm512_srli_epi32(x, kSliceShift));
  return _mm512_test_epi32_mask(bit, _mm512_set1_epi32(1));
}

/// The high halves of the 64-bit products x × bound.
CNID_INLINE_AVX512 __m512i Scale512(__m512i x, __m512i bound) {
  const __m512i even = _mm512_srli_epi64(_mm512_mul_epu32(x, bound), 32);
  const __m512i odd = _mm512_mul_epu32(_mm512_srli_epi64(x, 32), bound);
  return _mm512_mask_blend_epi32(0xAAAA, even, odd);
}

// In two passes: the draws whose slice draws no accepted value (most of them, for
// a bitset whose set bits lie in clusters as the region codes do) are passed over
// with a test in registers, the others gathered, with their places in the block,
// into a short list; only those are multiplied and looked up in the bitset.
CNID_TARGET_AVX512 int MarkHitsAvx512(const uint32_t* block, const Acceptance& test,
                                      uint16_t* hits) {
  static_assert(kN % kLanes == 0 && kSliceBits == 12);
  SliceRegisters slices;
  for (size_t r = 0; r < 8; ++r) slices.words[r] = _mm512_loadu_si512(test.slices + 8 * r);
  // One vector of room past the list, for the full-width stores that append to it.
  alignas(64) uint32_t outputs[kN + kLanes];
  alignas(64) uint32_t places[kN + kLanes];
  int listed = 0;
  __m512i place = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (int i = 0; i < kN; i += kLanes) {
    const __m512i x = _mm512_loadu_si512(block + i);
    const __mmask16 maybe = InAcceptedSlices(x, slices);
    _mm512_storeu_si512(outputs + listed, _mm512_maskz_compress_epi32(maybe, x));
    _mm512_storeu_si512(places + listed, _mm512_maskz_compress_epi32(maybe, place));
    listed += std::popcount(static_cast<unsigned>(maybe));
    place = _mm512_add_epi32(place, _mm512_set1_epi32(kLanes));
  }

  int count = 0;
  const __m512i bound = _mm512_set1_epi64(test.bound);
  for (int c = 0; c < listed; c += kLanes) {
    const __mmask16 lanes = FirstLanes(listed - c);
    const __m512i value = Scale512(_mm512_maskz_loadu_epi32(lanes, outputs + c), bound);
    const __m512i word = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes,
                                                     _mm512_srli_epi32(value, 5), test.accept, 4);
    unsigned accepted =
        _mm512_mask_test_epi32_mask(lanes, _mm512_rorv_epi32(word, value), _mm512_set1_epi32(1));
    for (; accepted != 0; accepted &= accepted - 1) {
      hits[count++] = static_cast<uint16_t>(places[c + std::countr_zero(accepted)]);
    }
  }
  return count;
}

}  // namespace

const Kernel* Avx512() {
  static constexpr Kernel kKernel{RegenerateAvx512, MarkHitsAvx512};
  return __builtin_cpu_supports("avx512f") ? &kKernel : nullptr;
}

}  // namespace cnid::twister
