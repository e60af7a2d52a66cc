#include "engine/generator/keyed_permutation.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <utility>

namespace cnid {

namespace {

uint64_t Mask(int bits) { return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1; }

/// SplitMix64: spreads a key into independent-looking round keys.
uint64_t NextKey(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15U);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9U;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebU;
  return z ^ (z >> 31);
}

/// The round function: MurmurHash3's 64-bit finaliser, a full avalanche of its input.
uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdU;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53U;
  return x ^ (x >> 33);
}

}  // namespace

KeyedPermutation::KeyedPermutation(uint64_t size, uint64_t key) : size_(size) {
  // At least one bit a half, and the left half one bit wider for an odd width:
  // the enciphered range is then below 2 × size, so a walk takes two steps on average.
  const int bits = std::max(2, static_cast<int>(std::bit_width(size - 1)));
  left_bits_ = (bits + 1) / 2;
  right_bits_ = bits / 2;
  uint64_t state = key;
  for (uint64_t& round_key : round_keys_) round_key = NextKey(state);
}

uint64_t KeyedPermutation::operator()(uint64_t index) const {
  assert(index < size_);
  uint64_t value = Encipher(index);
  while (value >= size_) value = Encipher(value);
  return value;
}

uint64_t KeyedPermutation::Encipher(uint64_t value) const {
  int left_bits = left_bits_;
  int right_bits = right_bits_;
  uint64_t left = value >> right_bits;
  uint64_t right = value & Mask(right_bits);
  for (const uint64_t round_key : round_keys_) {
    // An unbalanced round: the halves trade places and widths.
    const uint64_t mixed = left ^ (Mix(right ^ round_key) & Mask(left_bits));
    left = right;
    right = mixed;
    std::swap(left_bits, right_bits);
  }
  return (left << right_bits) | right;
}

}  // namespace cnid
