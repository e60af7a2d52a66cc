#include "menu/console/terminal/terminal_console.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menu/console/system/runtime_failure.h"
#include "menu/console/terminal/escape_sequences.h"
#include "menu/console/virtual_console.h"
#include "tests/test_util.h"

namespace cnid {
namespace {

// A call site of the kind the modules above the console define.
constexpr FailSite kSite{0x00330100};

using namespace std::string_literals;

constexpr char kSilence = '\x01';  // in a FakeDevice script: the user pauses (a read times out)

// A terminal in memory: scripted input, recorded output, and a log of the
// events in their order.
class FakeDevice : public TerminalDevice {
 public:
  FakeDevice(std::string input, bool input_terminal, bool output_terminal,
             ScreenSize size = ScreenSize{})
      : input_(std::move(input)),
        input_terminal_(input_terminal),
        output_terminal_(output_terminal),
        size_(size) {}

  bool input_is_terminal() const override { return input_terminal_; }
  bool output_is_terminal() const override { return output_terminal_; }
  ReadResult Read(uint8_t* byte, int timeout_ms) override {
    // The script's pauses are real only for a read that would time out.
    while (next_ < input_.size() && input_[next_] == kSilence) {
      ++next_;
      if (timeout_ms >= 0) return ReadResult::kTimeout;
    }
    if (next_ >= input_.size()) return ReadResult::kEnd;
    *byte = static_cast<uint8_t>(input_[next_++]);
    return ReadResult::kByte;
  }
  void Write(std::string_view bytes) override {
    writes.emplace_back(bytes);
    events.push_back("write " + std::string(bytes));
  }
  ScreenSize Size() override { return size_; }
  void SetRestoreSequence(std::string_view bytes) override { restore_sequence = bytes; }
  void HandBack() override {
    if (!handed_back) events.push_back("hand back");
    handed_back = true;
  }
  void TakeOver() override {
    handed_back = false;
    events.push_back("take over");
  }

  std::string Output() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }

  std::vector<std::string> writes;
  std::vector<std::string> events;
  std::string restore_sequence;
  bool handed_back = false;

 private:
  std::string input_;
  size_t next_ = 0;
  bool input_terminal_;
  bool output_terminal_;
  ScreenSize size_;
};

// Lends a FakeDevice that outlives the console, for what happens at its end.
class LentDevice : public TerminalDevice {
 public:
  explicit LentDevice(FakeDevice& device) : device_(device) {}
  bool input_is_terminal() const override { return device_.input_is_terminal(); }
  bool output_is_terminal() const override { return device_.output_is_terminal(); }
  ReadResult Read(uint8_t* byte, int timeout_ms) override { return device_.Read(byte, timeout_ms); }
  void Write(std::string_view bytes) override { device_.Write(bytes); }
  ScreenSize Size() override { return device_.Size(); }
  void SetRestoreSequence(std::string_view bytes) override { device_.SetRestoreSequence(bytes); }
  void HandBack() override { device_.HandBack(); }
  void TakeOver() override { device_.TakeOver(); }

 private:
  FakeDevice& device_;
};

// A console over a fake terminal that shows UTF-8, with the xterm capabilities.
struct Rig {
  explicit Rig(std::string input, bool input_terminal = true, bool output_terminal = true,
               ScreenSize size = ScreenSize{}) {
    auto owned =
        std::make_unique<FakeDevice>(std::move(input), input_terminal, output_terminal, size);
    device = owned.get();
    console = std::make_unique<TerminalConsole>(std::move(owned), TerminalCaps::Ansi(), "UTF-8");
    device->writes.clear();
    device->events.clear();
  }
  FakeDevice* device;
  std::unique_ptr<TerminalConsole> console;
};

std::string Cup(int column, int row) {
  std::string out;
  escape::AppendCursorPosition(&out, column, row);
  return out;
}

const std::string kZhongUtf8 = "\xE4\xB8\xAD";  // "中" as a UTF-8 terminal sends and shows it

TEST(TerminalConsole, SpecialKeysGiveZeroThenTheirCode) {
  Rig s(
      "\x1b[Ax\x1b"
      "b\x1b" +
      std::string(1, kSilence) + "\x1bOP");
  TerminalConsole& console = *s.console;
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(console.ReadKey(), 72);  // Up
  EXPECT_EQ(console.ReadKey(), 'x');
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(console.ReadKey(), 48);  // Alt+B
  EXPECT_EQ(console.ReadKey(), 27);  // Esc, then a pause
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(console.ReadKey(), 59);  // F1
  try {
    console.ReadKey();
    FAIL() << "no end of input";
  } catch (const ProcessEnd& end) {
    EXPECT_EQ(end.status, kEndOfInputStatus);
  }
}

TEST(TerminalConsole, TypedUtf8ReachesTheProgramAsGbk) {
  Rig s(kZhongUtf8 + "a" + kZhongUtf8 + "\r");
  EXPECT_EQ(s.console->ReadKey(), static_cast<uint8_t>("中"[0]));
  EXPECT_EQ(s.console->ReadKey(), static_cast<uint8_t>("中"[1]));
  EXPECT_EQ(s.console->ReadKey(), 'a');
  EXPECT_EQ(s.console->ReadLine(), "中");
  // The echo shows the character in the terminal's own set.
  EXPECT_NE(s.device->Output().find(kZhongUtf8), std::string::npos);
}

TEST(TerminalConsole, ExtendedCodeLeftByAKeyReadIsTheLinesFirstCharacter) {
  Rig s("\x1b[A12\r");
  EXPECT_EQ(s.console->ReadKey(), 0);
  EXPECT_EQ(s.console->ReadLine(), "H12");
}

TEST(TerminalConsole, LineIsRedrawnFromItsStartAfterEachKey) {
  // Prompt at the top left, then: a, b, c, Left, x (overwrites c), Esc, d, Enter.
  Rig s("abc\x1b[Dx\x1b" + std::string(1, kSilence) + "d\r");
  TerminalConsole& console = *s.console;
  console.ClearScreen();
  console.Write("号码：");  // six bytes: the line starts in column 7
  s.device->writes.clear();
  EXPECT_EQ(console.ReadLine(), "d");
  const std::vector<std::string> expected = {
      Cup(7, 1) + "a" + Cup(8, 1),
      Cup(7, 1) + "ab" + Cup(9, 1),
      Cup(7, 1) + "abc" + Cup(10, 1),
      Cup(7, 1) + "abc" + Cup(9, 1),
      Cup(7, 1) + "abx" + Cup(10, 1),
      Cup(7, 1) + "   " + Cup(7, 1),  // Esc: the old text is blanked
      Cup(7, 1) + "d" + Cup(8, 1),
      Cup(7, 1) + "d" + Cup(8, 1) + "\r\n",  // Enter: one write, cursor to the next row
  };
  EXPECT_EQ(s.device->writes, expected);
}

TEST(TerminalConsole, LineThatWrapsPastTheBottomRowScrollsItsStart) {
  Rig s("abcdefghij" + std::string(1, kSilence) + "\x1b[H\r", true, true, ScreenSize{10, 3});
  TerminalConsole& console = *s.console;
  console.PlaceCursor(6, 3);  // five columns left on the bottom row
  s.device->writes.clear();
  EXPECT_EQ(console.ReadLine(), "abcdefghij");
  // After ten bytes the line fills the bottom row and the one above: the
  // screen scrolled once, so Home goes to column 6 of row 2.
  ASSERT_GE(s.device->writes.size(), 3u);
  EXPECT_EQ(s.device->writes[s.device->writes.size() - 2], Cup(6, 2) + "abcdefghij" + Cup(6, 2));
}

TEST(TerminalConsole, UpdateIsGatheredIntoOneWrite) {
  Rig s("");
  TerminalConsole& console = *s.console;
  console.BeginUpdate();
  console.PlaceCursor(10, 5);
  console.Write("123");
  console.PlaceCursor(10, 6);
  console.WriteInt(-45);
  EXPECT_TRUE(s.device->writes.empty());
  console.EndUpdate();
  ASSERT_EQ(s.device->writes.size(), 1u);
  EXPECT_EQ(s.device->writes[0], Cup(10, 5) + "123" + Cup(10, 6) + "-45");
  // Outside an update every operation is shown at once.
  console.Write("7");
  EXPECT_EQ(s.device->writes.size(), 2u);
}

TEST(TerminalConsole, CursorPlacedOutsideTheScreenStays) {
  Rig s("", true, true, ScreenSize{40, 10});
  for (auto [column, row] : {std::pair{0, 1}, {41, 1}, {1, 0}, {1, 11}, {49, 2}}) {
    s.console->PlaceCursor(column, row);
  }
  EXPECT_TRUE(s.device->writes.empty());
  s.console->PlaceCursor(40, 10);
  EXPECT_EQ(s.device->Output(), Cup(40, 10));
}

TEST(TerminalConsole, HighIntensityIsBoldAndTheRestoreSequenceEndsIt) {
  FakeDevice fake("", true, true);
  FakeDevice* device = &fake;
  {
    TerminalConsole console(std::make_unique<LentDevice>(fake), TerminalCaps::Ansi(), "UTF-8");
    // Keypad transmit at once; its end and the attributes off are left with the device.
    EXPECT_EQ(device->Output(), escape::kKeypadTransmit);
    EXPECT_EQ(device->restore_sequence,
              std::string(escape::kAttributesOff) + std::string(escape::kKeypadLocal));
    console.HighIntensity();
    console.ClearScreen();
    console.Write("ab");
    EXPECT_EQ(device->Output(), std::string(escape::kKeypadTransmit) + std::string(escape::kBold) +
                                    std::string(escape::kClearScreen) + "ab");
    EXPECT_FALSE(device->handed_back);
  }
  // The destructor ends the started line and hands the terminal back.
  EXPECT_EQ(device->events.back(), "hand back");
  EXPECT_EQ(device->events[device->events.size() - 2], "write \r\n");
}

TEST(TerminalConsole, FailureRestoresTheTerminalBeforeItsMessage) {
  Rig s("");
  s.console->HighIntensity();
  s.console->Write("x");
  s.device->events.clear();
  try {
    s.console->Fail(101, kSite);
    FAIL() << "Fail returned";
  } catch (const ProcessEnd& end) {
    EXPECT_EQ(end.status, 101);
  }
  ASSERT_EQ(s.device->events.size(), 2u);
  EXPECT_EQ(s.device->events[0], "hand back");
  EXPECT_EQ(
      s.device->events[1], "write " + [] {
        std::string text;
        for (char c : FormatRuntimeFailure(101, kSite)) {
          text += c == '\n' ? "\r\n"s : std::string(1, c);
        }
        return text;
      }());
  // The exit status is the number's low eight bits.
  Rig t("");
  try {
    t.console->Fail(258, kSite);
  } catch (const ProcessEnd& end) {
    EXPECT_EQ(end.status, 2);
  }
}

TEST(TerminalConsole, PlainOutputIsATranscriptWithoutEscapes) {
  Rig s("12\r", /*input_terminal=*/true, /*output_terminal=*/false);
  TerminalConsole& console = *s.console;
  EXPECT_FALSE(console.ShowsProgress());
  console.HighIntensity();
  console.ClearScreen();
  console.Write("正在初始化软件...");
  console.EndLine();
  console.ClearScreen();
  console.Write("菜单");
  console.EndLine();
  console.PlaceCursor(49, 2);
  console.Write("号码：");
  EXPECT_EQ(console.ReadLine(), "12");
  console.ClearScreen();
  console.ClearScreen();  // an empty screen adds no more blank lines
  console.Write("完");
  EXPECT_EQ(s.device->Output(), CharsetConverter::ToTerminal("UTF-8").ConvertWhole(
                                    "正在初始化软件...\n\n菜单\n号码：12\n\n完"));
  EXPECT_EQ(s.device->Output().find('\x1b'), std::string::npos);
}

TEST(TerminalConsole, DumbTerminalGetsPlainText) {
  FakeDevice fake("\x1b[A", true, true);
  {
    TerminalConsole console(std::make_unique<LentDevice>(fake), TerminalCaps::FromTerminfo("dumb"),
                            "UTF-8");
    EXPECT_FALSE(console.ShowsProgress());
    console.HighIntensity();
    console.ClearScreen();
    console.PlaceCursor(1, 1);
    console.Write("x");
    // Its keys still decode, from the common sequences.
    EXPECT_EQ(console.ReadKey(), 0);
    EXPECT_EQ(console.ReadKey(), 72);
  }
  EXPECT_EQ(fake.Output(), "x\n");
  EXPECT_TRUE(fake.restore_sequence.empty());
}

TEST(TerminalConsole, PlainInputGivesKeysAndLinesByteByByte) {
  Rig s(" 0x\r\n12\r\n34\n\n56", /*input_terminal=*/false, /*output_terminal=*/false);
  TerminalConsole& console = *s.console;
  EXPECT_EQ(console.ReadKey(), ' ');
  EXPECT_EQ(console.ReadKey(), '0');
  EXPECT_EQ(console.ReadKey(), 'x');
  EXPECT_EQ(console.ReadKey(), 13);  // "\r\n" is one Enter
  EXPECT_EQ(console.ReadLine(), "12");
  EXPECT_EQ(console.ReadLine(), "34");
  EXPECT_EQ(console.ReadLine(), "");
  EXPECT_EQ(console.ReadLine(), "56");  // the last line needs no line end
  try {
    console.ReadLine();
    FAIL() << "no end of input";
  } catch (const ProcessEnd& end) {
    EXPECT_EQ(end.status, kEndOfInputStatus);
  }
  // The lines read are echoed, so the transcript shows the answers.
  EXPECT_EQ(s.device->Output(), "12\n34\n\n56\n");
}

TEST(TerminalConsole, PlainInputIsConvertedAndLimitedTo254Bytes) {
  Rig s(kZhongUtf8 + "\xF0\x9F\x98\x80" + std::string(300, '7') + "\n", false, true);
  const std::string line = s.console->ReadLine();
  EXPECT_EQ(line, "中?" + std::string(251, '7'));
}

TEST(TerminalConsole, BatchRunsWithTheTerminalKeptInTheProgramsMode) {
  // Keys typed while the batch runs wait for the program in raw mode; only a pager
  // gets the terminal handed back.
  testing::ScratchDir scratch;
  Rig s("");
  s.console->HighIntensity();
  s.device->events.clear();
  s.console->RunBatchAndWait("T.BAT", "@echo off\r\necho 你好\r\n");
  const std::vector<std::string> expected = {
      "write " + CharsetConverter::ToTerminal("UTF-8").ConvertWhole("你好") + "\r\n",
  };
  EXPECT_EQ(s.device->events, expected);
}

// The same key scripts on both consoles: the virtual one gets the keys as the
// console delivers them, the terminal one the bytes a terminal sends for them.
struct ContractCase {
  std::string console_keys;
  std::string terminal_bytes;
  std::string line;
};

class ConsoleContract : public ::testing::TestWithParam<bool> {
 protected:
  std::unique_ptr<Console> Make(const ContractCase& c) {
    if (GetParam()) {
      auto console = std::make_unique<VirtualConsole>();
      console->QueueKeys(c.console_keys);
      return console;
    }
    return std::make_unique<TerminalConsole>(
        std::make_unique<FakeDevice>(c.terminal_bytes, true, true), TerminalCaps::Ansi(), "UTF-8");
  }
};

TEST_P(ConsoleContract, LineEditingRules) {
  const std::string k254(254, 'k');
  const ContractCase cases[] = {
      {"123\r", "123\r", "123"},
      {"12\0K\0K9\r"s,
       "12\x1b[D\x1b[D"
       "9\r",
       "92"},                                  // typing after moving back overwrites
      {"12\0K\b\r"s, "12\x1b[D\x7f\r", "12"},  // Backspace only at the end
      {"12\x13\r", "12\x13\r", "1"},           // Ctrl+S erases like Backspace
      {"12\x19"
       "3\r",
       "12\x19"
       "3\r",
       "3"},  // Ctrl+Y empties the line
      {"1\0G2\0O3\r"s,
       "1\x1b[H"
       "2\x1bOF"
       "3\r",
       "23"},
      {"4\0\x35\0\x1c"s, "4\x1bOo\x1bOM", "4/"},  // keypad "/" and keypad Enter
      {"5\x1a\0;\r"s, "5\x1a\x1bOP\r", "5"},      // Ctrl+Z and F1 are ignored
      {k254 + "xy\r", k254 + "xy\r", k254},       // the 255th byte is not kept
  };
  for (const ContractCase& c : cases) {
    std::unique_ptr<Console> console = Make(c);
    EXPECT_EQ(console->ReadLine(), c.line) << ::testing::PrintToString(c.terminal_bytes);
  }
}

TEST_P(ConsoleContract, KeysThenEndOfInput) {
  std::unique_ptr<Console> console = Make({"a\0Sb"s, "a\x1b[3~b", ""});
  EXPECT_EQ(console->ReadKey(), 'a');
  EXPECT_EQ(console->ReadKey(), 0);
  EXPECT_EQ(console->ReadKey(), 83);  // Del
  // Keys run out in the middle of a line: the process ends as after Ctrl+C.
  try {
    console->ReadLine();
    FAIL() << "no end of input";
  } catch (const ProcessEnd& end) {
    EXPECT_EQ(end.status, kEndOfInputStatus);
  }
}

INSTANTIATE_TEST_SUITE_P(BothConsoles, ConsoleContract, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Virtual" : "Terminal"; });

}  // namespace
}  // namespace cnid
