#include "menu/app/exit_screen.h"

#include <string>

#include "engine/base/ascii.h"
#include "menu/app/version.h"
#include "menu/console/system/text_file.h"

namespace cnid {

namespace {

constexpr std::string_view kBatchName = "Open.bat";
// Where the exit screen can stop the program (console/console.h, FailSite).
constexpr FailSite kOpenBatCreate{0x00130100};

// The batch removes only itself: a recursive delete would also take every file
// named open.bat in the user's subfolders, which this program never wrote.
std::string OpenBatText(std::string_view update_page) {
  return "@echo off\r\nexplorer \"" + std::string(update_page) + "\"\r\ndel /f /q open.bat\r\n";
}

void WriteOpenBat(Console& console, std::string_view text) {
  TextFile bat(console, kBatchName, kOpenBatCreate);
  bat.Write(text);
  bat.Close();
}

}  // namespace

void ShowExitScreen(Console& console, std::string_view update_page) {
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
    const std::string text = OpenBatText(update_page);
    WriteOpenBat(console, text);
    console.RunBatchAndWait(kBatchName, text);
  }
  console.EndProcess(0);
}

}  // namespace cnid
