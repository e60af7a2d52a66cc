#include "menu/console/terminal/terminal_caps.h"

// term.h defines macros named after every capability (lines, columns, bold, ...):
// it stays in this one file.
#include <term.h>
#include <unistd.h>

#include <string_view>

#include "menu/console/terminal/escape_sequences.h"

namespace cnid {

namespace {

namespace ec = extended_code;

/// `sequence` without terminfo's padding ("$<5>", "$<2*/>"): a request to tputs
/// for a delay, which terminal emulators do not need and which must not be shown.
std::string WithoutPadding(std::string_view sequence) {
  std::string result;
  for (size_t i = 0; i < sequence.size(); ++i) {
    if (sequence.substr(i, 2) == "$<") {
      const size_t close = sequence.find('>', i);
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    result += sequence[i];
  }
  return result;
}

/// The string capability `name` of the current terminfo entry; empty when absent.
std::string StringCap(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(value);
}

/// The extended code of the terminfo function key kfN: F1..F12 alone, then with
/// Shift (13..24), Ctrl (25..36), Ctrl+Shift (37..48, as Ctrl) and Alt (49..60).
uint8_t FunctionKeyCode(int n) {
  const int group = (n - 1) / 12, key = (n - 1) % 12;
  constexpr uint8_t kFirst[] = {ec::kF1, ec::kShiftF1, ec::kCtrlF1, ec::kCtrlF1, ec::kAltF1};
  constexpr uint8_t kF11[] = {ec::kF11, 135, 137, 137, 139};
  if (key < 10) return static_cast<uint8_t>(kFirst[group] + key);
  return static_cast<uint8_t>(kF11[group] + (key - 10));
}

std::vector<KeySequence> TerminfoKeys() {
  struct Named {
    const char* name;
    KeyPress key;
  };
  // Standard capabilities, then ncurses' extended ones for Alt (3) and Ctrl (5);
  // the shifted cursor keys (kri, kind, kLFT, ...) give the unshifted codes.
  static const Named kNamed[] = {
      {"kcuu1", SpecialKey(ec::kUp)},
      {"kcud1", SpecialKey(ec::kDown)},
      {"kcub1", SpecialKey(ec::kLeft)},
      {"kcuf1", SpecialKey(ec::kRight)},
      {"khome", SpecialKey(ec::kHome)},
      {"kend", SpecialKey(ec::kEnd)},
      {"kpp", SpecialKey(ec::kPageUp)},
      {"knp", SpecialKey(ec::kPageDown)},
      {"kich1", SpecialKey(ec::kInsert)},
      {"kdch1", SpecialKey(ec::kDelete)},
      {"kcbt", SpecialKey(ec::kShiftTab)},
      {"kent", SpecialKey(ec::kKeypadEnter)},
      {"kb2", SpecialKey(ec::kKeypadCentre)},
      {"ka1", SpecialKey(ec::kHome)},
      {"ka3", SpecialKey(ec::kPageUp)},
      {"kc1", SpecialKey(ec::kEnd)},
      {"kc3", SpecialKey(ec::kPageDown)},
      {"kri", SpecialKey(ec::kUp)},
      {"kind", SpecialKey(ec::kDown)},
      {"kLFT", SpecialKey(ec::kLeft)},
      {"kRIT", SpecialKey(ec::kRight)},
      {"kHOM", SpecialKey(ec::kHome)},
      {"kEND", SpecialKey(ec::kEnd)},
      {"kPRV", SpecialKey(ec::kPageUp)},
      {"kNXT", SpecialKey(ec::kPageDown)},
      {"kIC", SpecialKey(ec::kInsert)},
      {"kDC", SpecialKey(ec::kDelete)},
      {"kUP3", SpecialKey(152)},
      {"kUP5", SpecialKey(141)},
      {"kDN3", SpecialKey(160)},
      {"kDN5", SpecialKey(145)},
      {"kLFT3", SpecialKey(155)},
      {"kLFT5", SpecialKey(115)},
      {"kRIT3", SpecialKey(157)},
      {"kRIT5", SpecialKey(116)},
      {"kHOM3", SpecialKey(151)},
      {"kHOM5", SpecialKey(119)},
      {"kEND3", SpecialKey(159)},
      {"kEND5", SpecialKey(117)},
      {"kPRV3", SpecialKey(153)},
      {"kPRV5", SpecialKey(132)},
      {"kNXT3", SpecialKey(161)},
      {"kNXT5", SpecialKey(118)},
      {"kIC3", SpecialKey(162)},
      {"kIC5", SpecialKey(146)},
      {"kDC3", SpecialKey(163)},
      {"kDC5", SpecialKey(147)},
  };
  std::vector<KeySequence> keys;
  for (const Named& named : kNamed) {
    std::string bytes = StringCap(named.name);
    if (!bytes.empty()) keys.push_back({std::move(bytes), named.key});
  }
  for (int n = 1; n <= 60; ++n) {
    const std::string name = "kf" + std::to_string(n);
    std::string bytes = StringCap(name.c_str());
    if (!bytes.empty()) keys.push_back({std::move(bytes), SpecialKey(FunctionKeyCode(n))});
  }
  return keys;
}

}  // namespace

void TerminalCaps::AppendCursorPosition(std::string* out, int column, int row) const {
  if (ansi_cup) {
    escape::AppendCursorPosition(out, column, row);
    return;
  }
  if (cup_template.empty()) return;
  // terminfo counts rows and columns from 0.
  if (const char* sequence = tiparm(cup_template.c_str(), row - 1, column - 1)) {
    out->append(WithoutPadding(sequence));
  }
}

TerminalCaps TerminalCaps::Ansi() {
  TerminalCaps caps;
  caps.bold_on = escape::kBold;
  caps.attributes_off = escape::kAttributesOff;
  caps.screen_clear = escape::kClearScreen;
  caps.keypad_on = escape::kKeypadTransmit;
  caps.keypad_off = escape::kKeypadLocal;
  caps.cup_template = escape::kAnsiCursorPositionTemplate;
  caps.ansi_cup = true;
  caps.keys = std::make_shared<const KeyTable>(CommonKeySequences());
  return caps;
}

TerminalCaps TerminalCaps::FromTerminfo(const std::string& terminal) {
  if (terminal.empty()) return Ansi();
  int error = 0;
  // With an error pointer, setupterm reports a missing entry instead of exiting.
  if (setupterm(terminal.c_str(), STDOUT_FILENO, &error) != 0 || error != 1) return Ansi();
  TerminalCaps caps;
  caps.bold_on = StringCap("bold");
  caps.attributes_off = StringCap("sgr0");
  caps.screen_clear = StringCap("clear");
  caps.keypad_on = StringCap("smkx");
  caps.keypad_off = StringCap("rmkx");
  caps.cup_template = StringCap("cup");
  caps.ansi_cup = caps.cup_template == escape::kAnsiCursorPositionTemplate;
  std::vector<KeySequence> keys = TerminfoKeys();
  del_curterm(cur_term);
  // Bold needs a way back: without sgr0 it is not switched on at all.
  if (caps.attributes_off.empty()) caps.bold_on.clear();
  std::vector<KeySequence> common = CommonKeySequences();
  keys.insert(keys.end(), common.begin(), common.end());
  caps.keys = std::make_shared<const KeyTable>(std::move(keys));
  return caps;
}

}  // namespace cnid
