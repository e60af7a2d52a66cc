#include "engine/core/eighteen_lines.h"

#include <algorithm>
#include <limits>

#include "engine/core/eighteen_lines_kernels.h"
#include "engine/core/judge.h"

namespace cnid {

namespace {

constexpr size_t kDigitsBytes = 18;

/// The portable kernel: Judge on each line of plain bytes, the model of the others.
void JudgePortable(const char* lines, size_t count, const eighteen_lines::LinesRules& rules,
                   eighteen_lines::RunVerdicts& verdicts) {
  Verdict verdict;
  for (size_t i = 0; i < count; ++i) {
    const std::string_view line(lines + i * EighteenLines::kLineBytes, kDigitsBytes);
    if (!std::all_of(line.begin(), line.end(), eighteen_lines::PlainByte)) continue;
    JudgeInto({.bytes = line, .characters = kDigitsBytes}, *rules.table, rules.today, rules.rules,
              VerdictDetail::kFindings, verdict);
    uint32_t findings = 0;
    for (int k = 1; k <= verdict.errors.count(); ++k) {
      findings |= eighteen_lines::Finding(verdict.errors.at(k));
    }
    verdicts.judged |= uint64_t{1} << i;
    verdicts.findings[i] = findings;
  }
}

eighteen_lines::Kernel KernelOf(LinesKernel kernel) {
  switch (kernel) {
    case LinesKernel::kPortable:
      return JudgePortable;
    case LinesKernel::kSsse3:
      return eighteen_lines::Ssse3();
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
             .latest_birth = LatestBirth(today, rules),
             .listed_bits = table.ListedBits().data(),
             .first_code = table.first_code(),
             .span = static_cast<uint32_t>(table.last_code() - table.first_code())} {}

bool EighteenLines::Supports(LinesKernel kernel) { return KernelOf(kernel) != nullptr; }

LinesKernel EighteenLines::BestKernel() {
  if (Supports(LinesKernel::kSsse3)) return LinesKernel::kSsse3;
  return LinesKernel::kPortable;
}

}  // namespace cnid
