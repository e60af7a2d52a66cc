#ifndef CNID_CLI_RECORDS_NUMBER_RECORD_H_
#define CNID_CLI_RECORDS_NUMBER_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/local_date.h"
#include "core/error_list.h"
#include "core/regions/region_table.h"
#include "core/validator.h"

namespace cnid::cli {

/// What a valid number says about its holder, as the command line reports it.
struct HolderFacts {
  int32_t region_code = 0;
  /// The code's row in the region table, which keys what a writer keeps per region.
  int region_row = 0;
  std::string_view region;  // the full region name, GBK, from the region table
  /// When the region code was in force, where the region table keeps it.
  std::optional<RegionTable::InForce> in_force;
  std::string_view birth_date;  // the eight birth-date characters, YYYYMMDD
  bool female = false;
  std::optional<int32_t> age;  // completed years today; none for a birth date after today
  int32_t same_birthday = 0;   // the same-birthday estimate of the holder report
};

/// One line of output of check, convert or generate: the number and the
/// validator's verdict on it. Texts are views into the caller's buffers.
struct NumberRecord {
  /// The number as read (or made), in the input's character set.
  std::string_view text;
  /// check --clean: the text after cleaning, as it was judged.
  std::optional<std::string_view> cleaned;
  /// convert: the other form of the number; empty when there is none.
  std::optional<std::string_view> result;
  ErrorList errors;
  /// The check character the number should carry, when error 7 stands; else 0.
  char expected_check = 0;
  /// Set for a valid number only.
  std::optional<HolderFacts> holder;
  /// The row it was read from was too long to be kept whole: `text` is the
  /// number's first bytes, and the record is invalid whatever they say.
  bool overlong = false;

  bool valid() const { return errors.empty() && !overlong; }
};

/// The holder facts of `number` (GBK), which the validator passed; `region` is
/// what the region table holds of its region code.
HolderFacts DescribeHolder(std::string_view number, const RegionTable::Listing& region,
                           LocalDate today);

/// Completed years from the birth date YYYYMMDD to `today`; none when the birth
/// date lies after today.
std::optional<int32_t> AgeOn(std::string_view birth_date, LocalDate today);

/// Fills the holder facts (valid) or the expected check character (error 7) of
/// `record`, whose findings about `number` (GBK) the validator has made.
void CompleteVerdict(std::string_view number, const RegionTable& regions, LocalDate today,
                     NumberRecord& record);

/// Judges `number` (GBK, as the query service receives it; a text of
/// `characters` characters) by `rules` and fills the verdict of `record`: errors
/// already in the record count, as they do for the validator.
void Judge(std::string_view number, size_t characters, Rules rules, const RegionTable& regions,
           LocalDate today, NumberRecord& record);

}  // namespace cnid::cli

#endif  // CNID_CLI_RECORDS_NUMBER_RECORD_H_
