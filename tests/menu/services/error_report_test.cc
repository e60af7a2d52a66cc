/*
 * Checks WriteErrorReport, which writes the findings of an ErrorList to Error.Txt as one numbered
 * CR LF line each. It then writes open.bat, a batch that opens the report and deletes itself, and
 * has the console run it. If either file cannot be created, the process ends through ProcessEnd
 * with that file's failure site, and no batch runs.
 */
#include "menu/services/error_report.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "menu/console/system/runtime_failure.h"
#include "menu/console/virtual_console.h"
#include "tests/test_util.h"

namespace cnid {
namespace {

/// The virtual screen, keeping a copy of each batch file as it was when run: the
/// batch deletes itself, so afterwards there is nothing left to read. What runs is
/// what the file holds.
class BatchCapturingConsole : public VirtualConsole {
 public:
  void RunBatchAndWait(std::string_view name, std::string_view content) override {
    batches_.push_back(testing::ReadFile(std::string(name)));
    // Reading the file itself, not just the content argument, proves that the batch on disk holds
    // exactly the text that is run.
    EXPECT_EQ(batches_.back(), content);
    VirtualConsole::RunBatchAndWait(name, content);
  }
  const std::vector<std::string>& batches() const { return batches_; }

 private:
  std::vector<std::string> batches_;
};

class ErrorReportTest : public ::testing::Test {
 protected:
  // Findings are appended in the given order, and that order sets the line numbers of the report.
  void Report(std::initializer_list<ErrorNumber> findings) {
    ErrorList errors;
    for (ErrorNumber n : findings) errors.Append(n);
    WriteErrorReport(console_, errors);
  }

  std::string ReportFile() const { return testing::ReadFile("Error.Txt"); }

  // Names of everything left in the scratch directory, used to show that the batch removed itself.
  std::vector<std::string> DirectoryEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  testing::ScratchDir dir_;
  BatchCapturingConsole console_;
};

TEST_F(ErrorReportTest, OneMessageIsOneLine) {
  Report({ErrorNumber::kCheckCharacterWrong});
  // A line is Error, a tab, the line number, a full-width colon, two tabs and the message, ending
  // in CR LF.
  EXPECT_EQ(ReportFile(), "Error\t1：\t\t输入数据错误7：第18位验证码错误。\r\n");
}

TEST_F(ErrorReportTest, LinesAreNumberedByPlaceInTheList) {
  Report({ErrorNumber::kRegionNotNumeric, ErrorNumber::kBirthDateNotNumeric,
          ErrorNumber::kSequenceNotNumeric});
  EXPECT_EQ(ReportFile(),
            "Error\t1：\t\t输入数据错误1：前六位不全是数字。\r\n"
            "Error\t2：\t\t输入数据错误3：7位到14位不全是数字。\r\n"
            "Error\t3：\t\t输入数据错误5：15位到17位不全是数字。\r\n");
}

// The colon after the line number is the full-width one of code page 936.
TEST_F(ErrorReportTest, LineLayoutBytes) {
  Report({ErrorNumber::kRegionUnknown});
  const std::string report = ReportFile();
  // Eleven bytes: seven for the text up to the line number, two for the colon and two for the
  // tabs.
  ASSERT_GE(report.size(), 11u);
  EXPECT_EQ(report.substr(0, 7), "Error\t1");
  EXPECT_EQ(static_cast<uint8_t>(report[7]), 0xA3);
  EXPECT_EQ(static_cast<uint8_t>(report[8]), 0xBA);
  EXPECT_EQ(report.substr(9, 2), "\t\t");
  EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
}

TEST_F(ErrorReportTest, TwoDigitLineNumbers) {
  std::initializer_list<ErrorNumber> ten = {
      ErrorNumber::kRegionUnknown,      ErrorNumber::kYearTooEarly,
      ErrorNumber::kMonthInvalid,       ErrorNumber::kLongMonthDayInvalid,
      ErrorNumber::kSequenceNotNumeric, ErrorNumber::kCheckPositionInvalid,
      ErrorNumber::kIllegalCharacters,  ErrorNumber::kNotFifteenDigits,
      ErrorNumber::kFebruaryDayInvalid, ErrorNumber::kShortMonthDayInvalid};
  Report(ten);
  const std::string report = ReportFile();
  const size_t last = report.rfind("Error\t");
  // The tenth line number takes two digits, with no padding.
  EXPECT_EQ(report.substr(last), "Error\t10：\t\t输入数据错误11：小月日期错误！\r\n");
}

TEST_F(ErrorReportTest, ShorterReportReplacesLongerOne) {
  Report({ErrorNumber::kRegionUnknown, ErrorNumber::kYearTooEarly, ErrorNumber::kMonthInvalid,
          ErrorNumber::kLongMonthDayInvalid, ErrorNumber::kSequenceNotNumeric,
          ErrorNumber::kCheckPositionInvalid});
  // The second report must truncate the file, leaving none of the first report's six lines.
  Report({ErrorNumber::kMonthInvalid});
  EXPECT_EQ(ReportFile(), "Error\t1：\t\t输入数据错误9：生日月份错误。\r\n");
}

TEST_F(ErrorReportTest, BatchOpensTheReportAndDeletesItself) {
  Report({ErrorNumber::kCheckCharacterWrong});
  ASSERT_EQ(console_.batches().size(), 1u);
  EXPECT_EQ(console_.batches()[0], "@echo off\r\nexplorer error.txt\r\ndel open.bat\r\n");
  EXPECT_EQ(console_.opened(), std::vector<std::string>{"error.txt"});
  // Only the report stays, because the batch has deleted itself.
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"Error.Txt"});
  // With echo off the batch prints nothing.
  EXPECT_TRUE(console_.Screen().empty());
}

TEST_F(ErrorReportTest, FileThatCannotBeCreatedStopsTheProgram) {
  const struct {
    const char* blocked;
    FailSite site;
  } rows[] = {
      {"Error.Txt", fail_site::kErrorTxtCreate},
      {"open.bat", fail_site::kErrorBatCreate},
  };
  for (const auto& row : rows) {
    // Each row gets its own scratch directory, so the directory blocking one row's file does not
    // block the other's.
    testing::ScratchDir dir;
    std::filesystem::create_directory(row.blocked);  // a directory cannot be opened for writing
    testing::FakeConsole console;
    ErrorList errors;
    errors.Append(ErrorNumber::kRegionUnknown);
    EXPECT_THROW(WriteErrorReport(console, errors), ProcessEnd) << row.blocked;
    EXPECT_EQ(console.failure_site, row.site.code) << row.blocked;
    EXPECT_TRUE(console.batches.empty()) << row.blocked;
  }
}

}  // namespace
}  // namespace cnid
