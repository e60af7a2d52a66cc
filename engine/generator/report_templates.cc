#include "engine/generator/report_templates.h"

#include <bit>
#include <cassert>
#include <cstring>
#include <string_view>
#include <utility>

#include "engine/base/decimal_text.h"
#include "engine/core/holder_report.h"

namespace cnid {

namespace {

const std::string_view kLineEnd = "\r\n";

/// The holder report's sink for laying out the pieces: the lines go into a string.
class StringLines {
 public:
  void Write(std::string_view bytes) { text_.append(bytes); }
  void WriteInt(int32_t value) {
    char digits[12];
    text_.append(digits, static_cast<size_t>(AppendDecimal(digits, value) - digits));
  }
  void EndLine() { text_.append(kLineEnd); }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

/// The holder report's sink for a report written whole: straight into the record buffer.
class BufferLines {
 public:
  explicit BufferLines(char* out) : out_(out) {}
  void Write(std::string_view bytes) {
    std::memcpy(out_, bytes.data(), bytes.size());
    out_ += bytes.size();
  }
  void WriteInt(int32_t value) { out_ = AppendDecimal(out_, value); }
  void EndLine() { Write(kLineEnd); }
  char* end() const { return out_; }

 private:
  char* out_;
};

template <typename Emit>
std::string Lines(Emit emit) {
  StringLines lines;
  emit(lines);
  return lines.Take();
}

/// The region line of every listed code, in code order.
std::vector<std::string> RegionLines(const RegionTable& regions) {
  std::vector<std::string> lines;
  lines.reserve(RegionTable::kListedCount);
  const std::span<const uint64_t> bits = regions.ListedBits();
  for (size_t word = 0; word < bits.size(); ++word) {
    for (uint64_t rest = bits[word]; rest != 0; rest &= rest - 1) {
      const int32_t code =
          RegionTable::kFirstCode +
          static_cast<int32_t>(word * 64 + static_cast<size_t>(std::countr_zero(rest)));
      lines.push_back(Lines([&](StringLines& out) { EmitRegionLine(out, *regions.Lookup(code)); }));
    }
  }
  return lines;
}

/// The sex and same-birthday lines for every value of positions 15 to 17.
std::vector<std::string> SexLines() {
  std::vector<std::string> lines;
  lines.reserve(1000);
  for (uint32_t value = 0; value < 1000; ++value) {
    char number[17];
    std::memset(number, '0', sizeof number);
    AppendDigits(number + 14, value, 3);
    lines.push_back(Lines([&](StringLines& out) { EmitSexLines(out, {number, sizeof number}); }));
  }
  return lines;
}

std::vector<uint16_t> RowsBeforeWord(std::span<const uint64_t> bits) {
  std::vector<uint16_t> rows;
  rows.reserve(bits.size());
  int row = 0;
  for (const uint64_t word : bits) {
    rows.push_back(static_cast<uint16_t>(row));
    row += std::popcount(word);
  }
  return rows;
}

}  // namespace

PackedTexts::PackedTexts(const std::vector<std::string>& texts) {
  starts_.reserve(texts.size() + 1);
  for (const std::string& text : texts) {
    assert(text.size() <= kRoom);
    starts_.push_back(static_cast<uint32_t>(bytes_.size()));
    bytes_ += text;
  }
  starts_.push_back(static_cast<uint32_t>(bytes_.size()));
  // The last text too is copied as a whole block.
  bytes_.append(kRoom, '\0');
}

char* PackedTexts::CopyTo(char* out, size_t index) const {
  std::memcpy(out, bytes_.data() + starts_[index], kRoom);
  return out + (starts_[index + 1] - starts_[index]);
}

ReportTemplates::ReportTemplates(const RegionTable& regions)
    : listed_bits_(regions.ListedBits()),
      rows_before_word_(RowsBeforeWord(listed_bits_)),
      region_lines_(RegionLines(regions)),
      sex_lines_(SexLines()) {
  // The birthday line laid out around eight distinct characters, whose places are
  // where a number's date characters go.
  const std::string line = Lines([](StringLines& out) { EmitBirthdayLine(out, "01234567"); });
  assert(line.size() <= sizeof birthday_line_);
  birthday_size_ = line.copy(birthday_line_, sizeof birthday_line_);
  year_at_ = line.find("0123");
  month_at_ = line.find("45");
  day_at_ = line.find("67");
}

size_t ReportTemplates::RegionRow(int32_t code) const {
  const auto index = static_cast<size_t>(code - RegionTable::kFirstCode);
  const uint64_t below = listed_bits_[index / 64] & ((uint64_t{1} << (index % 64)) - 1);
  return rows_before_word_[index / 64] + static_cast<size_t>(std::popcount(below));
}

char* ReportTemplates::Write(char* out, const RandomNumber& number) const {
  out = region_lines_.CopyTo(out, RegionRow(number.code));
  const std::string_view text = number.text();
  if (text.size() != 18) {
    // A birth year without four digits moves the fields: the lines as laid out.
    BufferLines lines(out);
    EmitBirthdayLine(lines, text.substr(6, 8));
    EmitSexLines(lines, text);
    return lines.end();
  }
  std::memcpy(out, birthday_line_, sizeof birthday_line_);
  std::memcpy(out + year_at_, text.data() + 6, 4);
  std::memcpy(out + month_at_, text.data() + 10, 2);
  std::memcpy(out + day_at_, text.data() + 12, 2);
  out += birthday_size_;
  const auto digit = [&text](size_t at) { return static_cast<size_t>(text[at] - '0'); };
  return sex_lines_.CopyTo(out, digit(14) * 100 + digit(15) * 10 + digit(16));
}

}  // namespace cnid
