#include "lib/capi/core_adapter.h"

#include <algorithm>

#include "engine/base/ascii.h"
#include "engine/core/check_character.h"
#include "engine/core/error_list.h"
#include "engine/core/judge.h"
#include "engine/entry/number_rules.h"

namespace cnid::lib {

namespace {

/// Whether positions 1..17 of `number` are digits, so that they call for a
/// check character.
bool SeventeenDigits(std::string_view number) {
  return number.size() >= 17 &&
         std::all_of(number.begin(), number.begin() + 17, [](char c) { return IsDigit(c); });
}

/// The check character that positions 1..17 of `number` call for, where they
/// are 17 digits: the one the rules named beside error 7, the one a passed
/// number carries, or else worked out.
char ExpectedCheck(std::string_view number, const Verdict& verdict) {
  if (verdict.expected_check != 0) return verdict.expected_check;
  if (verdict.valid()) return static_cast<char>(UpperCase(static_cast<uint8_t>(number[17])));
  return SeventeenDigits(number) ? CheckCharacter(number) : 0;
}

/// `verdict` (its findings) on `number` as the interface gives it, judged on
/// `today`. The interface names the region by its code alone, so the holder's
/// facts are read from the digits of a number the rules passed, which has 17
/// digits and its check character, without the region's row in the table.
int FillVerdict(std::string_view number, const Verdict& verdict, LocalDate today,
                cnid_verdict& out) {
  out = cnid_verdict{};
  out.finding_count = verdict.errors.count();
  for (int k = 1; k <= verdict.errors.count(); ++k) {
    out.findings[k - 1] = static_cast<unsigned char>(verdict.errors.at(k));
  }
  out.expected_check = ExpectedCheck(number, verdict);
  if (!verdict.valid()) {
    out.region_code = -1;
    out.age = -1;
    out.same_birthday = -1;
    return 0;
  }
  const HolderFacts holder =
      DescribeHolder(DigitsValue(number.substr(0, 6)), RegionTable::Listing{},
                     ReadBirthDate(number.substr(6, 8)), DigitsValue(number.substr(14, 3)), today);
  out.valid = 1;
  out.region_code = holder.region_code;
  out.birth = {holder.birth.year, holder.birth.month, holder.birth.day};
  out.sex = holder.female ? 'f' : 'm';
  out.age = holder.age.value_or(-1);
  out.same_birthday = holder.same_birthday;
  return 1;
}

}  // namespace

NumberText ReadThroughReader(std::string_view text, Rules rules, size_t characters) {
  thread_local NumberReader reader(TextEncoding::kUtf8);
  return reader.Read(text, rules, characters).number;
}

int JudgeInto(NumberText number, Rules rules, LocalDate today, const RegionTable& table,
              cnid_verdict& out) {
  const NumberRules judging{
      .regions = &table, .today = today, .rules = rules, .detail = VerdictDetail::kFindings};
  Verdict verdict;
  judging.Judge(number, verdict);
  return FillVerdict(number.bytes, verdict, today, out);
}

int ConvertToEighteen(std::string_view typed, CenturyRule century, Rules rules, LocalDate today,
                      const RegionTable& table, std::string& result, cnid_verdict& out) {
  const NumberRules judging{
      .regions = &table, .today = today, .rules = rules, .detail = VerdictDetail::kFindings};
  const Verdict verdict = judging.ToEighteen(typed, century, result);
  return FillVerdict(result, verdict, today, out);
}

int ConvertToFifteen(NumberText number, Rules rules, LocalDate today, const RegionTable& table,
                     std::string& result, cnid_verdict& out) {
  const NumberRules judging{
      .regions = &table, .today = today, .rules = rules, .detail = VerdictDetail::kFindings};
  const Verdict verdict = judging.ToFifteen(number, result);
  return FillVerdict(number.bytes, verdict, today, out);
}

}  // namespace cnid::lib
