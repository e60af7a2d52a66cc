#include "menu/services/generator_service.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/error_list.h"
#include "engine/core/regions/region_table.h"
#include "engine/core/validator.h"
#include "engine/generator/random_number.h"
#include "engine/generator/random_source.h"
#include "menu/console/virtual_console.h"
#include "menu/services/generator_progress.h"
#include "tests/test_util.h"

namespace cnid {
namespace {

using namespace std::string_literals;
using Rows = std::pair<std::string, std::string>;

/// True while some open file description holds a lock on the file (the generator's
/// TextFile holds one until the file is closed).
bool IsLocked(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return locked;
}

/// A virtual screen that keeps rows 1 and 2 as they stood at every screen update
/// and before every clearing, whose monotonic clock moves on by a step at every
/// look, whose date can turn to the next year, and which can be interrupted (as by
/// Ctrl+C) while a generation holds interruptions.
class RecordingConsole : public VirtualConsole {
 public:
  std::chrono::steady_clock::time_point MonotonicNow() override {
    now += clock_step;
    return now;
  }
  void ClearScreen() override {
    before_clear.emplace_back(Row(1), Row(2));
    VirtualConsole::ClearScreen();
  }
  void EndUpdate() override {
    updates.emplace_back(Row(1), Row(2));
    VirtualConsole::EndUpdate();
  }
  bool ShowsProgress() const override { return shows_progress; }
  LocalDate Today() override {
    LocalDate today = VirtualConsole::Today();
    if (++date_reads > new_year_after) ++today.year;
    if (deferring && date_reads == interrupt_at_date_read) interrupted = true;
    return today;
  }

  void DeferInterruptions() override {
    deferring = true;
    interrupted = interrupt_at_date_read == 0;
  }
  bool InterruptionPending() const override { return deferring && interrupted; }
  void AllowInterruptions() override {
    deferring = false;
    if (!interrupted) return;
    // The process ends here by the signal: what the file holds now is what stays.
    file_at_end = cnid::testing::ReadFile("SIDS.Txt");
    locked_at_end = IsLocked("SIDS.Txt");
    throw ProcessEnd{128 + SIGINT};
  }

  std::vector<Rows> updates;
  std::vector<Rows> before_clear;
  std::chrono::steady_clock::time_point now;
  std::chrono::steady_clock::duration clock_step{0};
  bool shows_progress = true;
  int date_reads = 0;
  int new_year_after = 1 << 30;

  // The interruption comes while the date of this number is read (numbers count
  // from 1), or as soon as interruptions are held (0), or never (-1).
  int interrupt_at_date_read = -1;
  bool deferring = false;
  bool interrupted = false;
  std::string file_at_end;
  bool locked_at_end = false;
};

/// The numbers of a run as the documented draws give them, computed here straight
/// from std::mt19937 and the GB 11643 weights, apart from the code under test.
class ReferenceNumbers {
 public:
  explicit ReferenceNumbers(const RegionTable& regions) : regions_(regions) {}

  std::string Next(int current_year) {
    auto below = [this](uint32_t n) {
      return static_cast<int>((static_cast<uint64_t>(engine_()) * n) >> 32);
    };
    int code;
    do {
      code = 110000 + below(550000);
    } while (!regions_.Lookup(code));
    const int year = current_year - 100 + below(100);
    const int month = 1 + below(12);
    const bool leap = year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
    const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int day = 1 + below(static_cast<uint32_t>(days[month - 1]));
    const int sequence = 1 + below(999);
    char text[64];
    std::snprintf(text, sizeof text, "%06d%04d%02d%02d%03d", code, year, month, day, sequence);
    const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i) sum += weights[i] * (text[i] - '0');
    return std::string(text, 17) + "10X98765432"[sum % 11];
  }

 private:
  const RegionTable& regions_;
  std::mt19937 engine_{0};
};

std::vector<std::string> SplitLines(std::string_view file) {
  std::vector<std::string> lines;
  for (size_t end; (end = file.find("\r\n")) != std::string_view::npos;
       file.remove_prefix(end + 2)) {
    lines.emplace_back(file.substr(0, end));
  }
  EXPECT_TRUE(file.empty()) << "bytes after the last CR LF";
  return lines;
}

/// The four report lines of a number, spelt out from its digits.
std::vector<std::string> ExpectedReport(const RegionTable& regions, const std::string& number) {
  const int sequence = std::stoi(number.substr(14, 3));
  const bool female = (number[16] - '0') % 2 == 0;
  return {"户口："s + std::string(*regions.Lookup(std::stoi(number.substr(0, 6)))),
          "生日："s + number.substr(6, 4) + "年" + number.substr(10, 2) + "月" +
              number.substr(12, 2) + "日",
          "性别："s + (female ? "女" : "男"),
          "至少有"s + std::to_string((sequence - 1) / 2) +
              (female ? "人和她同年同月同日生" : "人和他同年同月同日生")};
}

class Generator : public ::testing::Test {
 protected:
  Generator() : regions_(RegionTable::Filled()) { console_.SetToday({2024, 6, 15, 6}); }

  /// Runs the service on `keys`; the exit status when the process ended inside
  /// it, or nothing when it returned.
  std::optional<int> Run(std::string_view keys) {
    console_.QueueKeys(keys);
    try {
      RunGeneratorService(console_, regions_, random_);
      return std::nullopt;
    } catch (const ProcessEnd& end) {
      return end.status;
    }
  }

  std::string Sids() const { return cnid::testing::ReadFile("SIDS.Txt"); }

  cnid::testing::ScratchDir scratch_;
  RecordingConsole console_;
  RegionTable regions_;
  RandomSource random_;
};

TEST_F(Generator, FirstNumbersOfARunAreThoseOfTheReferenceDraws) {
  ASSERT_EQ(Run("5\r00x"), std::nullopt);
  ReferenceNumbers reference(regions_);
  std::string expected;
  for (int i = 0; i < 5; ++i) expected += reference.Next(2024) + "\r\n";
  EXPECT_EQ(Sids(), expected);
  // The first numbers of every run in 2024, as first worked out.
  EXPECT_EQ(Sids().substr(0, 60),
            "371083194808053388\r\n"
            "530701195912237504\r\n"
            "141030196706108812\r\n");
}

TEST_F(Generator, EveryRunStartsAfreshAndASecondGenerationContinues) {
  ASSERT_EQ(Run("3\r00x"), std::nullopt);
  const std::string first = Sids();
  ASSERT_EQ(Run("3\r00x"), std::nullopt);
  const std::string second = Sids();

  ReferenceNumbers reference(regions_);
  std::string expected;
  for (int i = 0; i < 3; ++i) expected += reference.Next(2024) + "\r\n";
  EXPECT_EQ(first, expected);
  expected.clear();
  for (int i = 0; i < 3; ++i) expected += reference.Next(2024) + "\r\n";
  EXPECT_EQ(second, expected);

  // Another run of the program: its own random source, the same first file.
  RandomSource next_run;
  console_.QueueKeys("3\r00x");
  RunGeneratorService(console_, regions_, next_run);
  EXPECT_EQ(Sids(), first);
}

TEST_F(Generator, BirthYearsFollowTheDateOfEachNumber) {
  console_.new_year_after = 2;  // the clock passes New Year's Eve after two numbers
  ASSERT_EQ(Run("4\r00x"), std::nullopt);
  ReferenceNumbers reference(regions_);
  std::string expected;
  for (const int year : {2024, 2024, 2025, 2025}) expected += reference.Next(year) + "\r\n";
  EXPECT_EQ(Sids(), expected);
}

TEST_F(Generator, FileLayoutOfEveryAnswerAndCountWidth) {
  for (const int count : {1, 10, 250}) {
    for (const bool report : {false, true}) {
      for (const bool numbered : {false, true}) {
        SCOPED_TRACE("count " + std::to_string(count) + " report " + std::to_string(report) +
                     " numbered " + std::to_string(numbered));
        RandomSource run_source;
        console_.QueueKeys(std::to_string(count) + "\r" + (report ? "1" : "0") +
                           (numbered ? "1" : "0") + "x");
        RunGeneratorService(console_, regions_, run_source);
        const std::string file = Sids();
        const auto lines = SplitLines(file);
        const size_t per_record = 1 + (report ? 4 : 0) + (numbered ? 2 : 0);
        ASSERT_EQ(lines.size(), per_record * count);

        ReferenceNumbers reference(regions_);
        const int width = static_cast<int>(std::to_string(count).size());
        for (int j = 1; j <= count; ++j) {
          auto line = lines.begin() + static_cast<ptrdiff_t>(per_record * (j - 1));
          if (numbered) {
            std::string ordinal = std::to_string(j);
            ordinal.insert(0, width - ordinal.size(), '0');
            ASSERT_EQ(*line++, "       第" + ordinal + "件身份证");
          }
          const std::string number = reference.Next(2024);
          ASSERT_EQ(*line++, number);
          if (report) {
            for (const std::string& expected : ExpectedReport(regions_, number)) {
              ASSERT_EQ(*line++, expected) << number;
            }
          }
          if (numbered) {
            ASSERT_EQ(*line++, "");
          }
        }
        if (!report && !numbered) {
          EXPECT_EQ(file.size(), 20u * count);
        }
        if (numbered) {
          EXPECT_TRUE(file.ends_with("\r\n\r\n"));
        }
      }
    }
  }
}

TEST_F(Generator, NumberingSamples) {
  ASSERT_EQ(Run("1\r01x"), std::nullopt);
  EXPECT_TRUE(Sids().starts_with("       第1件身份证\r\n"));
  ASSERT_EQ(Run("1000\r01x"), std::nullopt);
  const auto lines = SplitLines(Sids());
  EXPECT_EQ(lines[0], "       第0001件身份证");
  EXPECT_EQ(lines[size_t{3} * 6], "       第0007件身份证");
  EXPECT_EQ(lines[size_t{3} * 999], "       第1000件身份证");
}

/// The progress rows after the update that shows `done` of `count` finished.
Rows ProgressRows(int32_t done, int32_t count) {
  std::string finished = std::to_string(done);
  finished.resize(std::to_string(count).size(), ' ');
  // Written over "     %": 100.00 covers the percent sign.
  std::string percent = "     %";
  // The percentage's own rounding is tested with the progress display.
  char buffer[8];
  const std::string_view written = PercentText(done, count, buffer);
  percent.replace(0, written.size(), written);
  return {"共" + std::to_string(count) + "件任务；已完成" + finished + "件", "已完成" + percent};
}

TEST_F(Generator, ProgressAtTheScreensPace) {
  // Every look at the clock finds 7 ms passed: a frame (1/60 s) has passed at
  // every third look since the last update shown.
  console_.clock_step = std::chrono::milliseconds(7);
  ASSERT_EQ(Run("3000\r11x"), std::nullopt);
  constexpr int32_t kLooks = GeneratorProgress::kNumbersPerClockLook;
  // The first update, one every three looks, and the one before the last number.
  const std::vector<int32_t> shown = {0, 3 * kLooks, 6 * kLooks, 9 * kLooks, 2999};
  std::vector<Rows> expected;
  expected.reserve(shown.size());
  for (const int32_t done : shown) expected.push_back(ProgressRows(done, 3000));
  EXPECT_EQ(console_.updates, expected);
  EXPECT_EQ(console_.updates.front(), Rows("共3000件任务；已完成0   件", "已完成0.00 %"));
  EXPECT_EQ(console_.updates.back(), Rows("共3000件任务；已完成2999件", "已完成99.97%"));
  // The screen never shows all 3000 finished: the completion message replaces it.
  EXPECT_EQ(console_.before_clear.back(), console_.updates.back());
  EXPECT_EQ(console_.Screen(), std::vector<std::string>{"已完成！请按任意键继续"});
  EXPECT_EQ(console_.pending_keys(), 0u);
  EXPECT_EQ(SplitLines(Sids()).size(), 7u * 3000);
}

TEST_F(Generator, ProgressWithoutTimePassingShowsTheFirstAndTheLastUpdate) {
  for (const int32_t count : {1, 2, 250, 20000}) {
    console_.updates.clear();
    ASSERT_EQ(Run(std::to_string(count) + "\r00x"), std::nullopt);
    std::vector<Rows> expected = {ProgressRows(0, count)};
    if (count > 1) expected.push_back(ProgressRows(count - 1, count));
    EXPECT_EQ(console_.updates, expected) << count;
  }
  // Above 20,000 numbers the last update reads 100.00 over the percent sign.
  EXPECT_EQ(console_.updates.back(), Rows("共20000件任务；已完成19999件", "已完成100.00"));
}

TEST_F(Generator, ProgressRowsWithoutNumbers) {
  struct Case {
    const char* count;
    const char* row1;
  } cases[] = {{"0", "共0件任务；已完成 件"}, {"-5", "共-5件任务；已完成  件"}};
  for (const Case& c : cases) {
    std::filesystem::remove("SIDS.Txt");
    console_.updates.clear();
    ASSERT_EQ(Run(c.count + "\r11x"s), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists("SIDS.Txt"));
    EXPECT_EQ(Sids(), "");
    EXPECT_TRUE(console_.updates.empty());
    EXPECT_EQ(console_.before_clear.back(), Rows(c.row1, "已完成     %"));
    EXPECT_EQ(console_.Screen(), std::vector<std::string>{"已完成！请按任意键继续"});
  }
}

TEST_F(Generator, NoProgressUpdatesWhenNobodyWatches) {
  console_.shows_progress = false;
  ASSERT_EQ(Run("30\r00x"), std::nullopt);
  EXPECT_TRUE(console_.updates.empty());
  EXPECT_EQ(console_.before_clear.back(), Rows("共30件任务；已完成  件", "已完成     %"));
  EXPECT_EQ(Sids().size(), 20u * 30);
}

TEST_F(Generator, CountThatIsNotAWholeNumberIsAskedAgain) {
  EXPECT_EQ(Run("12abc\r"), kEndOfInputStatus);
  EXPECT_EQ(console_.Screen(), std::vector<std::string>{"请输入需要的身份证个数："});
  ASSERT_EQ(Run("1.5\r 2  rest of line\r00x"), std::nullopt);
  EXPECT_EQ(Sids().size(), 40u);
}

TEST_F(Generator, QuestionsRepeatOnOtherKeys) {
  EXPECT_EQ(Run("3\r5a\r"), kEndOfInputStatus);
  EXPECT_EQ(console_.Screen(),
            (std::vector<std::string>{"是否需要输出额外信息？", "[1]:需要           [0]:不需要"}));
  // The file is created only once both questions are answered.
  EXPECT_FALSE(std::filesystem::exists("SIDS.Txt"));
  EXPECT_EQ(Run("3\r1\x1b"), kEndOfInputStatus);
  EXPECT_EQ(console_.Screen(), (std::vector<std::string>{"是否需要多余空行及编码？",
                                                         "[1]:需要           [0]:不需要"}));
  EXPECT_FALSE(std::filesystem::exists("SIDS.Txt"));
  ASSERT_EQ(Run("3\r91x0x"), std::nullopt);
  EXPECT_EQ(SplitLines(Sids()).size(), 3u * 5);  // reports, no numbering
}

TEST_F(Generator, ReplacesAnEarlierFile) {
  { std::ofstream("SIDS.Txt") << "an older and much longer file of numbers"; }
  ASSERT_EQ(Run("0\r00x"), std::nullopt);
  EXPECT_EQ(Sids(), "");
}

TEST_F(Generator, FileThatCannotBeCreatedStopsTheProgram) {
  std::filesystem::create_directory("SIDS.Txt");
  EXPECT_EQ(Run("3\r00x"), 5);
  EXPECT_EQ(console_.Row(3), "Runtime error 5 at $00330100");
  EXPECT_EQ(console_.pending_keys(), 1u);  // the completion key was never read
}

TEST_F(Generator, WriteThatFailsStopsTheProgramBeforeTheCompletionMessage) {
  // A file size limit makes the write of the first full block fail (EFBIG).
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 100'000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const auto status = Run("20000\r11x");
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(status, 101);
  bool finished_shown = false;
  for (const auto& line : console_.Screen()) finished_shown |= line == "已完成！请按任意键继续";
  EXPECT_FALSE(finished_shown);
  EXPECT_EQ(console_.pending_keys(), 1u);
  EXPECT_FALSE(console_.deferring) << "interruptions still held after the failure stop";
}

TEST_F(Generator, InterruptionKeepsEveryRecordMadeAndEndsOnceTheFileIsClosed) {
  struct Case {
    bool watched;      // the progress screen is drawn
    int interrupt_at;  // see RecordingConsole::interrupt_at_date_read
    int32_t count;
    int records;  // whole records in the file
  } cases[] = {
      {true, 3, 1000, 3},   // in the middle of a generation
      {false, 3, 1000, 3},  // the same in a scripted run
      {true, 1, 1000, 1},   // during the first number
      {true, 0, 1000, 0},   // before the first number: an empty file, still closed
      {true, 5, 5, 5},      // during the last number: every record, and still no success
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("watched " + std::to_string(c.watched) + " interrupted in number " +
                 std::to_string(c.interrupt_at) + " of " + std::to_string(c.count));
    random_ = RandomSource();
    console_.updates.clear();
    console_.date_reads = 0;
    console_.shows_progress = c.watched;
    console_.interrupt_at_date_read = c.interrupt_at;
    console_.file_at_end = "unread";

    ASSERT_EQ(Run(std::to_string(c.count) + "\r11x"), 128 + SIGINT);

    // The records made, whole and in order, all written and the file closed
    // before the interruption ended the process.
    ReferenceNumbers reference(regions_);
    const int width = CountWidth(c.count);
    std::string expected;
    for (int j = 1; j <= c.records; ++j) {
      std::string ordinal = std::to_string(j);
      ordinal.insert(0, width - ordinal.size(), '0');
      expected += "       第" + ordinal + "件身份证\r\n";
      const std::string number = reference.Next(2024);
      expected += number + "\r\n";
      for (const std::string& line : ExpectedReport(regions_, number)) expected += line + "\r\n";
      expected += "\r\n";
    }
    EXPECT_EQ(console_.file_at_end, expected);
    EXPECT_FALSE(console_.locked_at_end) << "the file was still open";
    EXPECT_EQ(Sids(), expected);
    // No number is made after the interruption, and no word of success is shown.
    EXPECT_EQ(console_.date_reads, c.records);
    ASSERT_EQ(console_.pending_keys(), 1u);
    console_.ReadKey();  // the key for the completion message, never asked for
    for (const auto& row : console_.Screen()) EXPECT_NE(row, "已完成！请按任意键继续");
    if (c.watched) {
      // The screen last showed the count in the file (one less when the last
      // number was already under way), although the clock stood still.
      const int shown = std::min(c.records, c.count - 1);
      ASSERT_FALSE(console_.updates.empty());
      EXPECT_EQ(console_.updates.back(), ProgressRows(shown, c.count));
      EXPECT_EQ(console_.Row(1), ProgressRows(shown, c.count).first);
    } else {
      EXPECT_TRUE(console_.updates.empty());
    }
  }
}

}  // namespace
}  // namespace cnid
