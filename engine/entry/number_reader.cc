/*
 * Readies a non-ASCII text for the rules: the strict rules read one byte per character, with wide
 * ones as '?', and the menu's rules read GBK bytes.
 */
#include "engine/entry/number_reader.h"

namespace cnid {

NumberReader::NumberReader(TextEncoding encoding)
    : encoding_(encoding), to_gbk_(IconvName(encoding), "GBK") {}

PreparedNumber NumberReader::ReadWide(std::string_view text, Rules rules, size_t characters) {
  PreparedNumber prepared;
  prepared.readable = MakeReadable(text, encoding_, replaced_);
  prepared.text = text;
  prepared.number.characters = CountCharacters(text, encoding_);
  const std::string_view first = FirstCharacters(text, characters, encoding_);
  read_.clear();
  if (rules == Rules::kStrict) {
    for (std::string_view rest = first; !rest.empty();) {
      // At least one byte, so the loop always advances; at most what remains of the text.
      const size_t length =
          std::min(rest.size(), std::max<size_t>(1, CharacterLength(rest, encoding_)));
      read_ += length == 1 ? rest[0] : '?';
      rest.remove_prefix(length);
    }
  } else if (encoding_ == TextEncoding::kGbk) {
    read_ = first;
  } else {
    to_gbk_.Convert(first, &read_);
  }
  // A view into read_, so it lasts only until the next call.
  prepared.number.bytes = read_;
  return prepared;
}

}  // namespace cnid
