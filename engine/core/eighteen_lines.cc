#include "engine/core/eighteen_lines.h"

#include <algorithm>
#include <limits>

#include "engine/core/eighteen_lines_kernels.h"
#include "engine/core/judge.h"

namespace cnid {

namespace {

constexpr size_t kDigitsBytes = 18;

/// The portable kernel: Passes on each line, the model of the others.
uint64_t JudgePortable(const char* lines, size_t count, const eighteen_lines::LinesRules& rules) {
  uint64_t passed = 0;
  for (size_t i = 0; i < count; ++i) {
    const NumberText text{.bytes = {lines + i * EighteenLines::kLineBytes, kDigitsBytes},
                          .characters = kDigitsBytes};
    passed |= uint64_t{Passes(text, *rules.table, rules.today, rules.rules)} << i;
  }
  return passed;
}

eighteen_lines::Kernel KernelOf(LinesKernel kernel) {
  switch (kernel) {
    case LinesKernel::kPortable:
      return JudgePortable;
    case LinesKernel::kSsse3:
      return eighteen_lines::Ssse3();
    case LinesKernel::kAvx2:
      return eighteen_lines::Avx2();
  }
  return nullptr;
}

/// The latest birth date that the strict rules let pass on `today`, as one
/// decimal word. A month or day of today beyond any date's stands for the end
/// of the year or the month, so that the words order as the dates do.
uint32_t LatestBirth(LocalDate today, Rules rules) {
  if (rules == Rules::kMenu) return std::numeric_limits<uint32_t>::max();
  constexpr uint32_t kWidest = 99;
  return uint32_t{today.year} * 10000 + std::min<uint32_t>(today.month, kWidest) * 100 +
         std::min<uint32_t>(today.day, kWidest);
}

}  // namespace

EighteenLines::EighteenLines(const RegionTable& table, LocalDate today, Rules rules)
    : EighteenLines(table, today, rules, BestKernel()) {}

EighteenLines::EighteenLines(const RegionTable& table, LocalDate today, Rules rules,
                             LinesKernel kernel)
    : kernel_(Supports(kernel) ? kernel : LinesKernel::kPortable),
      run_(KernelOf(kernel_)),
      rules_{.table = &table,
             .today = today,
             .rules = rules,
             .latest_birth = LatestBirth(today, rules)} {}

bool EighteenLines::Supports(LinesKernel kernel) { return KernelOf(kernel) != nullptr; }

LinesKernel EighteenLines::BestKernel() {
  if (Supports(LinesKernel::kAvx2)) return LinesKernel::kAvx2;
  if (Supports(LinesKernel::kSsse3)) return LinesKernel::kSsse3;
  return LinesKernel::kPortable;
}

}  // namespace cnid
