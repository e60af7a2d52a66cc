// Feeds arbitrary terminal bytes, with silences between them, to the key
// decoder of the terminal backend and checks what must hold for any input: no
// crash, at most two keys per byte or silence, no key that the console's key
// reads could not deliver (an ordinary 0 or DEL, a special key without a code),
// no sequence left waiting after a silence, and text without escapes passing
// through unchanged.
//
// Input: the bytes a terminal sends; 0xFF 0x00 stands for a silence (the Esc
// wait running out), 0xFF and any other byte for 0xFF itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "menu/console/terminal/key_decoder.h"
#include "menu/console/terminal/terminal_caps.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::shared_ptr<const cnid::KeyTable> Table() {
  // The xterm entry with the common sequences behind it, as a terminal would give them.
  static const std::shared_ptr<const cnid::KeyTable> table =
      cnid::TerminalCaps::FromTerminfo("xterm").keys;
  return table;
}

void Check(const cnid::DecodedKeys& keys, std::string* ordinary) {
  Require(keys.size() <= 2);
  for (const cnid::KeyPress& key : keys) {
    if (key.special) {
      Require(key.code != 0);
    } else {
      Require(key.code != 0 && key.code != 0x7F);
      *ordinary += static_cast<char>(key.code);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cnid::KeyDecoder decoder(Table());
  std::string fed, ordinary;
  bool escapes = false;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size) {
      if (data[++i] == 0x00) {
        Check(decoder.Timeout(), &ordinary);
        Require(!decoder.waiting());
        continue;
      }
      --i;
    }
    const uint8_t byte = data[i];
    escapes = escapes || byte == 0x1B || byte == 0x00 || byte == 0x7F;
    fed += static_cast<char>(byte);
    Check(decoder.Feed(byte), &ordinary);
  }
  Check(decoder.Timeout(), &ordinary);
  Require(!decoder.waiting());
  // Every byte that is not part of a sequence is a key of its own.
  if (!escapes) Require(ordinary == fed);
  Require(ordinary.size() <= fed.size() + fed.size());
  return 0;
}
