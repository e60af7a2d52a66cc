// keycodes: shows, for each key pressed, the bytes the terminal sends and the
// keys that the console's key reads make of them (a special key as 0 and its
// extended code). For checking a terminal's key sequences against the decoder.
//
//   usage: keycodes        (press keys; Ctrl+C ends)

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "menu/console/terminal/key_decoder.h"
#include "menu/console/terminal/terminal_caps.h"
#include "menu/console/terminal/terminal_device.h"

namespace {

std::string Describe(const cnid::KeyPress& key) {
  char text[32];
  if (key.special) {
    std::snprintf(text, sizeof text, "0 %u", key.code);
  } else if (key.code >= 0x20 && key.code < 0x7F) {
    std::snprintf(text, sizeof text, "%u '%c'", key.code, key.code);
  } else {
    std::snprintf(text, sizeof text, "%u", key.code);
  }
  return text;
}

}  // namespace

int main() {
  cnid::PosixTerminalDevice device(STDIN_FILENO, STDOUT_FILENO);
  const char* term = std::getenv("TERM");
  const cnid::TerminalCaps caps = cnid::TerminalCaps::FromTerminfo(term != nullptr ? term : "");
  // The keys send what they send in the program: keypad transmit on.
  device.Write(caps.keypad_on);
  device.SetRestoreSequence(caps.keypad_off);
  cnid::KeyDecoder decoder(caps.keys);
  device.Write("Press keys; Ctrl+C ends.\r\n");

  std::string bytes;
  for (;;) {
    uint8_t byte = 0;
    const int timeout = decoder.waiting() ? cnid::KeyDecoder::kEscapeWaitMs : -1;
    cnid::DecodedKeys keys;
    switch (device.Read(&byte, timeout)) {
      case cnid::TerminalDevice::ReadResult::kEnd:
        return 0;
      case cnid::TerminalDevice::ReadResult::kTimeout:
        keys = decoder.Timeout();
        bytes += "(pause) ";
        break;
      case cnid::TerminalDevice::ReadResult::kByte: {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x ", byte);
        bytes += hex;
        keys = decoder.Feed(byte);
        break;
      }
    }
    if (decoder.waiting()) continue;
    std::string line = "bytes: " + bytes + "  keys:";
    for (const cnid::KeyPress& key : keys) line += "  " + Describe(key);
    if (keys.empty()) line += "  (none: dropped)";
    device.Write(line + "\r\n");
    bytes.clear();
  }
}
