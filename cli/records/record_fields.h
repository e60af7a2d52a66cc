#ifndef CNID_CLI_RECORDS_RECORD_FIELDS_H_
#define CNID_CLI_RECORDS_RECORD_FIELDS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/records/output_options.h"

namespace cnid::cli {

/// The fields a record can carry. Each is named as its jsonl key; a list of
/// them, walked in order, is what a writer writes of a record.
enum class RecordField : uint8_t {
  kText,           // the number as read ("input") or as made ("number")
  kCleaned,        // check --clean: the text as judged
  kResult,         // convert: the other form of the number
  kValid,          // whether the number passed
  kErrors,         // the error numbers
  kExpectedCheck,  // the check character the number should carry, when error 7 stands
  kRegionCode,
  kRegion,        // the full region name
  kInForce,       // the years of the first and the last edition that list the code
  kCurrent,       // whether the latest edition lists the code
  kBirthDate,     // YYYY-MM-DD
  kSex,           // f or m
  kAge,           // completed years today
  kSameBirthday,  // the holder report's estimate
  kRegionStatus,  // "abolished 1980-2009" for a code the latest edition no longer lists
};

using RecordFields = std::vector<RecordField>;

/// Which fields a command's records have, and which of them it writes.
struct RecordLayout {
  /// The name of the number's own field: "input" for what was read, "number"
  /// for what was made.
  std::string_view text_key = "input";
  /// check --clean: the records have the cleaned text.
  bool cleaned = false;
  /// convert: the records have the other form of the number.
  bool result = false;
  /// The fields written, in order; empty: the default fields of the format.
  RecordFields fields = {};
};

/// The fields a format writes unless told otherwise: in tsv and csv the number,
/// the cleaned text and the result where the layout has them, valid, errors,
/// region_code, region, birth_date, sex and region_status; in jsonl every key
/// but region_status, whose facts in_force and current give.
RecordFields DefaultFields(const RecordLayout& layout, RecordFormat format);

/// The name of `field`: its jsonl key, which the header row of tsv and csv
/// also uses.
std::string_view FieldName(RecordField field, const RecordLayout& layout);

/// The fields named in `options.fields`, in that order, or the default fields
/// of the format when it names none. Throws CommandError for a name that is no
/// field of the layout, listing those that are.
RecordFields ChooseFields(const OutputOptions& options, const RecordLayout& layout);

/// Whether writing `fields` needs the holder facts of a valid number or the
/// expected check character of a wrong one, which take a region lookup and more
/// to find; the number, its verdict and its findings are always known.
bool NeedsDetails(const RecordFields& fields);

}  // namespace cnid::cli

#endif  // CNID_CLI_RECORDS_RECORD_FIELDS_H_
