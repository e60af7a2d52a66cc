#ifndef CNID_CONSOLE_TERMINAL_KEY_DECODER_H_
#define CNID_CONSOLE_TERMINAL_KEY_DECODER_H_

// Turns the bytes a terminal sends for key presses into the keys of the IBM PC
// keyboard, as the console's key reads deliver them.
//
// A terminal sends an ordinary key as its byte and a cursor, editing or function
// key as an escape sequence: ESC "[" parameters final (CSI), ESC "O" final (SS3),
// or whatever the terminal's terminfo entry says. Alt+key comes as ESC followed
// by the key. A lone ESC is the Esc key, recognisable only by the silence after
// it: the owner calls Timeout() when no byte follows within kEscapeWaitMs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "menu/console/keys.h"

namespace cnid {

/// A key sequence and the key it stands for.
struct KeySequence {
  std::string bytes;
  KeyPress key;
};

/// The sequences of the common terminals (xterm and its descendants, the Linux
/// console, rxvt, screen and tmux), with Shift, Alt and Ctrl variants: the
/// fallback behind the terminal's own terminfo entry.
std::vector<KeySequence> CommonKeySequences();

/// The extended code of Alt pressed with the key that sends `byte` (the key's
/// scan code: Alt+B 48, Alt+N 49, Alt+M 50, Alt+comma 51, Alt+period 52,
/// Alt+1..Alt+0 120..129), or 0 when such a key has none.
uint8_t AltKeyCode(uint8_t byte);

/// What one byte (or a timeout) completes: no key, one, or two (an Esc that
/// turned out to stand alone, and the key after it).
class DecodedKeys {
 public:
  void Add(KeyPress key) { keys_[count_++] = key; }
  const KeyPress* begin() const { return keys_.data(); }
  const KeyPress* end() const { return keys_.data() + count_; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const KeyPress& operator[](size_t i) const { return keys_[i]; }

 private:
  std::array<KeyPress, 2> keys_{};
  size_t count_ = 0;
};

/// The key sequences of one terminal, sorted for lookup: built once at start-up
/// and shared by every decoder. Where two sequences are equal the first one
/// counts, so the terminal's own sequences go first. Only escape sequences are
/// kept; any other byte is a key of its own.
class KeyTable {
 public:
  explicit KeyTable(std::vector<KeySequence> sequences);

  /// The key of the complete sequence `bytes`, or null.
  const KeyPress* Find(std::string_view bytes) const;
  /// True when some sequence is longer than `bytes` and starts with it.
  bool IsPrefix(std::string_view bytes) const;

 private:
  std::vector<KeySequence> sequences_;
};

/// The decoder: a state machine over one sequence table. Pure: it reads no
/// device and knows no clock; the owner feeds bytes and reports silences.
///
/// Rules: ordinary bytes pass as ordinary keys, except DEL (127), which is
/// Backspace (8), and NUL, which is Ctrl+Space (special 3). A sequence of the
/// table gives its key. ESC and a key byte that starts no sequence is Alt+key;
/// an Esc before a byte that Alt cannot combine with stands alone (27), and the
/// byte is decoded afresh. A sequence that is not in the table is dropped whole,
/// up to its final byte. A silence after ESC gives Esc, after ESC "[" or ESC "O"
/// Alt+"[" or Alt+"O"; a silence inside a longer sequence drops it.
class KeyDecoder {
 public:
  /// How long to wait after ESC before it counts as the Esc key.
  static constexpr int kEscapeWaitMs = 50;

  explicit KeyDecoder(std::shared_ptr<const KeyTable> table);

  DecodedKeys Feed(uint8_t byte);
  /// No byte came within kEscapeWaitMs.
  DecodedKeys Timeout();

  /// True while a sequence is incomplete: the owner then waits at most
  /// kEscapeWaitMs for the next byte and calls Timeout() if none comes.
  bool waiting() const { return state_ != State::kGround; }

 private:
  enum class State : uint8_t {
    kGround,  // between keys
    kEsc,     // after ESC
    kCsi,     // inside ESC "[" ...: parameters until a final byte 0x40..0x7E
    kSs3,     // after ESC "O": one final byte, maybe after parameter digits
    kTable,   // inside another sequence of the table
  };

  DecodedKeys FeedGround(uint8_t byte);
  DecodedKeys FeedEsc(uint8_t byte);
  /// After a byte of a CSI or SS3 sequence that no table entry matches.
  DecodedKeys FeedUnknown(uint8_t byte);
  /// Abandons the sequence so far and decodes `byte` afresh.
  DecodedKeys Restart(uint8_t byte);
  void Reset();

  std::shared_ptr<const KeyTable> table_;
  State state_ = State::kGround;
  std::string bytes_;      // the sequence so far, ESC included
  bool overlong_ = false;  // an unknown sequence too long to keep: only its end is awaited
};

}  // namespace cnid

#endif  // CNID_CONSOLE_TERMINAL_KEY_DECODER_H_
