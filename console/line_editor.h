#ifndef CNID_CONSOLE_LINE_EDITOR_H_
#define CNID_CONSOLE_LINE_EDITOR_H_

#include <cstddef>
#include <cstdint>
#include <string>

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

  /// Extended codes and control bytes that edit rather than type.
  enum Code : uint8_t {
    kCtrlS = 19,  // erases the last byte, like Backspace
    kCtrlY = 25,  // erases the whole line, like Esc
    kCtrlZ = 26,  // ignored
    kBackspace = 8,
    kEnter = 13,
    kEsc = 27,
    kExtKeypadEnter = 28,
    kExtKeypadSlash = 53,
    kExtHome = 71,
    kExtLeft = 75,
    kExtRight = 77,
    kExtEnd = 79,
  };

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

}  // namespace cnid

#endif  // CNID_CONSOLE_LINE_EDITOR_H_
