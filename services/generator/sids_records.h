#ifndef CNID_SERVICES_GENERATOR_SIDS_RECORDS_H_
#define CNID_SERVICES_GENERATOR_SIDS_RECORDS_H_

#include <cstddef>
#include <memory>
#include <string_view>

#include "services/generator/random_number.h"

namespace cnid {

/// Where the blocks of "SIDS.Txt" go: the file, or nothing in a benchmark.
class BlockSink {
 public:
  virtual ~BlockSink() = default;
  virtual void WriteBlock(std::string_view bytes) = 0;
};

/// The number records of "SIDS.Txt", built by hand in one large buffer and handed
/// to the sink in big blocks, so that a record costs no allocation, no formatting
/// call and no system call. A record is, in this order: the numbering line ("第"
/// and the record number filled with "0" to the count width) when numbered; the
/// number; the four lines of the holder report when asked for; an empty line when
/// numbered. Every line ends in CR LF.
class SidsRecords {
 public:
  static constexpr size_t kBufferSize = size_t{1} << 20;

  /// `count_width` is the number of characters of the requested count, at most 11.
  SidsRecords(BlockSink& sink, int count_width, bool holder_reports, bool numbered);
  SidsRecords(const SidsRecords&) = delete;
  SidsRecords& operator=(const SidsRecords&) = delete;

  /// Appends the record of the next number; records are numbered from 1.
  void Add(const RandomNumber& number);
  /// Hands what is buffered to the sink.
  void Flush();

 private:
  void AddOrdinalLine();
  void AddHolderReport(const RandomNumber& number);

  BlockSink& sink_;
  bool holder_reports_;
  bool numbered_;
  int count_width_;
  char ordinal_[11];  // the record number, filled with "0" to the count width
  std::unique_ptr<char[]> buffer_;
  char* end_;
};

}  // namespace cnid

#endif  // CNID_SERVICES_GENERATOR_SIDS_RECORDS_H_
