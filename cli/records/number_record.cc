/*
 * Turns the validator's findings about a GBK number into the rest of a record's verdict. Judge
 * puts JudgeNumber's findings into the record's error list, then CompleteVerdict clears the old
 * details. For a number with no errors it fills the holder facts from fixed offsets of the number
 * and its region listing; for a wrong check character it stores the one expected.
 */
#include "cli/records/number_record.h"

#include "core/check_character.h"
#include "core/holder_report.h"
#include "core/validator.h"

namespace cnid::cli {

std::optional<int32_t> AgeOn(std::string_view birth_date, LocalDate today) {
  const int32_t year = DigitsValue(birth_date.substr(0, 4));
  const int32_t month_day = DigitsValue(birth_date.substr(4, 4));
  const int32_t today_month_day = today.month * 100 + today.day;
  // One year is taken off when today's month and day come before the birthday's. For example,
  // birth 20000615 on 2024-06-14 gives 614 < 615, so the age is 2024 - 2000 - 1 = 23.
  const int32_t age = today.year - year - (today_month_day < month_day ? 1 : 0);
  if (age < 0) return std::nullopt;
  return age;
}

HolderFacts DescribeHolder(std::string_view number, const RegionTable::Listing& region,
                           LocalDate today) {
  HolderFacts holder;
  // The first six characters are the region code and the next eight are the birth date; the facts
  // keep views into `number`, not copies.
  holder.region_code = DigitsValue(number.substr(0, 6));
  holder.region_row = region.row;
  holder.region = region.name;
  holder.in_force = region.in_force;
  holder.birth_date = number.substr(6, 8);
  holder.female = IsFemale(number);
  holder.age = AgeOn(holder.birth_date, today);
  holder.same_birthday = SameBirthdayEstimate(SequenceValue(number));
  return holder;
}

void CompleteVerdict(std::string_view number, const RegionTable& regions, LocalDate today,
                     NumberRecord& record) {
  // Both details are reset first, so a reused record keeps nothing from the number judged before
  // it.
  record.holder.reset();
  record.expected_check = 0;
  if (record.errors.empty()) {
    // The table's own copy of the name, which outlives the record.
    record.holder = DescribeHolder(number, *regions.Find(DigitsValue(number.substr(0, 6))), today);
  } else if (record.errors.at(1) == ErrorNumber::kCheckCharacterWrong) {
    // Error 7 is only ever found alone.
    record.expected_check = CheckCharacter(number);
  }
}

void Judge(std::string_view number, size_t characters, Rules rules, const RegionTable& regions,
           LocalDate today, NumberRecord& record) {
  JudgeNumber(number, characters, rules, today, regions, record.errors);
  CompleteVerdict(number, regions, today, record);
}

}  // namespace cnid::cli
