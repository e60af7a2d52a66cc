#ifndef CNID_CORE_HOLDER_REPORT_H_
#define CNID_CORE_HOLDER_REPORT_H_

#include <cstdint>
#include <string_view>

namespace cnid {

/// What a valid number says about its holder, in four lines: region, birthday,
/// sex and the same-birthday line. The query and conversion services print it on
/// the screen; the generator writes it into "SIDS.Txt". One layout serves both:
/// EmitHolderReport writes to any sink with Write(string_view), WriteInt(int32_t)
/// and EndLine().
namespace holder_text {
inline constexpr std::string_view kRegion = "户口：";
inline constexpr std::string_view kBirthday = "生日：";
inline constexpr std::string_view kYear = "年";
inline constexpr std::string_view kMonth = "月";
inline constexpr std::string_view kDay = "日";
inline constexpr std::string_view kSex = "性别：";
inline constexpr std::string_view kFemale = "女";
inline constexpr std::string_view kMale = "男";
inline constexpr std::string_view kAtLeast = "至少有";
inline constexpr std::string_view kSameDayHer = "人和她同年同月同日生";
inline constexpr std::string_view kSameDayHim = "人和他同年同月同日生";
}  // namespace holder_text

/// Where the holder report goes: the console, a string, a record buffer. GBK
/// bytes, whole numbers in plain decimal, and line ends.
template <typename Sink>
concept ReportSink = requires(Sink& sink, std::string_view bytes, int32_t value) {
  sink.Write(bytes);
  sink.WriteInt(value);
  sink.EndLine();
};

/// How many people at least share the holder's birthday: the sequence codes below
/// `sequence` of the same parity, (sequence - 1) / 2 rounded toward zero.
constexpr int32_t SameBirthdayEstimate(int32_t sequence) {
  if (sequence % 2 == 0) --sequence;
  return sequence / 2;
}

/// The sequence code of a number: positions 15 to 17 read as decimal digits
/// (byte value minus 48 each; a missing position counts as "0").
int32_t SequenceValue(std::string_view number);

/// True for an even sequence code, whose last digit (position 17) is even: the
/// holder is a woman.
constexpr bool IsFemaleSequence(int32_t sequence) { return sequence % 2 == 0; }

/// The region line: `where` is the region name.
template <ReportSink Sink>
void EmitRegionLine(Sink& out, std::string_view where) {
  out.Write(holder_text::kRegion);
  out.Write(where);
  out.EndLine();
}

/// The birthday line: `when` is the eight birth-date characters (a shorter text
/// shows what there is).
template <ReportSink Sink>
void EmitBirthdayLine(Sink& out, std::string_view when) {
  auto piece = [when](size_t from, size_t count) {
    return from < when.size() ? when.substr(from, count) : std::string_view();
  };
  out.Write(holder_text::kBirthday);
  out.Write(piece(0, 4));
  out.Write(holder_text::kYear);
  out.Write(piece(4, 2));
  out.Write(holder_text::kMonth);
  out.Write(piece(6, 2));
  out.Write(holder_text::kDay);
  out.EndLine();
}

/// The sex line and the same-birthday line, which follow positions 15 to 17 of
/// `number`, the number as entered.
template <ReportSink Sink>
void EmitSexLines(Sink& out, std::string_view number) {
  const int32_t sequence = SequenceValue(number);
  const bool female = IsFemaleSequence(sequence);
  out.Write(holder_text::kSex);
  out.Write(female ? holder_text::kFemale : holder_text::kMale);
  out.EndLine();
  out.Write(holder_text::kAtLeast);
  out.WriteInt(SameBirthdayEstimate(sequence));
  out.Write(female ? holder_text::kSameDayHer : holder_text::kSameDayHim);
  out.EndLine();
}

/// The whole report: `where` is the region name, `when` the eight birth-date
/// characters, `number` the number as entered.
template <ReportSink Sink>
void EmitHolderReport(Sink& out, std::string_view where, std::string_view when,
                      std::string_view number) {
  EmitRegionLine(out, where);
  EmitBirthdayLine(out, when);
  EmitSexLines(out, number);
}

}  // namespace cnid

#endif  // CNID_CORE_HOLDER_REPORT_H_
