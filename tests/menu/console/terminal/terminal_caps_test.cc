#include "menu/console/terminal/terminal_caps.h"

#include <gtest/gtest.h>

#include <string>

#include "menu/console/terminal/escape_sequences.h"
#include "menu/console/terminal/key_decoder.h"

namespace cnid {
namespace {

using namespace std::string_literals;

// The console's encoding of the keys that `bytes` decode to (0 and the code for a special key).
std::string Keys(const TerminalCaps& caps, std::string_view bytes) {
  KeyDecoder decoder(caps.keys);
  std::string out;
  for (char byte : bytes) {
    for (const KeyPress& key : decoder.Feed(static_cast<uint8_t>(byte))) {
      if (key.special) out += '\0';
      out += static_cast<char>(key.code);
    }
  }
  return out;
}

TEST(TerminalCaps, XtermEntry) {
  const TerminalCaps caps = TerminalCaps::FromTerminfo("xterm");
  ASSERT_TRUE(caps.ShowsScreens());
  EXPECT_EQ(caps.bold_on, "\x1b[1m");
  EXPECT_EQ(caps.attributes_off, "\x1b(B\x1b[m");
  EXPECT_EQ(caps.keypad_on, escape::kKeypadTransmit);
  EXPECT_EQ(caps.keypad_off, escape::kKeypadLocal);
  EXPECT_TRUE(caps.ansi_cup);
  // Its own sequences (F1 SS3 "P", Shift+F1 as kf13), and the common ones behind them.
  EXPECT_EQ(Keys(caps, "\x1bOP\x1b[1;2P\x1bOA\x1b[A\x1b[1;5D"), "\0;\0T\0H\0H\0s"s);
}

TEST(TerminalCaps, LinuxConsoleEntry) {
  const TerminalCaps caps = TerminalCaps::FromTerminfo("linux");
  EXPECT_EQ(caps.attributes_off, "\x1b[m\x0f");
  // F1 as CSI "[A", Shift+F1 (kf13) as CSI "25~".
  EXPECT_EQ(Keys(caps, "\x1b[[A\x1b[25~\x1b[1~"), "\0;\0T\0G"s);
}

TEST(TerminalCaps, PaddingIsNeverShown) {
  // vt100 asks for delays ("$<2>"), which a terminal emulator does not need.
  const TerminalCaps caps = TerminalCaps::FromTerminfo("vt100");
  EXPECT_EQ(caps.bold_on, "\x1b[1m");
  EXPECT_EQ(caps.screen_clear, "\x1b[H\x1b[J");
  EXPECT_TRUE(caps.ansi_cup);
}

TEST(TerminalCaps, CursorPlacingOfOtherTerminalsGoesThroughTerminfo) {
  const TerminalCaps caps = TerminalCaps::FromTerminfo("vt52");
  ASSERT_FALSE(caps.ansi_cup);
  std::string out;
  caps.AppendCursorPosition(&out, 5, 3);
  EXPECT_EQ(out, "\x1bY\"$");         // row and column from 0, each plus 32
  EXPECT_TRUE(caps.bold_on.empty());  // no bold without a way back (sgr0)
}

TEST(TerminalCaps, DumbAndUnknownTerminals) {
  EXPECT_FALSE(TerminalCaps::FromTerminfo("dumb").ShowsScreens());
  for (const char* term : {"", "no-such-terminal-at-all"}) {
    const TerminalCaps caps = TerminalCaps::FromTerminfo(term);
    EXPECT_TRUE(caps.ShowsScreens()) << term;
    EXPECT_EQ(caps.bold_on, escape::kBold) << term;
    EXPECT_EQ(Keys(caps, "\x1b[A\x1bOP"), "\0H\0;"s) << term;
  }
}

}  // namespace
}  // namespace cnid
