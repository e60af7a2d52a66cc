// Types arbitrary keys into line reads, twice: into the line editor alone, and
// through the terminal console (key decoding, UTF-8 to GBK, the redrawn echo) on
// a screen of arbitrary size. Checks what must hold for any keys: no crash, no
// line longer than 254 bytes, the edit position inside the line, an end only on
// Enter or keypad Enter, every cursor placement inside the screen, and the end
// of input ending the process with status 130.
//
// Input: byte 0 the screen's columns, byte 1 its rows, byte 2 where the line
// starts; the rest are the keys. For the editor alone a 0 byte makes the next
// byte an extended code; for the terminal the bytes are what a terminal sends,
// and 0x01 stands for a silence (the Esc wait running out).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "menu/console/console.h"
#include "menu/console/line_editor.h"
#include "menu/console/terminal/terminal_caps.h"
#include "menu/console/terminal/terminal_console.h"
#include "menu/console/terminal/terminal_device.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// A terminal in memory that checks every cursor placement it is sent.
class CheckingDevice : public cnid::TerminalDevice {
 public:
  CheckingDevice(std::string_view input, cnid::ScreenSize size) : input_(input), size_(size) {}

  bool input_is_terminal() const override { return true; }
  bool output_is_terminal() const override { return true; }
  ReadResult Read(uint8_t* byte, int timeout_ms) override {
    while (next_ < input_.size() && input_[next_] == '\x01') {
      ++next_;
      if (timeout_ms >= 0) return ReadResult::kTimeout;
    }
    if (next_ >= input_.size()) return ReadResult::kEnd;
    *byte = static_cast<uint8_t>(input_[next_++]);
    return ReadResult::kByte;
  }
  void Write(std::string_view bytes) override {
    // CSI row ";" column "H": both inside the screen.
    for (size_t at = bytes.find("\x1b["); at != std::string_view::npos;
         at = bytes.find("\x1b[", at + 2)) {
      size_t end = at + 2;
      long row = 0, column = 0;
      while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') {
        row = row * 10 + (bytes[end++] - '0');
      }
      if (end >= bytes.size() || bytes[end] != ';') continue;
      ++end;
      while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') {
        column = column * 10 + (bytes[end++] - '0');
      }
      if (end >= bytes.size() || bytes[end] != 'H') continue;
      Require(row >= 1 && row <= size_.rows && column >= 1 && column <= size_.columns);
    }
  }
  cnid::ScreenSize Size() override { return size_; }
  void SetRestoreSequence(std::string_view) override {}
  void HandBack() override {}
  void TakeOver() override {}

 private:
  std::string_view input_;
  size_t next_ = 0;
  cnid::ScreenSize size_;
};

void EditAlone(std::string_view keys) {
  cnid::LineEditor editor;
  for (size_t i = 0; i < keys.size(); ++i) {
    const bool special = keys[i] == '\0' && i + 1 < keys.size();
    const auto code = static_cast<uint8_t>(keys[special ? ++i : i]);
    const bool done = editor.Feed(code, special);
    Require(editor.text().size() <= cnid::LineEditor::kMaxBytes);
    Require(editor.position() <= editor.text().size());
    Require(done == (special ? code == 28 : code == 13));
    if (done) editor = cnid::LineEditor();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const cnid::ScreenSize screen{1 + data[0] % 100, 1 + data[1] % 30};
  const std::string_view keys(reinterpret_cast<const char*>(data + 3), size - 3);
  EditAlone(keys);

  static const cnid::TerminalCaps caps = cnid::TerminalCaps::Ansi();
  cnid::TerminalConsole console(std::make_unique<CheckingDevice>(keys, screen), caps, "UTF-8");
  console.ClearScreen();
  console.PlaceCursor(1 + data[2] % screen.columns, 1 + (data[2] / 16) % screen.rows);
  try {
    for (;;) {
      Require(console.ReadLine().size() <= cnid::LineEditor::kMaxBytes);
      console.Write("> ");
    }
  } catch (const cnid::ProcessEnd& end) {
    Require(end.status == cnid::kEndOfInputStatus);
  }
  return 0;
}
