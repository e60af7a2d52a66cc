// The 128-bit kernel: SSSE3, chosen at run time where the processor has it. Only
// the functions marked for SSSE3 use it, so the file runs on any x86-64 processor.

#include <immintrin.h>

#include "engine/core/eighteen_lines_kernels.h"

#define CNID_TARGET_SSSE3 __attribute__((target("ssse3")))

namespace cnid::eighteen_lines {

namespace {

CNID_TARGET_SSSE3 void JudgeSsse3(const char* lines, size_t count, const LinesRules& rules,
                                  RunVerdicts& verdicts) {
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i weights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstWeights));
  const __m128i tens_units = _mm_set1_epi16(0x010A);
  const __m128i ones = _mm_set1_epi16(1);
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (size_t i = 0; i < count; ++i) {
    const char* line = lines + i * EighteenLines::kLineBytes;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
    const __m128i digits = _mm_sub_epi8(bytes, zero);
    // A byte below '0' wraps above 9: one unsigned compare tests all sixteen.
    const auto digit_bits =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(digits, nine), nine)));
    // A byte beyond ASCII has its top bit set; a line end is LF or CR.
    const __m128i line_ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr));
    const bool plain16 = _mm_movemask_epi8(_mm_or_si128(bytes, line_ends)) == 0;
    const __m128i products = _mm_madd_epi16(_mm_maddubs_epi16(digits, weights), ones);
    __m128i sums = _mm_add_epi32(products, _mm_shuffle_epi32(products, 0x4E));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, 0xB1));
    alignas(16) uint16_t pairs[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(pairs), _mm_maddubs_epi16(digits, tens_units));
    const auto sum16 = static_cast<uint32_t>(_mm_cvtsi128_si32(sums));
    JudgeLine(i, line, digit_bits, plain16, pairs, sum16, rules, verdicts);
  }
}

}  // namespace

Kernel Ssse3() { return __builtin_cpu_supports("ssse3") ? JudgeSsse3 : nullptr; }

}  // namespace cnid::eighteen_lines
