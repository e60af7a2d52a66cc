#ifndef CNID_CONSOLE_LINE_EDITOR_H_
#define CNID_CONSOLE_LINE_EDITOR_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "menu/console/keys.h"

namespace cnid {

/// The editing rules of a console line read, apart from any screen.
///
/// Keys come in as the console's key reads deliver them: an ordinary key is its
/// byte; a special key is the extended code that follows a 0, fed with
/// `special` set. The owner shows text() with the cursor at position() after
/// every key; Feed returns true once Enter has ended the line.
class LineEditor {
 public:
  static constexpr size_t kMaxBytes = 254;

  /// Applies one key. True when the line is finished.
  bool Feed(uint8_t code, bool special);

  const std::string& text() const { return text_; }
  size_t position() const { return position_; }

 private:
  void Type(uint8_t byte);
  void EraseLast();
  void EraseAll();

  std::string text_;
  size_t position_ = 0;
};

/// The read-line loop of every console: feeds the keys of `next_key()` (a KeyPress
/// each) to a line editor, calls `show(editor, done)` after every key so that the
/// console can put the line on its screen, and returns the text once Enter has
/// ended it.
template <typename NextKey, typename Show>
std::string EditLine(NextKey next_key, Show show) {
  LineEditor editor;
  for (;;) {
    const KeyPress key = next_key();
    const bool done = editor.Feed(key.code, key.special);
    show(editor, done);
    if (done) return editor.text();
  }
}

}  // namespace cnid

#endif  // CNID_CONSOLE_LINE_EDITOR_H_
