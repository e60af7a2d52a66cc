/*
 * Checks that ReportTemplates::Write gives byte for byte what EmitHolderReport writes for the same
 * number. That report goes into StringSink, which collects the text with CRLF line ends, from the
 * looked-up region, the eight date characters and the full text. Number builds a number by hand
 * from a code, a date and a sequence with a fixed X check character. The tests cover every listed
 * code, every sequence value, and birth years outside four digits.
 */
#include "engine/generator/report_templates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/holder_report.h"
#include "engine/core/regions/region_table.h"
#include "engine/generator/random_number.h"
#include "engine/generator/random_source.h"

namespace cnid {
namespace {

/// The holder report as the query service lays it out, into a string.
class StringSink {
 public:
  void Write(std::string_view bytes) { text.append(bytes); }
  void WriteInt(int32_t value) { text += std::to_string(value); }
  void EndLine() { text += "\r\n"; }
  std::string text;
};

std::string LaidOut(const RegionTable& regions, const RandomNumber& number) {
  StringSink sink;
  const std::string_view text = number.text();
  EmitHolderReport(sink, *regions.Lookup(number.code), text.substr(6, 8), text);
  return sink.text;
}

std::string Written(const ReportTemplates& templates, const RandomNumber& number) {
  char out[ReportTemplates::kRoom];
  return std::string(out, templates.Write(out, number));
}

RandomNumber Number(int32_t code, const char* date, int sequence) {
  RandomNumber number;
  number.code = code;
  // For example, code 110101, date "19240229" and sequence 7 give "11010119240229007X".
  std::snprintf(number.chars, sizeof number.chars, "%06d%s%03dX", code, date, sequence);
  number.length = 18;
  return number;
}

TEST(ReportTemplates, EveryRegionAndSequenceAsTheHolderReportLaysThemOut) {
  const RegionTable regions = RegionTable::Filled();
  const ReportTemplates templates(regions);
  // Every listed code, first and last included, each with another date and
  // sequence code; every value of positions 15 to 17, 000 included.
  int listed = 0;
  for (int32_t code = RegionTable::kFirstCode; code <= RegionTable::kLastCode; ++code) {
    if (!regions.Lookup(code)) continue;
    // Stepping by 7 modulo 1000 gives each code another sequence. Listed code 143, for instance,
    // gets 1001 mod 1000 = 1.
    const int sequence = (listed * 7) % 1000;
    const RandomNumber number = Number(code, listed % 2 == 0 ? "19240229" : "20011231", sequence);
    ASSERT_EQ(Written(templates, number), LaidOut(regions, number)) << number.text();
    ++listed;
  }
  // The loop must have found exactly the number of codes the table says it lists.
  EXPECT_EQ(listed, RegionTable::kListedCount);
  for (int sequence = 0; sequence < 1000; ++sequence) {
    const RandomNumber number = Number(659004, "18400101", sequence);
    ASSERT_EQ(Written(templates, number), LaidOut(regions, number)) << number.text();
  }
}

TEST(ReportTemplates, BirthYearsWithoutFourDigitsKeepTheLayout) {
  // Clocks no machine has: birth years of one to three digits, and of five.
  const RegionTable regions = RegionTable::Filled();
  const ReportTemplates templates(regions);
  RandomSource random;
  // Birth years fall in the hundred years before these current years: 5 to 104 for 105, and 9950
  // to 10049 for 10050, which mixes four and five digits.
  for (const int32_t current_year : {105, 1050, 10050}) {
    for (int i = 0; i < 200; ++i) {
      const RandomNumber number = DrawNumber(random, regions, current_year);
      ASSERT_EQ(Written(templates, number), LaidOut(regions, number)) << number.text();
    }
  }
}

}  // namespace
}  // namespace cnid
