#ifndef CNID_CORE_JUDGE_H_
#define CNID_CORE_JUDGE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/local_date.h"
#include "engine/core/error_list.h"
#include "engine/core/regions/region_table.h"
#include "engine/core/validator.h"

namespace cnid {

/// A text to judge: its bytes (GBK), of which only the first 18 characters need
/// be there, and how many characters the whole text holds, which the strict
/// rules count.
struct NumberText {
  std::string_view bytes;
  size_t characters = 0;
};

/// What a valid number says about its holder.
struct HolderFacts {
  int32_t region_code = 0;
  /// What the region table holds of the code: its row (which keys what a writer
  /// keeps per region), its name (GBK) and, where the table keeps them, its years
  /// in force. A view into the table.
  RegionTable::Listing region{};
  BirthDate birth;
  bool female = false;
  /// Completed years on the day of judging; none for a birth date after it,
  /// which the menu's rules let pass.
  std::optional<int32_t> age;
  /// How many people at least share the holder's birthday, as the holder report
  /// says.
  int32_t same_birthday = 0;
};

/// What the rules find about one number.
struct Verdict {
  /// The findings, in the order the rules found them; none for a valid number.
  ErrorList errors;
  /// The check character the number should carry, when error 7 is the first
  /// finding; else 0.
  char expected_check = 0;
  /// Set for a valid number only.
  std::optional<HolderFacts> holder;

  bool valid() const { return errors.empty(); }
};

/// Judges `text` by `rules` on `today`: Validate's findings, then, under the
/// strict rules, 15 for a text that is not 18 characters long and 16 for a
/// birth-date field of digits after today; the expected check character or the
/// holder facts, as far as `detail` asks. The region code is looked up once. Findings in
/// `found_before` (those of the 15-to-18 conversion) come first and count, as they do for Validate.
/// The commonest shape, 17 digits and a digit, X or x, is judged without walking the rules field by
/// field; any other goes through JudgeRuleByRule. No allocation.
Verdict Judge(NumberText text, const RegionTable& table, LocalDate today, Rules rules,
              const ErrorList& found_before = {},
              VerdictDetail detail = VerdictDetail::kHolderFacts);

/// Judge without found_before, into `verdict`, which a caller that judges many
/// numbers keeps from one to the next: no verdict is made and cleared for each.
void JudgeInto(NumberText text, const RegionTable& table, LocalDate today, Rules rules,
               VerdictDetail detail, Verdict& verdict);

/// Judge's verdict for any text, found field by field through Validate: the
/// only way for a text of any other shape, and the model that Judge's way for
/// the commonest shape must equal (its tests and fuzzer hold it to this).
Verdict JudgeRuleByRule(NumberText text, const RegionTable& table, LocalDate today, Rules rules,
                        const ErrorList& found_before = {},
                        VerdictDetail detail = VerdictDetail::kHolderFacts);

/// The holder facts of a valid number from its parts: the region code and what
/// the table holds of it, the birth date and the sequence code (positions 15 to
/// 17), with the age on `today`.
HolderFacts DescribeHolder(int32_t region_code, const RegionTable::Listing& region, BirthDate birth,
                           int32_t sequence, LocalDate today);

/// Whether `text` passes `rules` on `today`, as Judge's verdict would say, for
/// a reader that needs no findings. Only the commonest shape, 17 digits and a
/// digit, X or x, can pass; any other fails without its findings being sought.
/// No allocation.
bool Passes(NumberText text, const RegionTable& table, LocalDate today, Rules rules);

}  // namespace cnid

#endif  // CNID_CORE_JUDGE_H_
