#ifndef CNID_CONSOLE_TERMINAL_TERMINAL_CAPS_H_
#define CNID_CONSOLE_TERMINAL_TERMINAL_CAPS_H_

#include <memory>
#include <string>

#include "menu/console/terminal/key_decoder.h"

namespace cnid {

/// What the terminal sends and understands, read once at start-up from its
/// terminfo entry (the TERM environment variable names it), with the xterm
/// sequences of console/terminal/escape_sequences.h where the entry says nothing.
struct TerminalCaps {
  std::string bold_on;         // bold: high intensity
  std::string attributes_off;  // sgr0
  std::string screen_clear;    // clear: blank screen, cursor home
  std::string keypad_on;       // smkx: keys send their application sequences
  std::string keypad_off;      // rmkx: the keys as the shell expects them
  /// cup in terminfo form; empty when the terminal cannot place its cursor.
  std::string cup_template;
  /// cup is the usual CSI row ";" column "H", written without tparm.
  bool ansi_cup = true;
  /// The terminal's own key sequences, then the common ones as a fallback.
  /// Set by Ansi() and FromTerminfo(); shared by copies.
  std::shared_ptr<const KeyTable> keys;

  /// True when the terminal can show screens: it places the cursor and clears.
  bool ShowsScreens() const { return !cup_template.empty() && !screen_clear.empty(); }

  /// Appends the sequence that puts the cursor at `column`, `row` (1-based).
  void AppendCursorPosition(std::string* out, int column, int row) const;

  /// An xterm-compatible terminal, for a terminal without a terminfo entry.
  static TerminalCaps Ansi();
  /// The capabilities of `terminal` (a TERM value) from its terminfo entry; the
  /// Ansi() ones when `terminal` is empty or has no entry. A "dumb" terminal
  /// gets no cursor placing: its output is plain text.
  static TerminalCaps FromTerminfo(const std::string& terminal);
};

}  // namespace cnid

#endif  // CNID_CONSOLE_TERMINAL_TERMINAL_CAPS_H_
