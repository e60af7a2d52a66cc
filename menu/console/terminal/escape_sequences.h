#ifndef CNID_CONSOLE_TERMINAL_ESCAPE_SEQUENCES_H_
#define CNID_CONSOLE_TERMINAL_ESCAPE_SEQUENCES_H_

// Every escape sequence that the terminal console sends, in one place. Each one
// is the fallback for a terminal whose terminfo entry cannot be read; where the
// entry can be read, its own strings are used (console/terminal/terminal_caps.h).
//
// Glossary (ECMA-48 and the DEC VT terminals that xterm follows):
//   ESC      0x1B, starts every sequence.
//   CSI      ESC "[", Control Sequence Introducer: parameters ("0".."?"), then a
//            final byte ("@".."~") that names the function.
//   SS3      ESC "O", Single Shift 3: one final byte follows. Cursor keys send it
//            in application mode, the function keys F1..F4 always.
//   CUP      CSI row ";" column "H", Cursor Position, 1-based.
//   ED       CSI "2J", Erase in Display: the whole screen becomes blank in the
//            current attribute (with xterm's background colour erase).
//   SGR      CSI n "m", Select Graphic Rendition: "1" bold (high intensity),
//            "0" or nothing every attribute off (terminfo's sgr0).
//   SCS      ESC "(B", Select Character Set: ASCII as G0; part of xterm's sgr0.
//   DECCKM   CSI "?1h" / CSI "?1l", cursor keys in application / normal mode.
//   DECKPAM  ESC "=", DECKPNM ESC ">", numeric keypad in application / numeric
//            mode. terminfo's smkx ("keypad transmit") and rmkx ("keypad local")
//            switch both: the keys then send sequences that cannot be confused
//            with the characters they show (keypad Enter SS3 "M", keypad "/"
//            SS3 "o").
// The key sequences that terminals send are in console/terminal/key_decoder.cc.

#include <string>
#include <string_view>

#include "engine/base/decimal_text.h"

namespace cnid::escape {

inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kCsi = "\x1b[";
inline constexpr std::string_view kSs3 = "\x1bO";

/// SGR 1: bold, the terminal's high intensity.
inline constexpr std::string_view kBold = "\x1b[1m";
/// SGR 0: every attribute off.
inline constexpr std::string_view kAttributesOff = "\x1b[0m";
/// CUP to the top left corner, then ED: a blank screen in the current attribute.
inline constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
/// DECCKM and DECKPAM on (smkx) and off (rmkx).
inline constexpr std::string_view kKeypadTransmit = "\x1b[?1h\x1b=";
inline constexpr std::string_view kKeypadLocal = "\x1b[?1l\x1b>";

/// The terminfo form of CUP that AppendCursorPosition writes by hand: a cup
/// string equal to this one needs no tparm call per cursor move.
inline constexpr std::string_view kAnsiCursorPositionTemplate = "\x1b[%i%p1%d;%p2%dH";

/// Appends CUP for the 1-based `column` and `row`.
inline void AppendCursorPosition(std::string* out, int column, int row) {
  char digits[kMaxDecimalBytes];
  out->append(kCsi);
  out->append(digits, AppendDecimal(digits, row));
  out->push_back(';');
  out->append(digits, AppendDecimal(digits, column));
  out->push_back('H');
}

}  // namespace cnid::escape

#endif  // CNID_CONSOLE_TERMINAL_ESCAPE_SEQUENCES_H_
