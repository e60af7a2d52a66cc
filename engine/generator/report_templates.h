#ifndef CNID_GENERATOR_REPORT_TEMPLATES_H_
#define CNID_GENERATOR_REPORT_TEMPLATES_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/regions/region_table.h"
#include "engine/generator/random_number.h"

namespace cnid {

/// Texts of at most kRoom bytes each, packed one after another and copied as
/// blocks of kRoom bytes: a copy of fixed size is a few vector moves, where one
/// of the text's own size is a call. The bytes copied past a text's end are
/// scratch, for the next text written to overwrite.
class PackedTexts {
 public:
  static constexpr size_t kRoom = 64;

  explicit PackedTexts(const std::vector<std::string>& texts);

  /// Copies text `index` to `out` (writing kRoom bytes) and returns its end.
  char* CopyTo(char* out, size_t index) const;

 private:
  std::string bytes_;
  std::vector<uint32_t> starts_;  // and the end of the last text
};

/// The holder reports of the records of "SIDS.Txt", put together from pieces that
/// the holder report itself (core/holder_report.h) lays out once, before the
/// first number: the region line of every listed code, the birthday line with the
/// places of its eight date characters, and the sex and same-birthday lines of
/// every value of positions 15 to 17. A report is then a few copies of fixed size:
/// no look into the region table's 550,001 slots and no formatting.
class ReportTemplates {
 public:
  /// What Write may write past its start: two packed texts and the birthday line.
  static constexpr size_t kRoom = 2 * PackedTexts::kRoom + 32;

  /// `regions` must outlive the templates.
  explicit ReportTemplates(const RegionTable& regions);

  /// Writes the four report lines of `number` at `out` and returns their end.
  char* Write(char* out, const RandomNumber& number) const;

 private:
  /// The rank of a listed code among the listed codes: its row of region lines.
  size_t RegionRow(int32_t code) const;

  std::span<const uint64_t> listed_bits_;
  std::vector<uint16_t> rows_before_word_;  // listed codes before each word of bits
  PackedTexts region_lines_;
  PackedTexts sex_lines_;  // by the value of positions 15 to 17, 0 to 999
  char birthday_line_[kRoom - 2 * PackedTexts::kRoom] = {};
  size_t birthday_size_ = 0;
  size_t year_at_ = 0;
  size_t month_at_ = 0;
  size_t day_at_ = 0;
};

}  // namespace cnid

#endif  // CNID_GENERATOR_REPORT_TEMPLATES_H_
