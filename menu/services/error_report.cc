#include "menu/services/error_report.h"

#include "menu/console/system/text_file.h"

namespace cnid {

namespace {

constexpr std::string_view kReportName = "Error.Txt";
constexpr std::string_view kBatchName = "open.bat";

void WriteReport(Console& console, const ErrorList& errors) {
  TextFile report(console, kReportName, fail_site::kErrorTxtCreate);
  for (int k = 1; k <= errors.count(); ++k) {
    // The number is the line's place in the list; the finding's own number is
    // inside its message.
    report.Write("Error\t");
    report.WriteInt(k);
    report.Write("：\t\t");
    report.Write(MessageText(errors.at(k)));
    report.EndLine();
  }
  report.Close();
}

// The batch names the report in lower case: file names on the desktop's side are
// not case-sensitive, so "error.txt" is "Error.Txt".
constexpr std::string_view kBatchText = "@echo off\r\nexplorer error.txt\r\ndel open.bat\r\n";

void WriteBatch(Console& console) {
  TextFile batch(console, kBatchName, fail_site::kErrorBatCreate);
  batch.Write(kBatchText);
  batch.Close();
}

}  // namespace

void WriteErrorReport(Console& console, const ErrorList& errors) {
  WriteReport(console, errors);
  WriteBatch(console);
  console.RunBatchAndWait(kBatchName, kBatchText);
}

}  // namespace cnid
