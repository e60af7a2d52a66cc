#include "engine/generator/keyed_permutation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_set>
#include <vector>

namespace cnid {
namespace {

std::vector<uint64_t> Images(uint64_t size, uint64_t key) {
  const KeyedPermutation permutation(size, key);
  std::vector<uint64_t> images;
  for (uint64_t i = 0; i < size; ++i) images.push_back(permutation(i));
  return images;
}

TEST(KeyedPermutation, EverySizeIsMappedOntoItself) {
  // Tiny sizes, powers of two and their neighbours (odd and even widths), and
  // sizes just above a power of two, where the walks are longest.
  const uint64_t sizes[] = {1, 2, 3, 4, 5, 7, 499, 500, 512, 513, 1000, 4095, 4096, 4097, 65537};
  for (const uint64_t size : sizes) {
    for (const uint64_t key : {0ULL, 1ULL, 0xDEADBEEFULL}) {
      std::vector<uint64_t> images = Images(size, key);
      std::sort(images.begin(), images.end());
      std::vector<uint64_t> all(size);
      std::iota(all.begin(), all.end(), uint64_t{0});
      ASSERT_EQ(images, all) << "size " << size << " key " << key;
    }
  }
}

TEST(KeyedPermutation, TheKeyDecidesTheOrder) {
  const auto first = Images(10'000, 1);
  EXPECT_EQ(first, Images(10'000, 1));
  EXPECT_NE(first, Images(10'000, 2));
  // A shuffle, not a shift: few indexes keep their place or their neighbour.
  int fixed = 0;
  int adjacent = 0;
  for (uint64_t i = 0; i + 1 < first.size(); ++i) {
    fixed += first[i] == i;
    adjacent += first[i + 1] == first[i] + 1;
  }
  EXPECT_LT(fixed, 20);
  EXPECT_LT(adjacent, 20);
}

TEST(KeyedPermutation, LargeSizesStayInRangeWithoutRepeats) {
  // About the size of every number of the 2011 table over a century, and the
  // largest width there is.
  for (const uint64_t size : {uint64_t{128'000'000'000}, ~uint64_t{0} - 5}) {
    const KeyedPermutation permutation(size, 42);
    std::unordered_set<uint64_t> seen;
    for (uint64_t i = 0; i < 100'000; ++i) {
      const uint64_t image = permutation(size - 1 - i);
      ASSERT_LT(image, size);
      ASSERT_TRUE(seen.insert(image).second) << "repeat at " << i;
    }
  }
}

}  // namespace
}  // namespace cnid
