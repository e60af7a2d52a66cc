/*
 * Tests drive the menu program through a virtual console: keys are queued up front, the driver
 * runs until it ends the process by throwing ProcessEnd, and the status carried by that exception
 * is what Run returns. When the queued keys run out, the driver ends with kEndOfInputStatus, so a
 * test can stop on any screen and inspect the text, cursor and intensity left behind. Each test
 * also has a scratch directory, where the exit screen must leave no Open.bat.
 */
#include "menu/app/driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "menu/app/exit_screen.h"
#include "menu/console/virtual_console.h"
#include "tests/test_util.h"

namespace cnid {
namespace {

using namespace std::string_literals;

const std::vector<std::string> kMenu = {
    "欢迎使用Morvek - Kestrune软件",
    "软件将提供以下服务，请选择相对应的数字运作软件：",
    "[1]:查询或检验18位身份证件",
    "[2]:18位身份证件转15位身份证件",
    "[3]:15位身份证件转18位身份证件",
    "[4]:随机生成正确的18位身份证件",
    "[0]:退出软件",
};

const std::vector<std::string> kExitScreen = {
    "感谢使用该软件！",
    "软件来自：Morvek",
    "软件版本：1.0.2.6",
    "请按[Q]键升级软件，或按任意键退出",
};

constexpr std::string_view kUpdatePage = "https://example.com/update";

class DriverTest : public ::testing::Test {
 protected:
  explicit DriverTest(int columns = 80, int rows = 25) : console_(columns, rows) {}

  /// Runs the program on `keys`; returns its exit status.
  int Run(std::string_view keys) {
    console_.QueueKeys(keys);
    // Driver::Run is expected never to return, since every way out throws ProcessEnd, so falling
    // through is recorded as a failure with -1.
    try {
      Driver(console_, kUpdatePage).Run();
    } catch (const ProcessEnd& end) {
      return end.status;
    }
    ADD_FAILURE() << "the driver returned";
    return -1;
  }

  // Declared before console_, so the scratch directory exists before the console is built and
  // outlives it.
  testing::ScratchDir scratch_;
  VirtualConsole console_;
};

TEST_F(DriverTest, VersionScreenFollowsTheInitialisingLine) {
  EXPECT_EQ(Run(""), kEndOfInputStatus);
  EXPECT_TRUE(console_.high_intensity());
  EXPECT_EQ(console_.Screen(), (std::vector<std::string>{
                                   "软件版本：1.0.2.6",
                                   "软件更新处：",
                                   "  1.增强[随机生成]插件",
                                   "  2.更新软件来源",
                                   "  3.推测出同一生日的最少人数",
                                   "  4.防止中途结束导致文件0字节",
                                   "  5.地名具体化",
                                   "  6.修复[应用3]的BUG",
                                   "  7.添加循环使用功能",
                                   "请按任意键继续...",
                               }));
  EXPECT_EQ(console_.cursor_row(), 10);
  // The prompt is seven double-width characters and three dots, 17 columns wide, so the cursor
  // waits just after it in column 18.
  EXPECT_EQ(console_.cursor_column(), 18);
}

TEST_F(DriverTest, MenuWaitsAtColumn49OfRow2AndRedrawsOnOtherKeys) {
  // The leading space passes the version screen, and no later key is a menu choice, so each only
  // redraws the menu and the cursor returns after the 48-column second line.
  for (const std::string& keys :
       {" "s, " a"s, " 5"s, " 9"s, " \r"s, " \x1b"s, " \b"s, " \0H"s, "\0H"s}) {
    EXPECT_EQ(Run(keys), kEndOfInputStatus);
    EXPECT_EQ(console_.Screen(), kMenu);
    EXPECT_EQ(console_.cursor_column(), 49);
    EXPECT_EQ(console_.cursor_row(), 2);
  }
}

TEST_F(DriverTest, AltKeysSelectAfterOneRedraw) {
  // Alt+B gives 0 then "0": the exit screen.
  EXPECT_EQ(Run(" " + std::string{'\0', '0'} + "x"), 0);
  EXPECT_EQ(console_.Screen(), kExitScreen);
}

TEST_F(DriverTest, ServicesReturnToTheMenu) {
  EXPECT_EQ(Run(" 1e\r2E\r3e\r"), kEndOfInputStatus);
  EXPECT_EQ(console_.Screen(), kMenu);
}

// Whichever key is pressed on the exit screen, the status is 0 and nothing is opened or written.
TEST_F(DriverTest, ExitScreenEndsWithStatusZeroOnAnyKey) {
  for (const std::string& key : {"x"s, "\r"s, "\x1b"s, "\0H"s, "0"s}) {
    EXPECT_EQ(Run(" 0" + key), 0);
    EXPECT_EQ(console_.Screen(), kExitScreen);
    EXPECT_TRUE(console_.opened().empty());
    EXPECT_FALSE(std::filesystem::exists("Open.bat"));
  }
}

class SmallScreenDriverTest : public DriverTest {
 protected:
  SmallScreenDriverTest() : DriverTest(40, 10) {}
};

TEST_F(SmallScreenDriverTest, CursorStaysAfterTheLastMenuLine) {
  // Column 49 lies off a 40-column screen; the 48-column second line wraps, so
  // the seven lines take eight rows and the cursor waits on the ninth.
  EXPECT_EQ(Run(" 7"), kEndOfInputStatus);
  EXPECT_EQ(console_.cursor_column(), 1);
  EXPECT_EQ(console_.cursor_row(), 9);
}

class ExitScreenTest : public ::testing::Test {
 protected:
  int Run(std::string_view keys) {
    console_.QueueKeys(keys);
    try {
      ShowExitScreen(console_, kUpdatePage);
    } catch (const ProcessEnd& end) {
      return end.status;
    }
  }
  testing::ScratchDir scratch_;
  VirtualConsole console_;
};

TEST_F(ExitScreenTest, QHandsTheUpdatePageToTheDesktopAndLeavesNoBatch) {
  for (const char* key : {"q", "Q"}) {
    std::ofstream("Open.bat") << "an older batch, replaced\r\n";
    std::filesystem::create_directory("sub");
    std::ofstream("sub/open.bat") << "a file of the user's\r\n";

    EXPECT_EQ(Run(key), 0);
    // q in either case hands the page to the desktop through the console, after which the stale
    // Open.bat is gone while the same name in a subfolder is untouched.
    EXPECT_EQ(console_.opened().back(), kUpdatePage);
    EXPECT_FALSE(std::filesystem::exists("Open.bat"));
    EXPECT_EQ(testing::ReadFile("sub/open.bat"), "a file of the user's\r\n");
  }
}

}  // namespace
}  // namespace cnid
