#include "engine/core/eighteen_lines.h"

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/judge.h"
#include "engine/core/regions/region_editions.h"
#include "gtest/gtest.h"
#include "tests/engine/core/crafted_numbers.h"

namespace cnid {
namespace {

constexpr LinesKernel kKernels[] = {LinesKernel::kPortable, LinesKernel::kSsse3};

const char* NameOf(LinesKernel kernel) {
  switch (kernel) {
    case LinesKernel::kPortable:
      return "portable";
    case LinesKernel::kSsse3:
      return "ssse3";
  }
  return "?";
}

/// The tables a count judges by: the interactive program's, every edition's, one
/// year's, and every edition's with the residence permits.
const std::vector<RegionTable>& Tables() {
  static const std::vector<RegionTable> tables = [] {
    std::vector<RegionTable> made;
    made.push_back(RegionTable::Filled());
    made.push_back(BuildRegionTable({.editions = RegionEditions::kAll}, RegionUse::kLookup));
    made.push_back(
        BuildRegionTable({.editions = RegionEditions::kYear, .year = 1985}, RegionUse::kLookup));
    made.push_back(
        BuildRegionTable({.editions = RegionEditions::kAll, .permits = true}, RegionUse::kLookup));
    return made;
  }();
  return tables;
}

/// Days of judging: an ordinary one, a leap day, the year's last, and one whose
/// month and day lie beyond any date's (a caller may give any).
constexpr LocalDate kDays[] = {
    testing::kToday, {2000, 2, 29, 2}, {2026, 12, 31, 4}, {2026, 13, 40, 0}};

/// Numbers near validity for `table`: listed codes and their neighbours, the
/// table's edges, dates at month ends, leap days and around the days of judging,
/// the right check character or another, X and x anywhere, then now and then a
/// byte changed (a line end among them), all 18 bytes long.
class NearValidLines {
 public:
  explicit NearValidLines(const RegionTable& table, uint32_t seed) : random_(seed) {
    for (const int32_t code : ListedCodes(table)) codes_.push_back(code);
    for (const int32_t edge : {table.first_code(), table.last_code()}) {
      for (const int32_t near : {edge - 1, edge, edge + 1}) codes_.push_back(near);
    }
    for (const int32_t code : {0, 999999, 110000, 810000, 820000, 830000, 830001}) {
      codes_.push_back(code);
    }
  }

  std::string Next() {
    int32_t code = codes_[static_cast<size_t>(Pick(0, static_cast<int>(codes_.size()) - 1))];
    if (Pick(0, 3) == 0) code += Pick(-1, 1);
    char body[32];
    const int32_t year =
        Pick(0, 3) == 0 ? kYears[Pick(0, std::size(kYears) - 1)] : Pick(1830, 2100);
    const int month = Pick(0, 13);
    const int day = Pick(0, 3) == 0 ? Pick(27, 32) : Pick(0, 32);
    std::snprintf(body, sizeof body, "%06d%04d%02d%02d%03d", (code % 1000000 + 1000000) % 1000000,
                  year, month, day, Pick(0, 999));
    std::string number(body, 17);
    if (Pick(0, 3) == 0) {
      const LocalDate today = kDays[Pick(0, std::size(kDays) - 1)];
      std::snprintf(body, sizeof body, "%04d%02d%02d", today.year, today.month % 100,
                    (today.day + Pick(-1, 1)) % 100);
      number.replace(6, 8, body, 8);
    }
    number = testing::WithCheck(number);
    switch (Pick(0, 8)) {
      case 0:  // another check character
        number[17] = "0123456789XxY"[Pick(0, 12)];
        break;
      case 1:  // X or x anywhere
        number[static_cast<size_t>(Pick(0, 17))] = Pick(0, 1) == 0 ? 'X' : 'x';
        break;
      case 2:  // any byte anywhere: a line end, a space, a letter, a high byte
        number[static_cast<size_t>(Pick(0, 17))] = static_cast<char>(Pick(0, 255));
        break;
      case 3:  // a digit's neighbours, a letter, a blank
        number[static_cast<size_t>(Pick(0, 17))] = "/:0O l"[Pick(0, 5)];
        break;
      case 4:  // a second byte changed
        number[static_cast<size_t>(Pick(0, 17))] = static_cast<char>(Pick(0, 127));
        number[static_cast<size_t>(Pick(0, 17))] = "/:0O X"[Pick(0, 5)];
        break;
      default:
        break;
    }
    if (number[17] == 'X' && Pick(0, 1) == 0) number[17] = 'x';
    return number;
  }

 private:
  static constexpr int32_t kYears[] = {1839, 1840, 1900, 1999, 2000, 2004, 2026, 2027, 2100};

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  int Pick(int low, size_t high) { return Pick(low, static_cast<int>(high)); }

  std::mt19937 random_;
  std::vector<int32_t> codes_;
};

/// The findings of `number` as Judge finds them, bit n for finding n, when its
/// bytes are plain (ASCII, no line end); nothing for any other.
std::optional<uint32_t> JudgedFindings(const std::string& number, const RegionTable& table,
                                       LocalDate today, Rules rules) {
  for (const char byte : number) {
    if (static_cast<uint8_t>(byte) >= 0x80 || byte == '\n' || byte == '\r') return std::nullopt;
  }
  const Verdict verdict = Judge({.bytes = number, .characters = 18}, table, today, rules);
  uint32_t findings = 0;
  for (int k = 1; k <= verdict.errors.count(); ++k) {
    findings |= uint32_t{1} << static_cast<unsigned>(verdict.errors.at(k));
  }
  return findings;
}

/// `verdicts` of a run of `count` lines hold `expected`.
void ExpectVerdicts(const eighteen_lines::RunVerdicts& verdicts,
                    const std::vector<std::optional<uint32_t>>& expected,
                    const std::string& where) {
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(((verdicts.judged >> i) & 1U) != 0, expected[i].has_value())
        << where << " line " << i;
    if (expected[i]) {
      ASSERT_EQ(verdicts.findings[i], *expected[i]) << where << " line " << i;
    }
  }
  if (expected.size() < EighteenLines::kMaxRun) {
    ASSERT_EQ(verdicts.judged >> expected.size(), 0U) << where;
  }
}

// Every kernel this processor has gives each line of plain bytes in a run the
// findings of Judge, the portable judge, on every table, day and rule set, and
// leaves every other line alone.
TEST(EighteenLines, EveryKernelPassesWhatPassesPasses) {
  uint32_t seed = 20261214;
  for (const RegionTable& table : Tables()) {
    NearValidLines lines(table, ++seed);
    for (const LocalDate today : kDays) {
      for (const Rules rules : {Rules::kMenu, Rules::kStrict}) {
        for (int round = 0; round < 400; ++round) {
          // A run of 1 to 64 lines of 19 bytes, and a line of another shape after it.
          const size_t count = 1 + static_cast<size_t>(round) % EighteenLines::kMaxRun;
          std::string data;
          std::vector<std::optional<uint32_t>> expected;
          for (size_t i = 0; i < count; ++i) {
            const std::string number = lines.Next();
            expected.push_back(JudgedFindings(number, table, today, rules));
            data += number + '\n';
          }
          data += "11010519491231002\n";
          for (const LinesKernel kernel : kKernels) {
            if (!EighteenLines::Supports(kernel)) continue;
            const EighteenLines judge(table, today, rules, kernel);
            ASSERT_EQ(judge.kernel(), kernel);
            eighteen_lines::RunVerdicts verdicts;
            verdicts.judged = ~uint64_t{0};
            ASSERT_EQ(judge.Judge(data, verdicts), count) << NameOf(kernel);
            ExpectVerdicts(verdicts, expected,
                           std::string(NameOf(kernel)) + " round " + std::to_string(round) +
                               (rules == Rules::kMenu ? " menu" : " strict"));
          }
        }
      }
    }
  }
}

// A run is the lines of 18 bytes and a LF at the start, at most 64 of them: a
// line of another length, a CR before the LF, or a line cut by the end of the
// data ends it. Within it, only the lines of ASCII without a line end among
// their bytes are judged.
TEST(EighteenLines, ARunEndsAtALineOfAnotherShape) {
  const std::string valid = testing::kValid + "\n";
  struct Case {
    std::string data;
    size_t run;
    uint64_t judged;
    uint32_t second_findings;  // of the second line, where it is judged
  };
  std::string many;
  for (int i = 0; i < 70; ++i) many += valid;
  const Case cases[] = {
      {"", 0, 0, 0},
      {valid.substr(0, 18), 0, 0, 0},
      {testing::kValid + "\r\n" + valid, 0, 0, 0},
      {valid + valid + "1\n" + valid, 2, 0b11, 0},
      {valid + "110105194912310021\n" + valid.substr(0, 18), 2, 0b11, 1U << 7},
      {"1101051949123\n002X\n" + valid, 2, 0b10, 0},
      {valid + "1101051949\xFF"
               "231002X\n",
       2, 0b01, 0},
      {valid + "1101051949123\r002X\n", 2, 0b01, 0},
      {valid + "99999919491231002?\n", 2, 0b11, (1U << 2) | (1U << 6)},
      {valid + "11010519491231A02X\n", 2, 0b11, 1U << 5},
      {many, 64, ~uint64_t{0}, 0},
  };
  const RegionTable table = RegionTable::Filled();
  for (const LinesKernel kernel : kKernels) {
    if (!EighteenLines::Supports(kernel)) continue;
    const EighteenLines judge(table, testing::kToday, Rules::kStrict, kernel);
    for (const Case& row : cases) {
      eighteen_lines::RunVerdicts verdicts;
      verdicts.judged = 1;
      EXPECT_EQ(judge.Judge(row.data, verdicts), row.run) << NameOf(kernel) << " " << row.data;
      EXPECT_EQ(verdicts.judged, row.judged) << NameOf(kernel) << " " << row.data;
      if ((row.judged & 0b10) != 0) {
        EXPECT_EQ(verdicts.findings[1], row.second_findings) << NameOf(kernel) << " " << row.data;
      }
    }
  }
}

// The portable kernel is there on every processor, and the best is one of them.
TEST(EighteenLines, ThePortableKernelIsAlwaysThere) {
  EXPECT_TRUE(EighteenLines::Supports(LinesKernel::kPortable));
  EXPECT_TRUE(EighteenLines::Supports(EighteenLines::BestKernel()));
  // An unsupported choice falls back to the portable kernel.
  const RegionTable table = RegionTable::Filled();
  for (const LinesKernel kernel : kKernels) {
    const EighteenLines judge(table, testing::kToday, Rules::kStrict, kernel);
    EXPECT_EQ(judge.kernel(), EighteenLines::Supports(kernel) ? kernel : LinesKernel::kPortable);
  }
}

}  // namespace
}  // namespace cnid
