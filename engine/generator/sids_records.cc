#include "engine/generator/sids_records.h"

#include <algorithm>
#include <cstring>

namespace cnid {

namespace {

const std::string_view kOrdinalPrefix = "       第";
const std::string_view kOrdinalSuffix = "件身份证";
constexpr char kLineEnd[] = {'\r', '\n'};
constexpr int kMaxCountWidth = 20;

// The most that one record may write, scratch bytes of the fixed-size copies
// included: the numbering line (a block of 48 bytes), the number, the report and
// three line ends.
constexpr size_t kRecordRoom =
    size_t{48} + sizeof(RandomNumber::chars) + ReportTemplates::kRoom + 3 * sizeof kLineEnd;

/// Copies `N` bytes from `from`, of which the first `size` are wanted, and
/// returns the end of those: a copy of fixed size, for the next copy to overwrite
/// the rest.
template <size_t N>
char* CopyBlock(char* out, const char (&from)[N], size_t size) {
  std::memcpy(out, from, N);
  return out + size;
}

char* EndLine(char* out) {
  std::memcpy(out, kLineEnd, sizeof kLineEnd);
  return out + sizeof kLineEnd;
}

}  // namespace

SidsRecords::SidsRecords(BlockSink& sink, const RegionTable& regions, int count_width,
                         bool holder_reports, bool numbered)
    : sink_(sink),
      numbered_(numbered),
      count_width_(std::clamp(count_width, 1, kMaxCountWidth)),
      buffer_(new char[kBufferSize]),
      end_(buffer_.get()) {
  if (holder_reports) reports_.emplace(regions);
  char* out = ordinal_line_;
  out = std::copy(kOrdinalPrefix.begin(), kOrdinalPrefix.end(), out);
  ordinal_digits_ = out;
  out = std::fill_n(out, count_width_, '0');
  out = std::copy(kOrdinalSuffix.begin(), kOrdinalSuffix.end(), out);
  out = EndLine(out);
  ordinal_size_ = static_cast<size_t>(out - ordinal_line_);
}

void SidsRecords::Add(const RandomNumber& number) {
  if (static_cast<size_t>(buffer_.get() + kBufferSize - end_) < kRecordRoom) Flush();
  if (numbered_) {
    CountUp();
    end_ = CopyBlock(end_, ordinal_line_, ordinal_size_);
  }
  end_ = EndLine(CopyBlock(end_, number.chars, number.length));
  if (reports_) end_ = reports_->Write(end_, number);
  if (numbered_) end_ = EndLine(end_);
}

void SidsRecords::Flush() {
  if (end_ == buffer_.get()) return;
  sink_.WriteBlock(std::string_view(buffer_.get(), static_cast<size_t>(end_ - buffer_.get())));
  end_ = buffer_.get();
}

void SidsRecords::CountUp() {
  // Counting up in place: the record number is never formatted from scratch.
  for (int i = count_width_ - 1; i >= 0; --i) {
    if (ordinal_digits_[i] != '9') {
      ++ordinal_digits_[i];
      return;
    }
    ordinal_digits_[i] = '0';
  }
}

}  // namespace cnid
