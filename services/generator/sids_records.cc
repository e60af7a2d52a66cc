/*
 * Builds the text records of generated numbers in a 1 MiB buffer and hands the buffer to the sink
 * whenever fewer than kRecordRoom bytes are free before a record. The record number is kept as
 * decimal characters and incremented in place. The holder report is written through BufferLines
 * into the same buffer. The caller must call Flush at the end to hand over the last partial
 * buffer.
 */
#include "services/generator/sids_records.h"

#include <algorithm>
#include <cstring>

#include "base/decimal_text.h"
#include "services/holder_report.h"

namespace cnid {

namespace {

const std::string_view kOrdinalPrefix = "       第";
const std::string_view kOrdinalSuffix = "件身份证";
const std::string_view kLineEnd = "\r\n";

// The longest record: numbering line (9 + 11 + 8 + 2), number (29 + 2), region
// (6 + 50 + 2), birthday (6 + 12 + 6 + 4 + 2 + 2 + 2 + 2), sex (6 + 2 + 2),
// same-birthday line (6 + 11 + 20 + 2) and empty line, well within this margin.
constexpr size_t kRecordRoom = 512;

// Append checks no room. It stays inside the buffer only because Add flushes before any record
// that might not fit.
char* Append(char* out, std::string_view bytes) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

/// The holder report's sink: the lines go straight into the record buffer.
class BufferLines {
 public:
  // BufferLines writes at the buffer's current end, and its line ends are CR LF like the rest of
  // the record.
  explicit BufferLines(char* out) : out_(out) {}
  void Write(std::string_view bytes) { out_ = Append(out_, bytes); }
  void WriteInt(int32_t value) { out_ = AppendDecimal(out_, value); }
  void EndLine() { out_ = Append(out_, kLineEnd); }
  char* end() const { return out_; }

 private:
  char* out_;
};

}  // namespace

SidsRecords::SidsRecords(BlockSink& sink, int count_width, bool holder_reports, bool numbered)
    : sink_(sink),
      holder_reports_(holder_reports),
      numbered_(numbered),
      count_width_(std::clamp(count_width, 1, static_cast<int>(sizeof ordinal_))),
      buffer_(new char[kBufferSize]),
      end_(buffer_.get()) {
  // Starting from all zeros, the first increment gives "0…01", and so the records are numbered
  // from 1.
  std::fill_n(ordinal_, sizeof ordinal_, '0');
}

void SidsRecords::Add(const RandomNumber& number) {
  // A record is at most kRecordRoom bytes, so flushing when less than that is free keeps the whole
  // record inside the buffer.
  if (static_cast<size_t>(buffer_.get() + kBufferSize - end_) < kRecordRoom) Flush();
  if (numbered_) AddOrdinalLine();
  end_ = Append(end_, number.text());
  end_ = Append(end_, kLineEnd);
  if (holder_reports_) AddHolderReport(number);
  if (numbered_) end_ = Append(end_, kLineEnd);
}

void SidsRecords::Flush() {
  // An empty buffer is not handed to the sink.
  if (end_ == buffer_.get()) return;
  sink_.WriteBlock(std::string_view(buffer_.get(), static_cast<size_t>(end_ - buffer_.get())));
  end_ = buffer_.get();
}

void SidsRecords::AddOrdinalLine() {
  // Counting up in place: the record number is never formatted from scratch.
  for (int i = count_width_ - 1; i >= 0; --i) {
    if (ordinal_[i] != '9') {
      ++ordinal_[i];
      break;
    }
    ordinal_[i] = '0';
  }
  end_ = Append(end_, kOrdinalPrefix);
  end_ = Append(end_, std::string_view(ordinal_, static_cast<size_t>(count_width_)));
  end_ = Append(end_, kOrdinalSuffix);
  end_ = Append(end_, kLineEnd);
}

void SidsRecords::AddHolderReport(const RandomNumber& number) {
  const std::string_view text = number.text();
  BufferLines lines(end_);
  // Characters 6 to 13 of the number are the birth date.
  EmitHolderReport(lines, number.region, text.substr(6, 8), text);
  end_ = lines.end();
}

}  // namespace cnid
