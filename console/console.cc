#include "console/console.h"

#include <string>

#include "console/whole_number.h"

namespace cnid {

void Console::WriteInt(int32_t value) { Write(std::to_string(value)); }

std::optional<int32_t> Console::ReadWholeNumber() {
  // Blank lines are no answer: the reader waits for a line that holds a word.
  for (;;) {
    const std::string line = ReadLine();
    if (const auto word = FirstWord(line)) return ParseWholeNumber(*word);
  }
}

void Console::EndProcess(int status) { throw ProcessEnd{status}; }

}  // namespace cnid
