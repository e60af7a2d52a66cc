#ifndef CNID_GENERATOR_SIDS_RECORDS_H_
#define CNID_GENERATOR_SIDS_RECORDS_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/regions/region_table.h"
#include "engine/generator/random_number.h"
#include "engine/generator/report_templates.h"

namespace cnid {

/// Where the blocks of "SIDS.Txt" go: the file, or nothing in a benchmark.
class BlockSink {
 public:
  virtual ~BlockSink() = default;
  virtual void WriteBlock(std::string_view bytes) = 0;
};

/// The number records of "SIDS.Txt", built in one large buffer and handed to the
/// sink in big blocks, so that a record costs no allocation, no formatting call
/// and no system call. A record is, in this order: the numbering line ("第" and
/// the record number filled with "0" to the count width) when numbered; the
/// number; the four lines of the holder report when asked for; an empty line when
/// numbered. Every line ends in CR LF. The record is put together from templates
/// laid out before the first number, by copies of fixed size.
class SidsRecords {
 public:
  static constexpr size_t kBufferSize = size_t{1} << 20;

  /// `count_width` is the number of characters of the requested count: at most 11
  /// for the interactive program's 32-bit counts, 20 for the command line's 64-bit
  /// ones. `regions` names the regions in the holder reports, and must outlive this.
  SidsRecords(BlockSink& sink, const RegionTable& regions, int count_width, bool holder_reports,
              bool numbered);
  SidsRecords(const SidsRecords&) = delete;
  SidsRecords& operator=(const SidsRecords&) = delete;

  /// Appends the record of the next number; records are numbered from 1.
  void Add(const RandomNumber& number);
  /// Hands what is buffered to the sink.
  void Flush();

 private:
  /// The numbering line of the next record: its number counted up in place.
  void CountUp();

  BlockSink& sink_;
  bool numbered_;
  std::optional<ReportTemplates> reports_;  // only when holder reports are asked for
  char ordinal_line_[48] = {};              // "       第", the record number, "件身份证"
  size_t ordinal_size_ = 0;
  char* ordinal_digits_ = nullptr;  // the record number, inside ordinal_line_
  int count_width_;
  std::unique_ptr<char[]> buffer_;
  char* end_;
};

}  // namespace cnid

#endif  // CNID_GENERATOR_SIDS_RECORDS_H_
