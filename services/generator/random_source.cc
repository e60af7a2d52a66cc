/*
 * Implements the MT19937 generator, which renews its 624-word state a whole block at a time and
 * keeps the tempered outputs in block_. The block is renewed by a portable, SSE2 or AVX2 kernel,
 * each applying the same recurrence. The kernel is chosen at construction, and only from those the
 * processor supports. Seeding is deferred to the first Refill. BelowUntilAccepted scales each
 * output into [0, n) and returns only values whose bit is set in a caller's bitset. It marks the
 * accepted draws of the whole block once, caches that result by bound and bitset pointer, and
 * Refill drops the cache.
 */
#include "services/generator/random_source.h"

#include <algorithm>
#include <bit>
#include <cassert>

#if defined(__x86_64__)
#include <immintrin.h>
// This macro enables the vector kernels, so other targets build only the portable path.
#define CNID_TWISTER_X86 1
// The target attribute allows AVX2 instructions in these functions alone. They may run only after
// Supports has confirmed the processor has AVX2.
#define CNID_TARGET_AVX2 __attribute__((target("avx2")))
// The vector steps are small and run in tight loops: they must be inlined.
#define CNID_INLINE_AVX2 inline __attribute__((always_inline, target("avx2")))
#define CNID_INLINE_SSE2 inline __attribute__((always_inline))
#endif

namespace cnid {

namespace {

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

// Each word is derived from the one before it, so the words must be filled in order.
void Seed(uint32_t* state, uint32_t seed) {
  state[0] = seed;
  for (int i = 1; i < kN; ++i) {
    const uint32_t prev = state[i - 1];
    state[i] = kInitMultiplier * (prev ^ (prev >> 30)) + static_cast<uint32_t>(i);
  }
}

// Temper works on a copy: the state keeps the untempered word and only the output is scrambled.
uint32_t Temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680U;
  y ^= (y << 15) & 0xefc60000U;
  y ^= y >> 18;
  return y;
}

// One word of the recurrence: word i from words i, i + 1 and `far`.
uint32_t Twist(uint32_t current, uint32_t next, uint32_t far) {
  // y takes the top bit of the current word and the low 31 bits of the next.
  const uint32_t y = (current & kUpperMask) | (next & kLowerMask);
  // 0U - (y & 1) is all ones for an odd y and zero otherwise, which adds kMatrixA without a
  // branch.
  return far ^ (y >> 1) ^ ((0U - (y & 1U)) & kMatrixA);
}

// out[i] receives the output of state word i, so block position k always holds output k.
void StepPortable(uint32_t* state, uint32_t* out, int i, int far) {
  state[i] = Twist(state[i], state[i + 1], state[far]);
  out[i] = Temper(state[i]);
}

// Word 623 reads the renewed word 0 and word 396, which is also already renewed.
void FinishLastWord(uint32_t* state, uint32_t* out) {
  state[kN - 1] = Twist(state[kN - 1], state[0], state[kM - 1]);
  out[kN - 1] = Temper(state[kN - 1]);
}

void RegeneratePortable(uint32_t* state, uint32_t* out) {
  for (int i = 0; i < kFirstSpan; ++i) StepPortable(state, out, i, i + kM);
  for (int i = kFirstSpan; i < kN - 1; ++i) StepPortable(state, out, i, i - kFirstSpan);
  FinishLastWord(state, out);
}

// value >> 6 picks the 64-bit word and value & 63 picks the bit in it; value 130, for example,
// gives word 2, bit 2.
bool Accepted(uint32_t value, const uint64_t* accept) {
  return (accept[value >> 6] >> (value & 63U)) & 1U;
}

// Bit b of hits[w] is set when output w*64+b is accepted. 624 outputs fill ten words, the last
// holding 48 bits.
void MarkHitsPortable(const uint32_t* block, uint32_t n, const uint64_t* accept, uint64_t* hits) {
  for (int w = 0; w * 64 < kN; ++w) {
    const int count = std::min(64, kN - w * 64);
    uint64_t word = 0;
    for (int b = 0; b < count; ++b) {
      word |= static_cast<uint64_t>(Accepted(RandomSource::Scale(block[w * 64 + b], n), accept))
              << b;
    }
    hits[w] = word;
  }
}

#if CNID_TWISTER_X86

// ---- 128-bit kernel (SSE2, part of every x86-64 processor) ----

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

// The loads are unaligned because state + i + 1 and state + far are never 16-byte aligned
// together. All three loads precede the store. This is correct because word i + 4, read as the
// next word of the top lane, is not yet renewed.
CNID_INLINE_SSE2 void Step128(uint32_t* state, uint32_t* out, int i, int far) {
  auto* at = reinterpret_cast<__m128i*>(state + i);
  const __m128i fresh = Twist128(_mm_loadu_si128(at),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + i + 1)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + far)));
  _mm_storeu_si128(at, fresh);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Temper128(fresh));
}

// The first span is 227 = 56 × 4 + 3, so words 224 to 226 go one by one. The second span, words
// 227 to 622, is 99 vectors with no tail.
void RegenerateSse2(uint32_t* state, uint32_t* out) {
  int i = 0;
  for (; i + 4 <= kFirstSpan; i += 4) Step128(state, out, i, i + kM);
  for (; i < kFirstSpan; ++i) StepPortable(state, out, i, i + kM);
  for (; i + 4 <= kN - 1; i += 4) Step128(state, out, i, i - kFirstSpan);
  for (; i < kN - 1; ++i) StepPortable(state, out, i, i - kFirstSpan);
  FinishLastWord(state, out);
}

// ---- 256-bit kernel (AVX2), chosen at run time ----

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

// With eight lanes, words 224 to 226 and 619 to 622 fall outside whole vectors and go one by one.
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
CNID_TARGET_AVX2 void MarkHitsAvx2(const uint32_t* block, uint32_t n, const uint64_t* accept,
                                   uint64_t* hits) {
  static_assert(kN % 8 == 0);
  // Each 64-bit lane holds n in its low half, the only half that _mm256_mul_epu32 reads.
  const __m256i bound = _mm256_set1_epi64x(n);
  const __m256i low_five = _mm256_set1_epi32(31);
  const auto* words = reinterpret_cast<const int*>(accept);
  // The hits words are cleared first because the loop below only ORs bits into them.
  for (int w = 0; w < kN / 64 + 1; ++w) hits[w] = 0;
  for (int i = 0; i < kN; i += 8) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + i));
    // This is the product for the even lanes; shifting right by 32 moves its high half into the
    // even 32-bit slot.
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, bound), 32);
    // The odd lanes are shifted down to be multiplied, and each product's high half then already
    // sits in the odd slot.
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), bound);
    // Mask 0xAA takes the odd slots from `odd`, so lane k holds the scaled value of output i + k.
    const __m256i value = _mm256_blend_epi32(even, odd, 0xAA);
    // The bitset is read as 32-bit words: value >> 5 picks the word and scale 4 turns that into a
    // byte offset. On little-endian x86, 32-bit word j holds bits 32j to 32j+31.
    const __m256i word = _mm256_i32gather_epi32(words, _mm256_srli_epi32(value, 5), 4);
    // Shifting left by 31 - (value & 31) moves the drawn bit to bit 31, the sign bit that movemask
    // collects.
    const __m256i lift = _mm256_sub_epi32(low_five, _mm256_and_si256(value, low_five));
    const int mask = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_sllv_epi32(word, lift)));
    // i % 64 is a multiple of 8, so the eight bits never straddle two hits words.
    hits[i / 64] |= static_cast<uint64_t>(static_cast<uint32_t>(mask)) << (i % 64);
  }
}

#endif  // CNID_TWISTER_X86

}  // namespace

bool RandomSource::Supports(TwisterKernel kernel) {
  switch (kernel) {
#if CNID_TWISTER_X86
    case TwisterKernel::kPortable:
    case TwisterKernel::kSse2:
      return true;
    case TwisterKernel::kAvx2:
      return __builtin_cpu_supports("avx2");
#else
    case TwisterKernel::kPortable:
      return true;
    case TwisterKernel::kSse2:
    case TwisterKernel::kAvx2:
      return false;
#endif
  }
  // This return is reached only for a value outside the listed kernels.
  return false;
}

TwisterKernel RandomSource::BestKernel() {
  if (Supports(TwisterKernel::kAvx2)) return TwisterKernel::kAvx2;
  if (Supports(TwisterKernel::kSse2)) return TwisterKernel::kSse2;
  return TwisterKernel::kPortable;
}

RandomSource::RandomSource() : RandomSource(BestKernel()) {}

// A kernel the processor lacks falls back to the portable one, so a vector kernel never runs
// without its instructions.
RandomSource::RandomSource(TwisterKernel kernel)
    : kernel_(Supports(kernel) ? kernel : TwisterKernel::kPortable) {}

void RandomSource::Refill() {
  // The seed is applied on the first draw of the run, as the reference does.
  if (!seeded_) {
    Seed(state_, kSeed);
    seeded_ = true;
  }
  switch (kernel_) {
#if CNID_TWISTER_X86
    case TwisterKernel::kAvx2:
      RegenerateAvx2(state_, block_);
      break;
    case TwisterKernel::kSse2:
      RegenerateSse2(state_, block_);
      break;
#endif
    default:
      RegeneratePortable(state_, block_);
      break;
  }
  // Clearing hits_accept_ makes the next BelowUntilAccepted mark the new block, since the old hits
  // describe the previous outputs.
  position_ = 0;
  hits_accept_ = nullptr;
}

void RandomSource::MarkHits(uint32_t n, const uint64_t* accept) {
#if CNID_TWISTER_X86
  if (kernel_ == TwisterKernel::kAvx2) {
    MarkHitsAvx2(block_, n, accept, hits_);
  } else {
    MarkHitsPortable(block_, n, accept, hits_);
  }
#else
  MarkHitsPortable(block_, n, accept, hits_);
#endif
  // The bound and the bitset pointer are the cache key that BelowUntilAccepted compares.
  hits_bound_ = n;
  hits_accept_ = accept;
}

// Rejected draws are consumed as they are skipped, so the sequence returned depends on the bitset
// as well as the seed.
uint32_t RandomSource::BelowUntilAccepted(uint32_t n, std::span<const uint64_t> accept) {
  assert(n >= 1 && accept.size() * 64 >= n);
  for (;;) {
    if (position_ == kBlockSize) Refill();
    if (hits_accept_ != accept.data() || hits_bound_ != n) MarkHits(n, accept.data());
    // The first accepted draw at or after the current position, if any.
    int word = position_ / 64;
    // Bits below the position are masked off; at position 70, for example, the search starts at
    // word 1, bit 6.
    uint64_t pending = hits_[word] & (~uint64_t{0} << (position_ % 64));
    while (pending == 0 && ++word < kHitWords) pending = hits_[word];
    if (pending != 0) {
      // The lowest pending bit is the next accepted draw in block order.
      const int index = word * 64 + std::countr_zero(pending);
      position_ = index + 1;
      return Scale(block_[index], n);
    }
    // No accepted draw is left in this block, so the position is moved to the end and the loop
    // refills.
    position_ = kBlockSize;
  }
}

}  // namespace cnid
