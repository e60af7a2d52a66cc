#include "menu/console/system/desktop_shell.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/test_util.h"

namespace cnid {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::ScopedEnv;
using testing::ScratchDir;
using testing::WriteFile;

/// A desktop with stand-in programs: PATH holds only the folder "bin" of a scratch
/// directory, whose scripts record what they were given into files; no real browser
/// or pager can start. DISPLAY, WAYLAND_DISPLAY, PAGER and TMPDIR are set per test
/// and restored afterwards.
class SystemDesktopShellTest : public ::testing::Test {
 protected:
  SystemDesktopShellTest() {
    std::filesystem::create_directory(bin_);
    std::filesystem::create_directory(tmp_);
  }

  /// A stand-in `xdg-open` that records how many arguments it got and each of them,
  /// then exits with `status`.
  void InstallXdgOpen(int status = 0) {
    WriteFile(bin_ + "/xdg-open",
              "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + dir_.path().string() +
                  "/xdg-open.args'\nexit " + std::to_string(status) + "\n",
              0755);
  }

  /// A stand-in pager named `name` that records its name and arguments and copies
  /// the file it was given (its last argument).
  void InstallPager(const std::string& name) {
    const std::string record = "> '" + dir_.path().string() + "/pager.";
    WriteFile(bin_ + "/" + name,
              "#!/bin/sh\necho " + name + " " + record + "name'\nprintf '%s\\n' \"$@\" " + record +
                  "args'\nfor last; do :; done\n/bin/cat \"$last\" " + record + "copy'\n",
              0755);
  }

  void Open(std::string_view target, bool interactive = true,
            PagerTerminal terminal = PagerTerminal()) {
    SystemDesktopShell shell([](std::string_view gbk) { return "<" + std::string(gbk) + ">"; },
                             [this](std::string_view line) { said_.emplace_back(line); },
                             interactive, std::move(terminal));
    shell.Open(target);
  }

  /// The lines of a file that a program started without waiting writes: waits
  /// until it is there, whole.
  std::vector<std::string> AwaitedLines(const std::string& path, size_t count) {
    for (int tries = 0; tries < 500; ++tries) {
      if (FileExists(path) && Lines(path).size() >= count) break;
      ::usleep(10000);
    }
    return Lines(path);
  }

  std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::string text = ReadFile(path);
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

  ScratchDir dir_;
  std::string bin_ = (dir_.path() / "bin").string();
  std::string tmp_ = (dir_.path() / "tmp").string();
  ScopedEnv path_{"PATH", bin_};
  ScopedEnv display_{"DISPLAY", ":0"};
  ScopedEnv wayland_{"WAYLAND_DISPLAY", std::nullopt};
  ScopedEnv pager_{"PAGER", std::nullopt};
  ScopedEnv tmpdir_{"TMPDIR", tmp_};
  std::vector<std::string> said_;
};

TEST_F(SystemDesktopShellTest, AGraphicalSessionHandsTheAddressToXdgOpenAsOneArgument) {
  InstallXdgOpen();
  Open("https://example.com/a b?x=1&y=$HOME;*");
  EXPECT_EQ(AwaitedLines("xdg-open.args", 2),
            (std::vector<std::string>{"1", "https://example.com/a b?x=1&y=$HOME;*"}));
  EXPECT_TRUE(said_.empty());
}

TEST_F(SystemDesktopShellTest, AWaylandSessionIsGraphicalToo) {
  ScopedEnv no_x("DISPLAY", "");
  ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
  InstallXdgOpen();
  Open("https://example.com/");
  EXPECT_EQ(AwaitedLines("xdg-open.args", 2),
            (std::vector<std::string>{"1", "https://example.com/"}));
}

TEST_F(SystemDesktopShellTest, XdgOpenGetsTheFileAsItIsSpelledOnDisk) {
  InstallXdgOpen();
  WriteFile("Error.Txt", "report\r\n");
  Open("error.txt");
  EXPECT_EQ(AwaitedLines("xdg-open.args", 2), (std::vector<std::string>{"1", "Error.Txt"}));
}

TEST_F(SystemDesktopShellTest, WithoutAGraphicalSessionAnAddressIsWrittenOnItsOwnLine) {
  ScopedEnv no_x("DISPLAY", "");
  InstallXdgOpen();
  Open("https://example.com/update.html");
  EXPECT_EQ(said_, std::vector<std::string>{"https://example.com/update.html"});
  EXPECT_FALSE(FileExists("xdg-open.args"));
}

TEST_F(SystemDesktopShellTest, WithoutXdgOpenTheAddressIsWrittenAndNothingWaitsForIt) {
  Open("https://example.com/1");
  EXPECT_EQ(said_, (std::vector<std::string>{"https://example.com/1"}));
  // An opener that takes its time, fails, and reads no key of the terminal's.
  WriteFile(bin_ + "/xdg-open",
            "#!/bin/sh\nread -r line\nsleep 1\necho \"[$line]\" > '" + dir_.path().string() +
                "/xdg-open.args'\nexit 3\n",
            0755);
  const auto start = std::chrono::steady_clock::now();
  Open("https://example.com/2");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(said_.size(), 1u);
  EXPECT_EQ(AwaitedLines("xdg-open.args", 1), std::vector<std::string>{"[]"});
}

TEST_F(SystemDesktopShellTest, ATextFileIsShownWithThePagerInTheTerminalCharacterSet) {
  ScopedEnv no_x("DISPLAY", "");
  ScopedEnv pager("PAGER", "  show --flag\t'-x  y' ");
  InstallPager("show");
  InstallPager("less");
  WriteFile("Error.Txt", "Error\t1:\t\t输入数据错误1：前六位不全是数字。\r\nline 2\r\n");
  Open("error.txt");
  // The pager has ended when Open returns, and its copy was converted as a whole.
  EXPECT_EQ(ReadFile("pager.copy"), "<Error\t1:\t\t输入数据错误1：前六位不全是数字。\nline 2\n>");
  const std::vector<std::string> args = Lines("pager.args");
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[0], "--flag");
  EXPECT_EQ(args[1], "-x  y");
  EXPECT_EQ(std::filesystem::path(args[2]).filename(), "Error.Txt");
  EXPECT_FALSE(FileExists(args[2]));
  EXPECT_TRUE(std::filesystem::is_empty(tmp_));  // the copy's folder is gone too
  EXPECT_TRUE(said_.empty());
  EXPECT_EQ(ReadFile("Error.Txt"), "Error\t1:\t\t输入数据错误1：前六位不全是数字。\r\nline 2\r\n");
}

TEST_F(SystemDesktopShellTest, WithoutAUsablePagerVariableLessComesFirstThenMore) {
  ScopedEnv no_x("DISPLAY", "");
  WriteFile("a.txt", "text\n");
  InstallPager("more");
  InstallPager("less");
  WriteFile(bin_ + "/false", "#!/bin/sh\nexit 1\n", 0755);
  for (const char* pager : {"no-such-pager", "false", "  "}) {
    ScopedEnv variable("PAGER", pager);
    std::filesystem::remove("pager.name");
    Open("a.txt");
    EXPECT_EQ(ReadFile("pager.name"), "less\n") << pager;
  }
  std::filesystem::remove(bin_ + "/less");
  Open("A.TXT");
  EXPECT_EQ(ReadFile("pager.name"), "more\n");
  EXPECT_EQ(ReadFile("pager.copy"), "<text\n>");
}

TEST_F(SystemDesktopShellTest, WithoutPagerOrTerminalTheLinesAreWritten) {
  ScopedEnv no_x("DISPLAY", "");
  WriteFile("Error.Txt", "Error\t1:\r\nError\t2:\r\n");
  Open("error.txt");  // nothing on PATH
  InstallPager("less");
  Open("error.txt", /*interactive=*/false);
  EXPECT_EQ(said_, (std::vector<std::string>{"Error\t1:", "Error\t2:", "Error\t1:", "Error\t2:"}));
  EXPECT_FALSE(FileExists("pager.copy"));
}

TEST_F(SystemDesktopShellTest, ThePagerGetsTheTerminalAndIsEndedOnAnInterruption) {
  ScopedEnv no_x("DISPLAY", "");
  ScopedEnv pager("PAGER", "pager");
  WriteFile(bin_ + "/pager",
            "#!/bin/sh\necho $$ > '" + dir_.path().string() + "/pager.pid'\nexec /bin/sleep 60\n",
            0755);
  WriteFile("a.txt", "text\n");
  std::vector<std::string> events;
  PagerTerminal terminal;
  terminal.hand_back = [&] { events.emplace_back("hand back"); };
  terminal.take_over = [&] { events.emplace_back("take over"); };
  // An ending signal that comes while the pager runs: the wait breaks off and the
  // pager is ended.
  bool signalled = false;
  terminal.interrupted = [&] { return signalled; };
  struct sigaction held {};
  held.sa_handler = [](int) {};
  sigemptyset(&held.sa_mask);
  struct sigaction saved {};
  ASSERT_EQ(::sigaction(SIGALRM, &held, &saved), 0);
  signalled = true;  // read only once the alarm has broken the wait
  ::alarm(1);
  const auto start = std::chrono::steady_clock::now();
  Open("a.txt", true, terminal);
  ::sigaction(SIGALRM, &saved, nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(events, (std::vector<std::string>{"hand back", "take over"}));
  const std::string pid = Lines("pager.pid").at(0);
  EXPECT_FALSE(std::filesystem::exists("/proc/" + pid));
  EXPECT_TRUE(std::filesystem::is_empty(tmp_));
  EXPECT_TRUE(said_.empty());
}

TEST_F(SystemDesktopShellTest, TheProgramsSignalActionsSurviveTheWait) {
  ScopedEnv no_x("DISPLAY", "");
  InstallPager("less");
  WriteFile("a.txt", "text\n");
  struct sigaction mine {};
  mine.sa_handler = [](int) {};
  sigemptyset(&mine.sa_mask);
  struct sigaction saved {};
  ASSERT_EQ(::sigaction(SIGINT, &mine, &saved), 0);
  Open("a.txt");
  struct sigaction after {};
  ::sigaction(SIGINT, &saved, &after);
  EXPECT_EQ(after.sa_handler, mine.sa_handler);
}

}  // namespace
}  // namespace cnid
