/*
 * Connects core's judging to the C interface's cnid_verdict. JudgeInto judges a number's bytes and
 * character count against a region table on a given day and by given rules. FillVerdict then
 * copies the findings, the expected check character and, for a number with holder facts, those
 * facts into the struct. It returns 1 for such a number and 0 otherwise. ConvertToEighteen builds
 * an eighteen-digit candidate and judges it strictly. ConvertToFifteen judges first and yields the
 * short form only on success.
 */
#include "libcnid/core_adapter.h"

#include <algorithm>

#include "base/ascii.h"
#include "core/check_character.h"
#include "core/error_list.h"
#include "core/judge.h"

namespace cnid::lib {

namespace {

/// Whether positions 1..17 of `number` are digits, so that they call for a
/// check character.
bool SeventeenDigits(std::string_view number) {
  // The size test keeps begin() + 17 inside the number: a fifteen-digit number gives false, so
  // expected_check stays 0.
  return number.size() >= 17 &&
         std::all_of(number.begin(), number.begin() + 17, [](char c) { return IsDigit(c); });
}

/// `verdict` on `number` as the interface gives it.
int FillVerdict(std::string_view number, const Verdict& verdict, cnid_verdict& out) {
  // Resetting first leaves valid at 0 and birth zeroed for a number without holder facts.
  out = cnid_verdict{};
  out.finding_count = verdict.errors.count();
  for (int k = 1; k <= verdict.errors.count(); ++k) {
    // The error list is read from 1 up, so finding k lands at index k - 1.
    out.findings[k - 1] = static_cast<unsigned char>(verdict.errors.at(k));
  }
  // Core names the check character only where error 7 stands; the interface
  // names it wherever positions 1..17 call for one.
  out.expected_check = SeventeenDigits(number) ? CheckCharacter(number) : 0;
  if (!verdict.holder) {
    // -1 marks the absence of these facts, since 0 is a possible age or count.
    out.region_code = -1;
    out.age = -1;
    out.same_birthday = -1;
    return 0;
  }
  const HolderFacts& holder = *verdict.holder;
  out.valid = 1;
  out.region_code = holder.region_code;
  out.birth = {holder.birth.year, holder.birth.month, holder.birth.day};
  out.sex = holder.female ? 'f' : 'm';
  // An age the core leaves unset is reported as -1.
  out.age = holder.age.value_or(-1);
  out.same_birthday = holder.same_birthday;
  return 1;
}

}  // namespace

int JudgeInto(GbkNumber number, Rules rules, LocalDate today, const RegionTable& table,
              cnid_verdict& out) {
  const Verdict verdict =
      Judge({.bytes = number.bytes, .characters = number.characters}, table, today, rules);
  return FillVerdict(number.bytes, verdict, out);
}

int ConvertToEighteen(std::string_view typed, CenturyRule century, LocalDate today,
                      const RegionTable& table, std::string& result, cnid_verdict& out) {
  ErrorList found;
  // What building the candidate ran into is kept in found and handed to Judge with the candidate.
  result = BuildEighteenDigitCandidate(typed, century, table, found);
  const Verdict verdict =
      Judge({.bytes = result, .characters = result.size()}, table, today, Rules::kStrict, found);
  return FillVerdict(result, verdict, out);
}

int ConvertToFifteen(GbkNumber number, Rules rules, LocalDate today, const RegionTable& table,
                     std::string& result, cnid_verdict& out) {
  const int valid = JudgeInto(number, rules, today, table, out);
  // An invalid number leaves the result empty.
  result = valid ? FifteenDigitForm(number.bytes) : std::string();
  return valid;
}

}  // namespace cnid::lib
