/*
 * Runs the interactive program. It prepares the region table, shows the version screen once, then
 * loops reading a main-menu key and dispatching it to a service. The query and both conversion
 * services share the driver's region table and error list. The generator gets the table and the
 * random source. Each of these lives as long as the driver.
 */
#include "menu/app/driver.h"

#include <array>

#include "menu/app/exit_screen.h"
#include "menu/app/main_menu.h"
#include "menu/app/version.h"
#include "menu/services/eighteen_to_fifteen.h"
#include "menu/services/fifteen_to_eighteen.h"
#include "menu/services/generator_service.h"
#include "menu/services/query_service.h"

namespace cnid {

namespace {

constexpr std::array<std::string_view, 8> kWhatIsNew = {
    "软件更新处：",
    "  1.增强[随机生成]插件",
    "  2.更新软件来源",
    "  3.推测出同一生日的最少人数",
    "  4.防止中途结束导致文件0字节",
    "  5.地名具体化",
    "  6.修复[应用3]的BUG",
    "  7.添加循环使用功能",
};

}  // namespace

Driver::Driver(Console& console, std::string_view update_page)
    : console_(console), update_page_(update_page) {}

void Driver::Run() {
  // StartUp must come first: every service reads regions_, which is empty until FillRegions runs.
  StartUp();
  ShowVersionScreen();
  // Serve returns after each service, so the menu comes back; this loop has no exit of its own.
  for (;;) Serve(ChooseFromMainMenu(console_));
}

void Driver::StartUp() {
  console_.HighIntensity();
  console_.ClearScreen();
  console_.Write("正在初始化软件...");
  console_.EndLine();
  regions_.MarkAllUnlisted();
  regions_.FillRegions();
}

void Driver::ShowVersionScreen() {
  console_.ClearScreen();
  console_.Write(kVersionLabel);
  console_.Write(kVersion);
  console_.EndLine();
  for (std::string_view line : kWhatIsNew) {
    console_.Write(line);
    console_.EndLine();
  }
  console_.Write("请按任意键继续...");
  // The key read is discarded; any key continues.
  console_.ReadKey();
}

void Driver::Serve(uint8_t menu_key) {
  switch (menu_key) {
    case '1':
      RunQueryService(console_, regions_, errors_);
      break;
    case '2':
      RunEighteenToFifteen(console_, regions_, errors_);
      break;
    case '3':
      RunFifteenToEighteen(console_, regions_, errors_);
      break;
    case '4':
      RunGeneratorService(console_, regions_, random_);
      break;
    default:  // only "0" is left
      ShowExitScreen(console_, update_page_);
  }
}

}  // namespace cnid
