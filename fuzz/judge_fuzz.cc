// Holds Judge to the full rule walk: for any input, under the menu's rules and
// the strict ones, the same findings in the same order, the same expected check
// character and the same holder facts, whether Judge took its way for 17 digits
// and a check character or the walk itself. The
// input's first byte picks how much of a valid number born near the day of
// judging to keep, so that the fuzzer spends its time near valid numbers, where
// the two could differ, and how many characters the caller counted. The text, cut
// into lines of 18 bytes, is also a run of plain lines for every kernel of
// EighteenLines that the processor has, each held to the portable one, Judge
// line by line.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/eighteen_lines.h"
#include "engine/core/error_list.h"
#include "engine/core/judge.h"
#include "engine/core/regions/region_table.h"

namespace {

constexpr cnid::LocalDate kToday = {2026, 12, 13, 0};

const cnid::RegionTable& Table() {
  static const cnid::RegionTable table = cnid::RegionTable::Filled();
  return table;
}

void Require(bool condition) {
  if (!condition) std::abort();
}

bool SameFindings(const cnid::ErrorList& a, const cnid::ErrorList& b) {
  if (a.count() != b.count()) return false;
  for (int k = 1; k <= a.count(); ++k) {
    if (a.at(k) != b.at(k)) return false;
  }
  return true;
}

bool SameFacts(const cnid::HolderFacts& a, const cnid::HolderFacts& b) {
  return a.region_code == b.region_code && a.region.row == b.region.row &&
         a.region.name.data() == b.region.name.data() && a.birth.year == b.birth.year &&
         a.birth.month == b.birth.month && a.birth.day == b.birth.day && a.female == b.female &&
         a.age == b.age && a.same_birthday == b.same_birthday;
}

/// Every kernel judges the 18-byte pieces of `text`, each with a LF, as Judge
/// judges each piece of plain bytes (ASCII, no line end), and leaves the others.
void RequireKernelsAgree(const std::string& text, cnid::Rules rules) {
  constexpr size_t kDigits = cnid::EighteenLines::kLineBytes - 1;
  const size_t count = std::min(text.size() / kDigits, cnid::EighteenLines::kMaxRun);
  std::string lines;
  cnid::eighteen_lines::RunVerdicts portable;
  for (size_t i = 0; i < count; ++i) {
    lines.append(text, i * kDigits, kDigits);
    lines += '\n';
  }
  const cnid::EighteenLines model(Table(), kToday, rules, cnid::LinesKernel::kPortable);
  Require(model.Judge(lines, portable) == count);
  for (size_t i = 0; i < count; ++i) {
    const std::string_view piece = std::string_view(lines).substr(i * (kDigits + 1), kDigits);
    const cnid::Verdict verdict =
        cnid::Judge({.bytes = piece, .characters = kDigits}, Table(), kToday, rules);
    const bool plain = std::all_of(piece.begin(), piece.end(), [](char byte) {
      return static_cast<uint8_t>(byte) < 0x80 && byte != '\n' && byte != '\r';
    });
    Require(((portable.judged >> i) & 1U) == (plain ? 1U : 0U));
    if (!plain) continue;
    uint32_t findings = 0;
    for (int k = 1; k <= verdict.errors.count(); ++k) {
      findings |= uint32_t{1} << static_cast<unsigned>(verdict.errors.at(k));
    }
    Require(portable.findings[i] == findings);
  }
  if (cnid::EighteenLines::Supports(cnid::LinesKernel::kSsse3)) {
    const cnid::EighteenLines judge(Table(), kToday, rules, cnid::LinesKernel::kSsse3);
    cnid::eighteen_lines::RunVerdicts verdicts;
    Require(judge.Judge(lines, verdicts) == count);
    Require(verdicts.judged == portable.judged);
    for (size_t i = 0; i < count; ++i) {
      if ((portable.judged >> i) & 1U) Require(verdicts.findings[i] == portable.findings[i]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 300) return 0;
  // Keep the first data[0] % 19 characters of a valid number, then the input.
  std::string number = std::string("11010520261213002X").substr(0, data[0] % 19);
  number.append(reinterpret_cast<const char*>(data + 1), size - 1);
  // Mostly the bytes are the characters; now and then the caller counted 18 of
  // them in more bytes, or more characters than the validator is given.
  const size_t characters = data[0] >= 19 * 12 ? 18 : data[0] >= 19 * 11 ? 19 : number.size();

  for (const cnid::Rules rules : {cnid::Rules::kMenu, cnid::Rules::kStrict}) {
    const cnid::NumberText text{.bytes = number, .characters = characters};
    const cnid::Verdict judged = cnid::Judge(text, Table(), kToday, rules);
    const cnid::Verdict reference = cnid::JudgeRuleByRule(text, Table(), kToday, rules);
    Require(SameFindings(judged.errors, reference.errors));
    Require(judged.expected_check == reference.expected_check);
    Require(judged.holder.has_value() == reference.holder.has_value());
    if (judged.holder) Require(SameFacts(*judged.holder, *reference.holder));
    Require(cnid::Passes(text, Table(), kToday, rules) == reference.valid());
    RequireKernelsAgree(number, rules);
  }
  return 0;
}
