#include "engine/generator/random_source.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/regions/region_table.h"
#include "engine/generator/random_number.h"
#include "gtest/gtest.h"

namespace cnid {
namespace {

// The reference rule for one draw, written out here rather than taken from the
// code under test.
uint32_t ReferenceBelow(std::mt19937& reference, uint32_t n) {
  return static_cast<uint32_t>((static_cast<uint64_t>(reference()) * n) >> 32);
}

std::vector<TwisterKernel> SupportedKernels() {
  std::vector<TwisterKernel> kernels;
  for (auto kernel : {TwisterKernel::kPortable, TwisterKernel::kSse2, TwisterKernel::kAvx2,
                      TwisterKernel::kAvx512}) {
    if (RandomSource::Supports(kernel)) kernels.push_back(kernel);
  }
  return kernels;
}

std::string KernelName(const testing::TestParamInfo<TwisterKernel>& info) {
  switch (info.param) {
    case TwisterKernel::kPortable:
      return "Portable";
    case TwisterKernel::kSse2:
      return "Sse2";
    case TwisterKernel::kAvx2:
      return "Avx2";
    case TwisterKernel::kAvx512:
      return "Avx512";
  }
  return "Unknown";
}

class RandomSourceKernel : public testing::TestWithParam<TwisterKernel> {};

TEST_P(RandomSourceKernel, OutputsAreThoseOfMt19937SeededWithZero) {
  RandomSource source(GetParam());
  ASSERT_EQ(source.kernel(), GetParam());
  std::mt19937 reference(0);
  // Thousands of blocks: every block boundary and regeneration of the state.
  for (int i = 0; i < 3'000'000; ++i) {
    const uint32_t expected = reference();
    const uint32_t actual = source.Next();
    if (actual != expected) FAIL() << "output " << i << ": " << actual << " != " << expected;
  }
}

TEST_P(RandomSourceKernel, FirstOutputOfSeedZero) {
  // The published first output of MT19937 for seed 0; a generator left at a
  // library's default seed (5489) gives 3499211612 instead.
  RandomSource source(GetParam());
  EXPECT_EQ(source.Next(), 2357136044U);
}

TEST_P(RandomSourceKernel, BelowTakesTheUpperHalfOfTheProduct) {
  RandomSource source(GetParam());
  std::mt19937 reference(0);
  const uint32_t bounds[] = {1, 2, 12, 28, 29, 30, 31, 100, 999, 550000, 0x80000000U, 0xFFFFFFFFU};
  for (int round = 0; round < 2000; ++round) {
    for (uint32_t n : bounds) {
      const uint32_t value = source.Below(n);
      ASSERT_EQ(value, ReferenceBelow(reference, n)) << "bound " << n << " round " << round;
      ASSERT_LT(value, n);
    }
  }
}

TEST(RandomSource, OtherSeedsGiveTheOutputsOfMt19937SeededAlike) {
  for (const uint32_t seed : {1U, 5489U, 20261213U, 0xFFFFFFFFU}) {
    RandomSource source(seed);
    std::mt19937 reference(seed);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(source.Next(), reference()) << "seed " << seed;
  }
}

// The exact rule written out: an output is kept when the low half of its product
// with n is at least 2^32 mod n, the count of low halves that would favour some
// values; its value is the high half.
uint32_t ReferenceUniformBelow(std::mt19937& reference, uint32_t n) {
  const uint64_t favoured = (uint64_t{1} << 32) % n;
  for (;;) {
    const uint64_t product = uint64_t{reference()} * n;
    if ((product & 0xFFFFFFFFU) >= favoured) return static_cast<uint32_t>(product >> 32);
  }
}

TEST(RandomSource, UniformBelowDrawsAgainOnlyForTheFavouredOutputs) {
  // 0x80000001 discards almost half of all outputs; powers of two discard none.
  const uint32_t bounds[] = {1, 2, 3, 499, 500, 999, 36524, 1U << 20, 0x80000001U, 0xFFFFFFFFU};
  RandomSource source(7U);
  std::mt19937 reference(7);
  for (int round = 0; round < 2000; ++round) {
    for (const uint32_t n : bounds) {
      const uint32_t value = source.UniformBelow(n);
      ASSERT_EQ(value, ReferenceUniformBelow(reference, n)) << "bound " << n;
      ASSERT_LT(value, n);
    }
  }
}

// A bitset of `n` bits where each bit is set with probability `density`.
std::vector<uint64_t> RandomBitset(uint32_t n, double density, uint32_t seed) {
  std::vector<uint64_t> bits((n + 63) / 64, 0);
  std::mt19937_64 fill(seed);
  std::bernoulli_distribution set(density);
  for (uint32_t v = 0; v < n; ++v) {
    if (set(fill)) bits[v / 64] |= uint64_t{1} << (v % 64);
  }
  return bits;
}

bool Has(const std::vector<uint64_t>& bits, uint32_t v) { return (bits[v / 64] >> (v % 64)) & 1; }

uint32_t ReferenceUntilAccepted(std::mt19937& reference, uint32_t n,
                                const std::vector<uint64_t>& bits) {
  for (;;) {
    const uint32_t value = ReferenceBelow(reference, n);
    if (Has(bits, value)) return value;
  }
}

TEST_P(RandomSourceKernel, BatchedAcceptanceDrawsLikeSingleDraws) {
  struct Case {
    uint32_t n;
    double density;
  };
  // The region draws (one code in 157), dense and sparse sets, a set that
  // accepts about one draw per several blocks, and bounds that are not a
  // multiple of 64.
  const Case cases[] = {
      {550000, 3503.0 / 550000}, {550001, 0.5}, {1000, 0.0003}, {77, 0.2}, {1, 1.0},
      {4'000'000, 0.0002}};
  for (const Case& c : cases) {
    auto bits = RandomBitset(c.n, c.density, c.n);
    bits[(c.n - 1) / 64] |= uint64_t{1} << ((c.n - 1) % 64);  // never empty; n - 1 reachable
    RandomSource source(GetParam());
    std::mt19937 reference(0);
    for (int round = 0; round < 3000; ++round) {
      ASSERT_EQ(source.BelowUntilAccepted(c.n, bits), ReferenceUntilAccepted(reference, c.n, bits))
          << "bound " << c.n << " round " << round;
      // The draws that follow an accepted one, as the generator makes them.
      ASSERT_EQ(source.Below(100), ReferenceBelow(reference, 100));
      ASSERT_EQ(source.Next(), reference());
    }
  }
}

// The bitset of `n` bits that accepts `values`.
std::vector<uint64_t> BitsetOf(uint32_t n, const std::vector<uint32_t>& values) {
  std::vector<uint64_t> bits((n + 63) / 64, 0);
  for (const uint32_t v : values) bits[v / 64] |= uint64_t{1} << (v % 64);
  return bits;
}

// Kernels may pass over whole slices of the outputs that draw no accepted value;
// a slice wrongly passed over drops the draws of a few values only, which a
// spread-out bitset seldom shows. These sets do: lone values, also where one
// slice ends and the next begins (for 10007, slice 5 of 4096 begins at value 12),
// values only in the last, partial word, and runs.
TEST_P(RandomSourceKernel, AcceptanceOfLoneValuesAndRuns) {
  struct Case {
    uint32_t n;
    std::vector<uint32_t> values;
  };
  const Case cases[] = {
      {1000, {999}},
      {77, {0}},
      {10007, {12}},
      {10007, {11, 10006}},
      {130, {128, 129}},
      {4093, {4092}},
      {550000, {0, 1, 2, 3, 100, 101, 102, 400000, 400001, 549999}},
      {1U << 20, {12345, 12346, 12347, 700000, 700001, 700002, 700003, 700004, 1048575}},
  };
  for (const Case& c : cases) {
    const auto bits = BitsetOf(c.n, c.values);
    RandomSource source(GetParam());
    std::mt19937 reference(0);
    for (int round = 0; round < 100; ++round) {
      ASSERT_EQ(source.BelowUntilAccepted(c.n, bits), ReferenceUntilAccepted(reference, c.n, bits))
          << "bound " << c.n << " round " << round;
      ASSERT_EQ(source.Below(12), ReferenceBelow(reference, 12));
    }
  }
}

TEST_P(RandomSourceKernel, RegionDrawsFromTheRegionTable) {
  // The generator's own draw: the region codes lie in runs and clusters.
  const RegionTable table = RegionTable::Filled();
  const std::vector<uint64_t> bits(table.ListedBits().begin(), table.ListedBits().end());
  RandomSource source(GetParam());
  std::mt19937 reference(0);
  for (int round = 0; round < 20000; ++round) {
    ASSERT_EQ(source.BelowUntilAccepted(kRegionDrawBound, table.ListedBits()),
              ReferenceUntilAccepted(reference, kRegionDrawBound, bits))
        << "round " << round;
    for (const uint32_t n : {100U, 12U, 31U, 999U}) {
      ASSERT_EQ(source.Below(n), ReferenceBelow(reference, n));
    }
  }
}

TEST_P(RandomSourceKernel, AcceptanceFollowsAChangeOfBitsetOrBound) {
  const auto first = RandomBitset(550000, 0.01, 1);
  const auto second = RandomBitset(550000, 0.01, 2);
  RandomSource source(GetParam());
  std::mt19937 reference(0);
  for (int round = 0; round < 4000; ++round) {
    // Alternating within one block: the marks of the block must not be reused
    // for another set or another bound.
    const auto& bits = round % 2 == 0 ? first : second;
    const uint32_t n = round % 3 == 0 ? 550000 : 540000;
    ASSERT_EQ(source.BelowUntilAccepted(n, bits), ReferenceUntilAccepted(reference, n, bits))
        << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, RandomSourceKernel, testing::ValuesIn(SupportedKernels()),
                         KernelName);

TEST(RandomSource, PicksASupportedKernel) {
  EXPECT_TRUE(RandomSource::Supports(TwisterKernel::kPortable));
  EXPECT_TRUE(RandomSource::Supports(RandomSource::BestKernel()));
  EXPECT_EQ(RandomSource().kernel(), RandomSource::BestKernel());
}

}  // namespace
}  // namespace cnid
