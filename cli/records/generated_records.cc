/*
 * Writes each generated number in the layout GeneratedLayout chooses. The constructor settles the
 * path once. In plain layout it writes the text and a line end to the stream. In sids it hands
 * numbers to SidsRecords, which writes its blocks through StreamBlocks. In tsv, csv and jsonl a
 * RecordWriter builds each line in line_, with the header first if asked. Add follows that path
 * for every number, and Finish must come after the last Add.
 */
#include "cli/records/generated_records.h"

#include "cli/records/record.h"
#include "engine/core/judge.h"

namespace cnid::cli {

namespace {

/// The characters of the decimal text of `count`: the width of the numbering.
int CountWidth(uint64_t count) { return static_cast<int>(std::to_string(count).size()); }

}  // namespace

// kPlain and kSids fall through to tsv. The constructor calls this only for tsv, csv and jsonl.
RecordFormat RecordFormatOf(GenerateFormat format) {
  switch (format) {
    case GenerateFormat::kCsv:
      return RecordFormat::kCsv;
    case GenerateFormat::kJsonl:
      return RecordFormat::kJsonl;
    default:
      return RecordFormat::kTsv;
  }
}

GeneratedRecords::GeneratedRecords(OutputStream& out, const RegionTable& regions,
                                   const GeneratedLayout& layout)
    : out_(out), regions_(regions), layout_(layout), blocks_(out) {
  switch (layout_.format) {
    case GenerateFormat::kPlain:
      break;
    case GenerateFormat::kSids:
      // The numbering width is the digit count of the requested count: a count of 1000 gives 4.
      sids_.emplace(blocks_, regions_, CountWidth(layout_.count), layout_.reports,
                    layout_.numbered);
      break;
    default: {
      OutputOptions options = layout_.output;
      options.format = RecordFormatOf(layout_.format);
      records_.emplace(options, RecordLayout{.text_key = "number", .fields = layout_.fields});
      // This is decided once, so AddRecord builds holder facts only when the chosen fields use
      // them.
      details_ = NeedsDetails(records_->fields());
      if (options.header) {
        records_->AppendHeader("number", line_);
        out_.Write(line_);
        line_.clear();
      }
      break;
    }
  }
}

void GeneratedRecords::Add(const GeneratedNumber& made) {
  if (sids_) {
    sids_->Add(made.number);
  } else if (records_) {
    AddRecord(made);
  } else {
    // Straight into the output's buffer: the number's characters are made already.
    out_.Write(made.number.text());
    out_.Write(layout_.output.crlf ? "\r\n" : "\n");
  }
}

void GeneratedRecords::AddRecord(const GeneratedNumber& made) {
  const std::string_view text = made.number.text();
  Record record;
  record.text = text;
  record.verdict = made.verdict;
  // The verdict may already carry holder facts, so they are built here only for a valid verdict
  // that lacks them.
  if (details_ && record.verdict.valid() && !record.verdict.holder) {
    // A valid number's facts from the parts it was made of, not from its text.
    const RandomNumber& number = made.number;
    // Find's result is dereferenced, so every generated code must be in `regions_`.
    record.verdict.holder = DescribeHolder(number.code, *regions_.Find(number.code), number.birth,
                                           number.sequence, layout_.today);
  }
  // Append adds to its string, so line_ is cleared first or the previous line would be written
  // again.
  line_.clear();
  records_->Append(record, line_);
  out_.Write(line_);
}

void GeneratedRecords::Finish() {
  // SidsRecords' remaining block goes out first, then the stream flushes what Write left in its
  // buffer.
  if (sids_) sids_->Flush();
  out_.Flush();
}

}  // namespace cnid::cli
