#ifndef CNID_CLI_RECORDS_GENERATED_RECORDS_H_
#define CNID_CLI_RECORDS_GENERATED_RECORDS_H_

#include <cstdint>
#include <optional>
#include <string>

#include "cli/records/output_options.h"
#include "cli/records/record_fields.h"
#include "cli/records/record_writer.h"
#include "cli/stream/output_stream.h"
#include "engine/base/local_date.h"
#include "engine/core/regions/region_table.h"
#include "engine/generator/number_generator.h"
#include "engine/generator/sids_records.h"

namespace cnid::cli {

/// The layouts of `cnid generate`.
enum class GenerateFormat : uint8_t {
  kPlain,  // the number alone, one a line
  kTsv,    // the records of check, with "number" for "input"
  kCsv,
  kJsonl,
  kSids,  // the interactive program's SIDS.Txt: GBK, CR LF, whatever the options
};

/// How the generated numbers are written.
struct GeneratedLayout {
  GenerateFormat format = GenerateFormat::kPlain;
  /// Character set and line end of plain, tsv, csv and jsonl; tsv and csv: the
  /// header row.
  OutputOptions output;
  /// tsv, csv, jsonl: the fields written; empty: those of the format.
  RecordFields fields = {};
  /// sids: the holder report after each number; numbering and blank lines.
  bool reports = false;
  bool numbered = false;
  /// sids: the count asked for, whose width the numbering lines take.
  uint64_t count = 0;
  /// For the ages of jsonl.
  LocalDate today;
};

/// Writes generated numbers to `out` in the chosen layout, buffered in large
/// blocks; Finish writes what is left. The numbers' region codes are looked up in
/// `regions`, which must outlive the writer.
/// The record format of tsv, csv and jsonl.
RecordFormat RecordFormatOf(GenerateFormat format);

class GeneratedRecords {
 public:
  GeneratedRecords(OutputStream& out, const RegionTable& regions, const GeneratedLayout& layout);
  GeneratedRecords(const GeneratedRecords&) = delete;
  GeneratedRecords& operator=(const GeneratedRecords&) = delete;

  void Add(const GeneratedNumber& made);
  void Finish();

 private:
  /// SidsRecords hands its blocks to the output stream.
  class StreamBlocks : public BlockSink {
   public:
    explicit StreamBlocks(OutputStream& out) : out_(out) {}
    void WriteBlock(std::string_view bytes) override { out_.WriteNow(bytes); }

   private:
    OutputStream& out_;
  };

  void AddRecord(const GeneratedNumber& made);

  OutputStream& out_;
  const RegionTable& regions_;
  GeneratedLayout layout_;
  std::string line_;
  std::optional<RecordWriter> records_;
  /// The records' fields need the holder facts or the expected check character.
  bool details_ = false;
  StreamBlocks blocks_;
  std::optional<SidsRecords> sids_;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_RECORDS_GENERATED_RECORDS_H_
