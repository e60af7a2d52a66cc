#include "menu/console/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace cnid {
namespace {

using namespace std::string_literals;

// Keys written as the console's key reads deliver them: a special key is 0 and
// its extended code ("\0H" is Up).
std::string Encode(const DecodedKeys& keys) {
  std::string out;
  for (const KeyPress& key : keys) {
    if (key.special) out += '\0';
    out += static_cast<char>(key.code);
  }
  return out;
}

// Feeds each chunk, with a silence (a timeout) after each one.
std::string Decode(KeyDecoder& decoder, std::initializer_list<std::string_view> chunks) {
  std::string out;
  for (std::string_view chunk : chunks) {
    for (char byte : chunk) out += Encode(decoder.Feed(static_cast<uint8_t>(byte)));
    if (decoder.waiting()) out += Encode(decoder.Timeout());
  }
  return out;
}

std::shared_ptr<const KeyTable> Common() {
  static const auto table = std::make_shared<const KeyTable>(CommonKeySequences());
  return table;
}

std::string Decode(std::initializer_list<std::string_view> chunks) {
  KeyDecoder decoder(Common());
  return Decode(decoder, chunks);
}

TEST(KeyDecoder, TerminalSequencesBecomePcKeys) {
  struct Case {
    std::string bytes;
    std::string keys;
  } cases[] = {
      {"a1 Z", "a1 Z"},
      {"\r", "\r"},
      {"\x7f", "\b"},  // DEL is Backspace
      {"\b", "\b"},
      {"\x13\x19\x1a", "\x13\x19\x1a"},  // Ctrl+S, Ctrl+Y, Ctrl+Z are keys
      {"\x00"s, "\0\x03"s},              // Ctrl+Space
      {"\x1b[A\x1b[B\x1b[C\x1b[D", "\0H\0P\0M\0K"s},
      {"\x1bOA\x1bOD", "\0H\0K"s},  // application cursor keys
      {"\x1b[H\x1b[F\x1bOH\x1bOF", "\0G\0O\0G\0O"s},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", "\0G\0O\0G\0O"s},
      {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", "\0I\0Q\0R\0S"s},
      {"\x1bOP\x1bOS\x1b[15~\x1b[21~", "\0;\0>\0?\0D"s},    // F1 59, F4 62, F5 63, F10 68
      {"\x1b[11~\x1b[[A\x1b[[E", "\0;\0;\0?"s},             // older xterm, Linux console
      {"\x1b[23~\x1b[24~", "\0\x85\0\x86"s},                // F11 133, F12 134
      {"\x1b[Z", "\0\x0f"s},                                // Shift+Tab 15
      {"\x1bOM\x1bOo", "\0\x1c\0\x35"s},                    // keypad Enter 28, keypad / 53
      {"\x1bOp\x1bOy\x1bOk", "09+"},                        // keypad digits are characters
      {"\x1b[1;2A\x1b[1;5C\x1b[1;3D", "\0H\0\x74\0\x9b"s},  // Shift+Up, Ctrl+Right, Alt+Left
      {"\x1b[3;5~\x1b[1;2P\x1b[1;5Q\x1b[1;3R", "\0\x93\0\x54\0\x5f\0\x6a"s},
      {"\x1b[24;3~", "\0\x8c"s},  // Alt+F12 140
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode({c.bytes}), c.keys) << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, AltWithAKeyGivesItsScanCode) {
  struct Case {
    std::string bytes;
    std::string keys;
  } cases[] = {
      // Alt+B, N, M, comma, period select "0".."4" at the menu.
      {"\x1b"
       "b\x1bn\x1bm\x1b,\x1b.",
       "\0"
       "0\0"
       "1\0"
       "2\0"
       "3\0"
       "4"s},
      {"\x1bQ\x1bq\x1b"
       "a\x1bz\x1bp\x1bl",
       "\0\x10\0\x10\0\x1e\0\x2c\0\x19\0\x26"s},
      {"\x1b"
       "1\x1b"
       "0\x1b-\x1b=\x1b!",
       "\0\x78\0\x81\0\x82\0\x83\0\x78"s},
      {"\x1b/\x1b?\x1b;\x1b'", "\0\x35\0\x35\0\x27\0\x28"s},
      {"\x1b\r\x1b\x7f\x1b\t\x1b ", "\0\x1c\0\x0e\0\xa5\0\x39"s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode({c.bytes}), c.keys) << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, EscAloneIsEscapeAfterASilence) {
  struct Case {
    std::initializer_list<std::string_view> chunks;
    std::string keys;
  } cases[] = {
      {{"\x1b"}, "\x1b"},
      {{"\x1b", "b"},
       "\x1b"
       "b"},                         // the silence parts Esc from the letter
      {{"\x1b\x1b[A"}, "\x1b\0H"s},  // Esc, then Up
      {{"\x1b\x1b"}, "\x1b\x1b"},
      {{"\x1b["}, "\0\x1a"s},                      // Alt+[
      {{"\x1bO"}, "\0\x18"s},                      // Alt+O
      {{"\x1b\x01"}, "\x1b\x01"},                  // Alt cannot take Ctrl+A: two keys
      {{"\x1b\xe4\xb8\xad"}, "\x1b\xe4\xb8\xad"},  // nor a character of another script
  };
  for (const auto& c : cases) {
    std::string shown;
    for (std::string_view chunk : c.chunks) {
      shown += testing::PrintToString(std::string(chunk)) + " ";
    }
    EXPECT_EQ(Decode(c.chunks), c.keys) << shown;
  }
}

TEST(KeyDecoder, UnknownAndBrokenSequencesAreDroppedWhole) {
  struct Case {
    std::initializer_list<std::string_view> chunks;
    std::string keys;
  } cases[] = {
      {{"\x1b[99~x"}, "x"},
      {{"\x1b[<0;12;40Mq"}, "q"},  // a mouse report
      {{"\x1b[200~y"}, "y"},       // bracketed paste start
      {{"\x1bOzw"}, "w"},
      {{"\x1b[1;", "A"}, "A"},  // a silence inside a sequence drops it
      {{"\x1b[1\x03"
        "A"},
       "\x03"
       "A"},  // a control byte breaks the sequence off
      {{"\x1b[\xe4"}, "\xe4"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.chunks), c.keys);

  // A sequence far longer than any key's: only its end is awaited.
  std::string flood = "\x1b[" + std::string(500, '1') + "~z";
  EXPECT_EQ(Decode({flood}), "z");
}

TEST(KeyDecoder, SplitSequencesWaitForTheirRest) {
  KeyDecoder decoder(Common());
  EXPECT_TRUE(decoder.Feed(0x1b).empty());
  EXPECT_TRUE(decoder.waiting());
  EXPECT_TRUE(decoder.Feed('[').empty());
  EXPECT_TRUE(decoder.Feed('1').empty());
  EXPECT_TRUE(decoder.Feed('5').empty());
  EXPECT_EQ(Encode(decoder.Feed('~')), "\0?"s);  // F5
  EXPECT_FALSE(decoder.waiting());
}

TEST(KeyDecoder, TheTerminalsOwnSequencesComeFirst) {
  // A terminal whose terminfo entry says its Home key sends ESC "[" "1" "~" and
  // its F1 ESC "X": the first matching entry counts, the common ones fill in.
  std::vector<KeySequence> table = {{"\x1b[A", SpecialKey(extended_code::kDown)},
                                    {"\x1bX", SpecialKey(extended_code::kF1)}};
  for (KeySequence& s : CommonKeySequences()) table.push_back(s);
  KeyDecoder decoder(std::make_shared<const KeyTable>(table));
  EXPECT_EQ(Decode(decoder, {"\x1b[A\x1bX\x1b[B"}), "\0P\0;\0P"s);
  // Alt+X still works when the byte after it breaks the table's sequence off.
  EXPECT_EQ(Decode(decoder, {"\x1b"
                             "x"}),
            "\0\x2d"s);
}

}  // namespace
}  // namespace cnid
