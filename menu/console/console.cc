#include "menu/console/console.h"

#include <string>

#include "engine/base/decimal_text.h"
#include "menu/console/whole_number.h"

namespace cnid {

void Console::WriteInt(int32_t value) {
  char digits[kMaxDecimalBytes];
  Write(std::string_view(digits, static_cast<size_t>(AppendDecimal(digits, value) - digits)));
}

std::optional<int32_t> Console::ReadWholeNumber() {
  // Blank lines are no answer: the reader waits for a line that holds a word.
  for (;;) {
    const std::string line = ReadLine();
    if (const auto word = FirstWord(line)) return ParseWholeNumber(*word);
  }
}

void Console::EndProcess(int status) { throw ProcessEnd{status}; }

}  // namespace cnid
