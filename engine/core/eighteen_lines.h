#ifndef CNID_CORE_EIGHTEEN_LINES_H_
#define CNID_CORE_EIGHTEEN_LINES_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/local_date.h"
#include "engine/core/regions/region_table.h"
#include "engine/core/validator.h"

namespace cnid {

/// The instruction sets that judge runs of plain lines.
enum class LinesKernel : uint8_t { kPortable, kSsse3 };

namespace eighteen_lines {

/// What a kernel judges a line by: the region table, the day and the rules, and
/// the latest birth date that passes (year * 10000 + month * 100 + day: today
/// under the strict rules, none under the menu's).
struct LinesRules {
  const RegionTable* table = nullptr;
  LocalDate today;
  Rules rules = Rules::kStrict;
  uint32_t latest_birth = 0;
  /// The table's bit set of listed codes, read without a branch: its first
  /// code, and how many codes after it the bit set covers.
  const uint64_t* listed_bits = nullptr;
  int32_t first_code = 0;
  uint32_t span = 0;
};

/// What a kernel finds in a run of lines: for each line of plain bytes (ASCII,
/// no line end; bit i of `judged`), the findings of the rules, bit n set for
/// finding n (none for a valid number). The other lines are left to the caller.
struct RunVerdicts {
  uint64_t judged = 0;
  uint32_t findings[64] = {};
};

/// Judges `count` (1 to 64) lines of 18 bytes and a LF one after another from
/// `lines` into `verdicts`.
using Kernel = void (*)(const char* lines, size_t count, const LinesRules& rules,
                        RunVerdicts& verdicts);

}  // namespace eighteen_lines

/// Judges the plain lines of a file of numbers in runs, for a reader that counts
/// the valid ones and the findings: lines of exactly 18 bytes and a LF, one
/// after another. A line of ASCII without a line end among its bytes gets the
/// findings that Judge gives it; any other is left to the caller. A vector
/// kernel tests the bytes and makes the weighted sum and the fields of a line
/// at once; the portable one is Judge itself, the model the others are held to.
class EighteenLines {
 public:
  /// The bytes of one line, its LF included.
  static constexpr size_t kLineBytes = 19;
  /// The most lines one run holds.
  static constexpr size_t kMaxRun = 64;

  /// With the best kernel of this processor, or `kernel` where it is supported
  /// (else the portable one). `table` must outlive the judge.
  EighteenLines(const RegionTable& table, LocalDate today, Rules rules);
  EighteenLines(const RegionTable& table, LocalDate today, Rules rules, LinesKernel kernel);

  static bool Supports(LinesKernel kernel);
  static LinesKernel BestKernel();
  LinesKernel kernel() const { return kernel_; }

  /// The lines of 18 bytes and a LF that follow one another from the start of
  /// `data`, at most kMaxRun: how many, and their verdicts (bit i of
  /// `verdicts.judged` and its findings for line i). 0 when the first line has
  /// another shape.
  size_t Judge(std::string_view data, eighteen_lines::RunVerdicts& verdicts) const {
    size_t count = 0;
    const size_t whole = std::min(data.size() / kLineBytes, kMaxRun);
    while (count < whole && data[count * kLineBytes + kLineBytes - 1] == '\n') ++count;
    verdicts.judged = 0;
    if (count > 0) run_(data.data(), count, rules_, verdicts);
    return count;
  }

 private:
  LinesKernel kernel_;
  eighteen_lines::Kernel run_;
  eighteen_lines::LinesRules rules_;
};

}  // namespace cnid

#endif  // CNID_CORE_EIGHTEEN_LINES_H_
