#ifndef CNID_GENERATOR_KEYED_PERMUTATION_H_
#define CNID_GENERATOR_KEYED_PERMUTATION_H_

#include <array>
#include <cstdint>

namespace cnid {

/// A shuffled order of 0 .. size - 1 that costs no memory: a Feistel network over
/// the smallest power of two that holds `size`, with round keys from `key`, and
/// cycle walking (values at or above `size` are enciphered again until one falls
/// inside), which keeps it a one-to-one map of [0, size) onto itself. Feeding it
/// 0, 1, 2 ... therefore gives every index once, in an order that the key decides.
class KeyedPermutation {
 public:
  KeyedPermutation(uint64_t size, uint64_t key);

  /// The image of `index`, 0 <= index < size; distinct indexes have distinct images.
  uint64_t operator()(uint64_t index) const;

 private:
  static constexpr int kRounds = 6;  // even, so that the halves end where they began

  uint64_t Encipher(uint64_t value) const;

  uint64_t size_;
  int left_bits_;
  int right_bits_;
  std::array<uint64_t, kRounds> round_keys_{};
};

}  // namespace cnid

#endif  // CNID_GENERATOR_KEYED_PERMUTATION_H_
