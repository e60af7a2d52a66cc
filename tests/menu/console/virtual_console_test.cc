/*
 * Tests for VirtualConsole, an in-memory screen of fixed width and height with a queue of keys.
 * Writes wrap at the width, EndLine scrolls past the bottom, and cursor positions are 1-based.
 * ReadKey, ReadLine and ReadWholeNumber consume the queued keys. An empty queue or Fail throws
 * ProcessEnd carrying the status.
 */
#include "menu/console/virtual_console.h"

#include <gtest/gtest.h>

#include <string>

namespace cnid {
namespace {

using namespace std::string_literals;

// Width 10 and 3 rows: the 12 bytes fill row 1, put "ab" on row 2 and leave the cursor at column
// 3; the second EndLine, from row 3, drops row 1.
TEST(VirtualConsole, WritesWrapAndEndLineScrolls) {
  VirtualConsole console(10, 3);
  console.Write("0123456789ab");
  EXPECT_EQ(console.Row(1), "0123456789");
  EXPECT_EQ(console.Row(2), "ab");
  EXPECT_EQ(console.cursor_column(), 3);
  console.EndLine();
  console.Write("row3");
  console.EndLine();  // past the bottom: everything moves up one row
  EXPECT_EQ(console.Screen(), (std::vector<std::string>{"ab", "row3"}));
  EXPECT_EQ(console.cursor_row(), 3);
  EXPECT_EQ(console.cursor_column(), 1);
}

TEST(VirtualConsole, PlaceCursorIgnoresPositionsOffTheScreen) {
  VirtualConsole console(80, 25);
  console.PlaceCursor(5, 6);
  // Pairs are column then row; column 0, column 81, row 0, row 26 and negatives all leave the
  // cursor at 5,6.
  for (auto [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-1, -1}}) {
    console.PlaceCursor(column, row);
    EXPECT_EQ(console.cursor_column(), 5);
    EXPECT_EQ(console.cursor_row(), 6);
  }
  console.PlaceCursor(80, 25);
  EXPECT_EQ(console.cursor_column(), 80);
}

TEST(VirtualConsole, ReadLineEchoesEditsAndEndsOnTheNextRow) {
  VirtualConsole console;
  console.Write("> ");
  // The two \0K pairs move the edit point back two places, so X overwrites c.
  console.QueueKeys("abcd\0K\0KX\r"s);
  EXPECT_EQ(console.ReadLine(), "abXd");
  EXPECT_EQ(console.Row(1), "> abXd");
  EXPECT_EQ(console.cursor_row(), 2);
  EXPECT_EQ(console.cursor_column(), 1);

  console.QueueKeys("long line\x1bok\r");
  EXPECT_EQ(console.ReadLine(), "ok");
  EXPECT_EQ(console.Row(2), "ok");  // Esc blanked what was shown
}

TEST(VirtualConsole, SpecialKeyCodeReachesTheNextRead) {
  VirtualConsole console;
  // A 0 from ReadKey is followed by its second byte on the next ReadKey.
  console.QueueKeys("\0H\0H1\r"s);
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(console.ReadKey(), 'H');  // the extended code, at once
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(console.ReadLine(), "H1");  // a line read takes it as a typed byte
}

TEST(VirtualConsole, EndOfKeysEndsTheProcess) {
  VirtualConsole console;
  try {
    console.ReadKey();
    FAIL() << "no key was queued";
  } catch (const ProcessEnd& end) {
    EXPECT_EQ(end.status, kEndOfInputStatus);
  }
}

TEST(VirtualConsole, ReadWholeNumberSkipsBlankLinesAndDiscardsTheRest) {
  VirtualConsole console;
  // Empty and all-space lines are skipped; "abc" after 12 is dropped with the rest of its line,
  // while text joined to the digits gives no number.
  console.QueueKeys("\r   \r  12   abc\r");
  EXPECT_EQ(console.ReadWholeNumber(), 12);
  EXPECT_EQ(console.pending_keys(), 0u);
  console.QueueKeys("12abc\r");
  EXPECT_EQ(console.ReadWholeNumber(), std::nullopt);
}

TEST(VirtualConsole, FailShowsTheRuntimeErrorLineAndEndsWithItsNumber) {
  VirtualConsole console;
  try {
    // Fail writes the error lines before it throws, so the rows are checked after the catch.
    console.Fail(101, FailSite{0x00330101});
  } catch (const ProcessEnd& end) {
    EXPECT_EQ(end.status, 101);
  }
  EXPECT_EQ(console.Row(1), "Runtime error 101 at $00330101");
  EXPECT_EQ(console.Row(2), "  $00330101");
}

}  // namespace
}  // namespace cnid
