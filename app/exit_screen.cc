#include "app/exit_screen.h"

#include <string>

#include "app/version.h"
#include "base/ascii.h"
#include "console/system/text_file.h"

namespace cnid {

namespace {

constexpr std::string_view kBatchName = "Open.bat";
// Where the exit screen can stop the program (console/console.h, FailSite).
constexpr FailSite kOpenBatCreate{0x00130100};

// The batch removes only itself: a recursive delete would also take every file
// named open.bat in the user's subfolders, which this program never wrote.
void WriteOpenBat(Console& console, std::string_view update_page) {
  TextFile bat(console, kBatchName, kOpenBatCreate);
  bat.Write("@echo off");
  bat.EndLine();
  bat.Write("explorer \"");
  bat.Write(update_page);
  bat.Write("\"");
  bat.EndLine();
  bat.Write("del /f /q open.bat");
  bat.EndLine();
  bat.Close();
}

}  // namespace

void DOUTING(Console& console, std::string_view update_page) {
  console.ClearScreen();
  console.Write("感谢使用该软件！");
  console.EndLine();
  console.Write("软件来自：Morvek");
  console.EndLine();
  console.Write(kVersionLabel);
  console.Write(kVersion);
  console.EndLine();
  console.Write("请按[Q]键升级软件，或按任意键退出");
  console.EndLine();

  if (UpperCase(console.ReadKey()) == 'Q') {
    WriteOpenBat(console, update_page);
    console.RunBatchAndWait(kBatchName);
  }
  console.EndProcess(0);
}

}  // namespace cnid
