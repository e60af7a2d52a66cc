#ifndef CNID_CONSOLE_KEYS_H_
#define CNID_CONSOLE_KEYS_H_

// The keys of the IBM PC keyboard as the console's key reads deliver them: an
// ordinary key is its byte; a special key is its extended code, which a key read
// delivers after a 0. The terminal's key decoder makes these, the line editor
// reads them.

#include <cstdint>

namespace cnid {

/// One key: its byte, or its extended code when `special` is set.
struct KeyPress {
  uint8_t code = 0;
  bool special = false;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

constexpr KeyPress OrdinaryKey(uint8_t byte) { return {byte, false}; }
constexpr KeyPress SpecialKey(uint8_t code) { return {code, true}; }

/// The bytes of the ordinary keys that edit rather than type.
namespace key_byte {
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kCtrlS = 19;  // erases the last byte, like Backspace
inline constexpr uint8_t kCtrlY = 25;  // erases the whole line, like Esc
inline constexpr uint8_t kCtrlZ = 26;  // ignored
inline constexpr uint8_t kEsc = 27;
inline constexpr uint8_t kDel = 127;  // what most terminals send for Backspace
}  // namespace key_byte

/// The extended codes of the IBM PC keyboard BIOS.
namespace extended_code {
inline constexpr uint8_t kAltEsc = 1;
inline constexpr uint8_t kCtrlSpace = 3;  // Ctrl+Space, Ctrl+2 and Ctrl+@ send a NUL byte
inline constexpr uint8_t kAltBackspace = 14;
inline constexpr uint8_t kShiftTab = 15;
inline constexpr uint8_t kKeypadEnter = 28;  // Alt+Enter has the same code
inline constexpr uint8_t kKeypadSlash = 53;
inline constexpr uint8_t kAltSpace = 57;
inline constexpr uint8_t kF1 = 59;  // F2..F10: 60..68
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPageUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kKeypadCentre = 76;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPageDown = 81;
inline constexpr uint8_t kInsert = 82;
inline constexpr uint8_t kDelete = 83;
inline constexpr uint8_t kShiftF1 = 84;  // ..93
inline constexpr uint8_t kCtrlF1 = 94;   // ..103
inline constexpr uint8_t kAltF1 = 104;   // ..113
inline constexpr uint8_t kF11 = 133;
inline constexpr uint8_t kF12 = 134;
inline constexpr uint8_t kAltTab = 165;
}  // namespace extended_code

}  // namespace cnid

#endif  // CNID_CONSOLE_KEYS_H_
