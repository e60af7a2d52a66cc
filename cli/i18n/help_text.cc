/*
 * Replaces each %s in turn: with the values {a, b}, "cannot open '%s': %s" gives "cannot open 'a':
 * b".
 */
#include "cli/i18n/help_text.h"

namespace cnid::cli {

std::string FillIn(const std::string& format, std::initializer_list<std::string> values) {
  std::string text;
  const auto* next = values.begin();
  size_t from = 0;
  for (size_t at = format.find("%s"); at != std::string::npos; at = format.find("%s", from)) {
    text.append(format, from, at - from);
    // Values past the last %s are ignored, and a %s with no value left becomes nothing.
    if (next != values.end()) text += *next++;
    from = at + 2;
  }
  text.append(format, from);
  return text;
}

}  // namespace cnid::cli
