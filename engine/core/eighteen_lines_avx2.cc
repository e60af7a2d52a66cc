// The 256-bit kernel: AVX2, chosen at run time where the processor has it, two
// lines to a vector, one in each 128-bit lane. Only the functions marked for AVX2
// use it, so the file runs on any x86-64 processor.

#include <immintrin.h>

#include "engine/core/eighteen_lines_kernels.h"

#define CNID_TARGET_AVX2 __attribute__((target("avx2")))

namespace cnid::eighteen_lines {

namespace {

CNID_TARGET_AVX2 void JudgeAvx2(const char* lines, size_t count, const LinesRules& rules,
                                RunVerdicts& verdicts) {
  constexpr size_t kStep = EighteenLines::kLineBytes;
  const __m256i zero = _mm256_set1_epi8('0');
  const __m256i nine = _mm256_set1_epi8(9);
  const __m256i weights =
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstWeights)));
  const __m256i tens_units = _mm256_set1_epi16(0x010A);
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  for (size_t i = 0; i < count; i += 2) {
    const char* line = lines + i * kStep;
    // The last of an odd count fills both lanes; the second is not judged.
    const char* next = i + 1 < count ? line + kStep : line;
    const __m256i bytes = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(next),
                                              reinterpret_cast<const __m128i*>(line));
    const __m256i digits = _mm256_sub_epi8(bytes, zero);
    // A byte below '0' wraps above 9: one unsigned compare tests all sixteen.
    const auto digit_bits = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(digits, nine), nine)));
    // A byte beyond ASCII has its top bit set; a line end is LF or CR.
    const __m256i line_ends =
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, lf), _mm256_cmpeq_epi8(bytes, cr));
    const auto unplain_bits =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(bytes, line_ends)));
    const __m256i products = _mm256_madd_epi16(_mm256_maddubs_epi16(digits, weights), ones);
    __m256i sums = _mm256_add_epi32(products, _mm256_shuffle_epi32(products, 0x4E));
    sums = _mm256_add_epi32(sums, _mm256_shuffle_epi32(sums, 0xB1));
    alignas(32) uint16_t pairs[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(pairs), _mm256_maddubs_epi16(digits, tens_units));
    const auto first_sum = static_cast<uint32_t>(_mm256_cvtsi256_si32(sums));
    const auto second_sum = static_cast<uint32_t>(_mm256_extract_epi32(sums, 4));
    JudgeLine(i, line, digit_bits & 0xFFFFU, (unplain_bits & 0xFFFFU) == 0, pairs, first_sum, rules,
              verdicts);
    if (next != line) {
      JudgeLine(i + 1, next, digit_bits >> 16, (unplain_bits >> 16) == 0, pairs + 8, second_sum,
                rules, verdicts);
    }
  }
}

}  // namespace

Kernel Avx2() { return __builtin_cpu_supports("avx2") ? JudgeAvx2 : nullptr; }

}  // namespace cnid::eighteen_lines
