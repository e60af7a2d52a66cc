#include "engine/generator/random_number.h"

#include <array>
#include <cstring>

#include "engine/base/decimal_text.h"
#include "engine/core/calendar.h"
#include "engine/core/check_character.h"

namespace cnid {

namespace {

/// The text of a field of `Width` digits for every value below `Values`, with
/// what those digits add to the check sum when the field starts at its position:
/// a number is written and its check sum taken with one look-up per field,
/// instead of a division per digit and seventeen products.
template <size_t Values, size_t Width>
struct FieldDigits {
  char text[Values][Width];
  int16_t sum[Values];
};

template <size_t Values, size_t Width>
constexpr FieldDigits<Values, Width> MakeFieldDigits(size_t first_position) {
  FieldDigits<Values, Width> field{};
  for (size_t value = 0; value < Values; ++value) {
    size_t rest = value;
    int sum = 0;
    for (size_t i = Width; i-- > 0;) {
      const auto digit = static_cast<int>(rest % 10);
      field.text[value][i] = static_cast<char>('0' + digit);
      sum += kWeights[first_position + i] * digit;
      rest /= 10;
    }
    field.sum[value] = static_cast<int16_t>(sum);
  }
  return field;
}

// The region code in three pairs of digits, the year in two.
constexpr auto kRegionDigits12 = MakeFieldDigits<100, 2>(1);
constexpr auto kRegionDigits34 = MakeFieldDigits<100, 2>(3);
constexpr auto kRegionDigits56 = MakeFieldDigits<100, 2>(5);
constexpr auto kCenturyDigits = MakeFieldDigits<100, 2>(7);
constexpr auto kYearInCenturyDigits = MakeFieldDigits<100, 2>(9);
constexpr auto kMonthDigits = MakeFieldDigits<13, 2>(11);
constexpr auto kDayDigits = MakeFieldDigits<32, 2>(13);
constexpr auto kSequenceDigits = MakeFieldDigits<1000, 3>(15);

/// Writes `value` as `field` at `out`, adds its part to `sum`, returns the end.
template <size_t Values, size_t Width>
char* PutField(char* out, const FieldDigits<Values, Width>& field, int32_t value, int32_t& sum) {
  const auto at = static_cast<size_t>(value);
  std::memcpy(out, field.text[at], Width);
  sum += field.sum[at];
  return out + Width;
}

}  // namespace

uint32_t RegionDrawBound(const RegionTable& regions) {
  if (regions.first_code() == RegionTable::kFirstCode &&
      regions.last_code() == RegionTable::kLastCode) {
    return kRegionDrawBound;
  }
  return static_cast<uint32_t>(regions.last_code() - regions.first_code() + 1);
}

RandomNumber DrawNumber(RandomSource& random, const RegionTable& regions, int32_t current_year) {
  // The draws, in the one order that makes every run give the same numbers.
  const int32_t code = regions.first_code() + static_cast<int32_t>(random.BelowUntilAccepted(
                                                  RegionDrawBound(regions), regions.ListedBits()));
  std::array<uint32_t, kDrawsAfterRegion> outputs;
  for (uint32_t& output : outputs) output = random.Next();
  return FinishDraw(code, current_year, outputs);
}

RandomNumber FinishDraw(int32_t code, int32_t current_year,
                        const std::array<uint32_t, kDrawsAfterRegion>& outputs) {
  const int32_t year =
      current_year - 100 + static_cast<int32_t>(RandomSource::Scale(outputs[0], 100));
  const int month = 1 + static_cast<int>(RandomSource::Scale(outputs[1], 12));
  const int day = 1 + static_cast<int>(RandomSource::Scale(
                          outputs[2], static_cast<uint32_t>(DaysInMonth(year, month))));
  const int sequence = 1 + static_cast<int>(RandomSource::Scale(outputs[3], 999));
  return ComposeNumber(code, year, month, day, sequence);
}

RandomNumber ComposeNumber(int32_t code, int32_t year, int month, int day, int sequence) {
  RandomNumber number;
  number.code = code;
  number.birth = {.year = year, .month = month, .day = day};
  number.sequence = sequence;
  // The sums are those of the fields at their places, which a four-digit year
  // gives; any other year moves the later fields, and the check character is
  // then taken from the text.
  const bool four_digit_year = year >= 1000 && year <= 9999;
  int32_t sum = 0;
  char* out = PutField(number.chars, kRegionDigits12, code / 10000, sum);
  out = PutField(out, kRegionDigits34, code / 100 % 100, sum);
  out = PutField(out, kRegionDigits56, code % 100, sum);
  if (four_digit_year) {
    out = PutField(out, kCenturyDigits, year / 100, sum);
    out = PutField(out, kYearInCenturyDigits, year % 100, sum);
  } else {
    out = AppendDecimal(out, year);
  }
  out = PutField(out, kMonthDigits, month, sum);
  out = PutField(out, kDayDigits, day, sum);
  out = PutField(out, kSequenceDigits, sequence, sum);
  *out =
      four_digit_year
          ? CheckCharacterOfSum(sum)
          : CheckCharacter(std::string_view(number.chars, static_cast<size_t>(out - number.chars)));
  number.length = static_cast<uint8_t>(out + 1 - number.chars);
  return number;
}

}  // namespace cnid
