#include "menu/console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cnid {
namespace {

// A script in the console's key encoding: 0 followed by an extended code is a
// special key, any other byte an ordinary key.
struct Result {
  std::string text;
  size_t position;
  bool done;
};

Result Type(std::string_view keys) {
  LineEditor editor;
  bool done = false;
  for (size_t i = 0; i < keys.size() && !done; ++i) {
    if (keys[i] == '\0' && i + 1 < keys.size()) {
      done = editor.Feed(static_cast<uint8_t>(keys[++i]), true);
    } else {
      done = editor.Feed(static_cast<uint8_t>(keys[i]), false);
    }
  }
  return {editor.text(), editor.position(), done};
}

using namespace std::string_literals;
const std::string kLeft = "\0K"s, kRight = "\0M"s, kHome = "\0G"s, kEnd = "\0O"s, kUp = "\0H"s;

TEST(LineEditor, EditingRules) {
  struct Case {
    std::string keys;
    std::string text;
    size_t position;
  } cases[] = {
      {"abc", "abc", 3},
      {"abc" + kLeft + "X", "abX", 3},  // typing after moving back overwrites
      {"abc" + kHome + "XY", "XYc", 2},
      {"abc" + kHome + kEnd + "d", "abcd", 4},
      {"abc" + kLeft + kRight + kRight + "d", "abcd", 4},  // Right stops at the typed text
      {"ab\b", "a", 1},
      {"ab\x13", "a", 1},                // Ctrl+S erases like Backspace
      {"abc" + kLeft + "\b", "abc", 2},  // no erasing in the middle
      {"\b\b", "", 0},
      {"abc\033d", "d", 1},        // Esc empties the line
      {"abc\x19", "", 0},          // so does Ctrl+Y
      {"a\032b", "ab", 2},         // Ctrl+Z is ignored
      {"a" + kUp + "b", "ab", 2},  // other special keys are ignored
      {"a\0\x35"s, "a/", 2},       // keypad "/" types "/"
      {kLeft + kHome + "a", "a", 1},
  };
  for (const Case& c : cases) {
    const Result r = Type(c.keys);
    EXPECT_EQ(r.text, c.text) << "keys of length " << c.keys.size();
    EXPECT_EQ(r.position, c.position);
    EXPECT_FALSE(r.done);
  }
}

TEST(LineEditor, EnterAndKeypadEnterEndTheLine) {
  EXPECT_TRUE(Type("12\r").done);
  EXPECT_EQ(Type("12\r").text, "12");
  EXPECT_TRUE(Type("12\0\x1c"s).done);
  EXPECT_EQ(Type("12" + kLeft + "\r").text, "12");  // the whole line, wherever the cursor is
}

TEST(LineEditor, KeepsAtMost254Bytes) {
  const Result full = Type(std::string(300, '7'));
  EXPECT_EQ(full.text, std::string(254, '7'));
  EXPECT_EQ(full.position, 254u);

  // Moved back from the limit, a key overwrites; erasing at the end frees room.
  const Result edited = Type(std::string(254, '7') + kLeft + "8" + "9" + "\b" + "5");
  EXPECT_EQ(edited.text, std::string(253, '7') + "5");
}

}  // namespace
}  // namespace cnid
