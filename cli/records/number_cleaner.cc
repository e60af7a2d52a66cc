#include "cli/records/number_cleaner.h"

#include <algorithm>
#include <cstdint>

#include "engine/base/text.h"
#include "engine/text/recoder.h"

namespace cnid::cli {

namespace {

/// The characters that cleaning changes, as the program's texts hold them (GBK).
const std::pair<std::string_view, std::string_view> kFullWidth[] = {
    {"　", ""},  {"０", "0"}, {"１", "1"}, {"２", "2"}, {"３", "3"}, {"４", "4"}, {"５", "5"},
    {"６", "6"}, {"７", "7"}, {"８", "8"}, {"９", "9"}, {"Ｘ", "X"}, {"ｘ", "x"},
};

bool IsBlank(char ch) { return kBlanks.find(ch) != std::string_view::npos; }

}  // namespace

NumberCleaner::NumberCleaner(TextEncoding encoding) : encoding_(encoding) {
  Recoder from_gbk("GBK", IconvName(encoding));
  for (const auto& [character, ascii] : kFullWidth) {
    replacements_.emplace_back(
        encoding == TextEncoding::kGbk ? std::string(character) : from_gbk.Convert(character),
        ascii);
  }
}

std::string NumberCleaner::Clean(std::string_view text) const {
  std::string cleaned;
  cleaned.reserve(text.size());
  while (!text.empty()) {
    const size_t length =
        std::min(text.size(), std::max<size_t>(1, CharacterLength(text, encoding_)));
    const std::string_view character = text.substr(0, length);
    text.remove_prefix(length);
    if (length == 1) {
      if (!IsBlank(character[0])) cleaned += character;
      continue;
    }
    bool replaced = false;
    for (const auto& [from, to] : replacements_) {
      if (character == from) {
        cleaned += to;
        replaced = true;
        break;
      }
    }
    if (!replaced) cleaned += character;
  }
  return cleaned;
}

}  // namespace cnid::cli
