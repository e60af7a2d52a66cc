#ifndef CNID_GENERATOR_RANDOM_SOURCE_H_
#define CNID_GENERATOR_RANDOM_SOURCE_H_

#include <cstdint>
#include <span>

namespace cnid {

namespace twister {
struct Kernel;
}  // namespace twister

/// The instruction set that regenerates the twister's state, tempers it and tests
/// draws against a bitset. Every kernel yields the same outputs.
enum class TwisterKernel : unsigned char {
  kPortable,  // plain C++, any processor
  kSse2,      // 128-bit vectors: every x86-64 processor
  kAvx2,      // 256-bit vectors and gathers, where the processor has them
  kAvx512,    // 512-bit vectors, mask registers and compression, where the processor has them
};

/// An MT19937 (the 32-bit Mersenne Twister of the published reference), seeded on
/// its first draw by the reference rule and never reseeded. The interactive
/// program's one source is seeded with 0, so every run draws the same sequence,
/// which std::mt19937 seeded with 0 also gives; the command line may ask for any
/// other seed.
///
/// Outputs are made 624 at a time: the whole state is regenerated and tempered in
/// one vectorised pass, and draws are then read from that block.
class RandomSource {
 public:
  static constexpr uint32_t kSeed = 0;
  static constexpr int kBlockSize = 624;

  /// Seeded with kSeed; uses the fastest kernel that this processor runs.
  RandomSource();
  /// Seeded with kSeed; uses `kernel`, which must be supported (see Supports).
  explicit RandomSource(TwisterKernel kernel);
  /// Seeded with `seed`; uses the fastest kernel that this processor runs.
  explicit RandomSource(uint32_t seed);

  static bool Supports(TwisterKernel kernel);
  static TwisterKernel BestKernel();
  TwisterKernel kernel() const { return kernel_; }

  /// The next 32-bit output.
  uint32_t Next() {
    if (position_ == kBlockSize) Refill();
    return block_[position_++];
  }

  /// Draw below n (n >= 1): the upper half of the 64-bit product of the next
  /// output and n, from 0 to n - 1. Consumes exactly one output.
  uint32_t Below(uint32_t n) { return Scale(Next(), n); }

  /// Draw below n (n >= 1) with every value exactly equally likely: as Below,
  /// except that the few outputs which would favour some values are drawn again
  /// (Lemire's method), so it may consume more than one output.
  uint32_t UniformBelow(uint32_t n) {
    uint64_t product = static_cast<uint64_t>(Next()) * n;
    if (static_cast<uint32_t>(product) < n) {
      const uint32_t threshold = (0U - n) % n;
      while (static_cast<uint32_t>(product) < threshold) {
        product = static_cast<uint64_t>(Next()) * n;
      }
    }
    return static_cast<uint32_t>(product >> 32);
  }

  /// Draws below n again and again until the bit of the drawn value is set in
  /// `accept` (bit v of word v / 64), and returns that value. Consumes exactly the
  /// outputs that those single draws would, and gives the same value; the draws of
  /// a block are tested against the bitset together, and the outcome is kept for
  /// the block's later calls with the same bound and bitset, so the bitset must not
  /// change in between (the region table's never does). A summary of the bitset
  /// for the bound is made on the first call with them and kept until a call with
  /// another: alternating bitsets or bounds cost that summary each time. `accept`
  /// must hold at least n bits and at least one of the first n must be set.
  uint32_t BelowUntilAccepted(uint32_t n, std::span<const uint64_t> accept);

  static uint32_t Scale(uint32_t output, uint32_t n) {
    return static_cast<uint32_t>((static_cast<uint64_t>(output) * n) >> 32);
  }

 private:
  static constexpr int kSliceWords = 64;  // twister::kSliceWords

  void Refill();
  void MarkHits(uint32_t n, const uint64_t* accept);

  RandomSource(TwisterKernel kernel, uint32_t seed);

  TwisterKernel kernel_;
  const twister::Kernel* ops_;
  uint32_t seed_;
  bool seeded_ = false;
  int position_ = kBlockSize;
  // The places in the current block of the draws accepted, in ascending order,
  // for the bound and bitset in hits_bound_ and hits_accept_ (null until they are
  // known); hits_[next_hit_] is the first that may lie at or after position_.
  uint32_t hits_bound_ = 0;
  const uint64_t* hits_accept_ = nullptr;
  int hit_count_ = 0;
  int next_hit_ = 0;
  uint16_t hits_[kBlockSize] = {};
  // Which slices of the outputs draw an accepted value (twister::Acceptance), for
  // the bound and bitset in slices_bound_ and slices_accept_; kept across blocks.
  uint32_t slices_bound_ = 0;
  const uint64_t* slices_accept_ = nullptr;
  uint64_t slices_[kSliceWords] = {};
  alignas(64) uint32_t state_[kBlockSize] = {};
  alignas(64) uint32_t block_[kBlockSize] = {};
};

}  // namespace cnid

#endif  // CNID_GENERATOR_RANDOM_SOURCE_H_
