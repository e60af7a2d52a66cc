/*
 * Draws the seven menu lines, puts the cursor right after the prompt on the second row, and waits
 * for one key. Any key outside '0' to '4' redraws the whole menu.
 */
#include "menu/app/main_menu.h"

#include <array>
#include <string_view>

namespace cnid {

namespace {

constexpr std::array<std::string_view, 7> kMenuLines = {
    "欢迎使用Morvek - Kestrune软件",
    "软件将提供以下服务，请选择相对应的数字运作软件：",
    "[1]:查询或检验18位身份证件",
    "[2]:18位身份证件转15位身份证件",
    "[3]:15位身份证件转18位身份证件",
    "[4]:随机生成正确的18位身份证件",
    "[0]:退出软件",
};

// Right after the closing "：" of the second line, which is 48 columns wide.
constexpr int kKeyColumn = 49;
constexpr int kKeyRow = 2;

}  // namespace

uint8_t ChooseFromMainMenu(Console& console) {
  for (;;) {
    console.ClearScreen();
    for (std::string_view line : kMenuLines) {
      console.Write(line);
      console.EndLine();
    }
    console.PlaceCursor(kKeyColumn, kKeyRow);
    const uint8_t key = console.ReadKey();
    // The key byte itself is returned, not its value: choosing [1] returns 49.
    if (key >= '0' && key <= '4') return key;
  }
}

}  // namespace cnid
