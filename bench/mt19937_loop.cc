// The yardstick of bench/whole_process.sh: a bare loop that only draws COUNT
// outputs from std::mt19937 seeded with 0 and prints their sum, so that none of
// them can be left out.
//
//   usage: mt19937_loop [COUNT]   (default 161000000)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char** argv) {
  const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 161'000'000;
  std::mt19937 engine(0);
  uint64_t sum = 0;
  for (uint64_t i = 0; i < count; ++i) sum += engine();
  std::printf("%llu\n", static_cast<unsigned long long>(sum));
  return 0;
}
