#include "cli/records/number_cleaner.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/base/text.h"
#include "engine/text/recoder.h"

namespace cnid::cli {

namespace {

/// The characters that cleaning changes, as the program's texts hold them (GBK).
const std::pair<std::string_view, std::string_view> kFullWidth[] = {
    {"　", ""},  {"０", "0"}, {"１", "1"}, {"２", "2"}, {"３", "3"}, {"４", "4"}, {"５", "5"},
    {"６", "6"}, {"７", "7"}, {"８", "8"}, {"９", "9"}, {"Ｘ", "X"}, {"ｘ", "x"},
};

/// The spaces that numbers pasted from web pages and spreadsheets carry, invisible
/// or nearly so, all removed; in UTF-8, since GBK holds none of them: U+00A0
/// no-break space, U+2000 to U+200A, the spaces of typesetting, U+200B to U+200D,
/// the zero-width space, non-joiner and joiner, and U+FEFF, the zero-width
/// no-break space (a byte-order mark pasted along).
constexpr std::string_view kPastedSpaces[] = {
    "\xC2\xA0",     "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
    "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\x8B", "\xE2\x80\x8C", "\xE2\x80\x8D", "\xEF\xBB\xBF",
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
  Recoder from_utf8("UTF-8", IconvName(encoding));
  for (const std::string_view space : kPastedSpaces) {
    std::string character;
    if (encoding == TextEncoding::kUtf8) {
      character = space;
    } else if (!from_utf8.ConvertCharacter(space, &character)) {
      continue;  // the character set cannot hold it: no text of it has it
    }
    replacements_.emplace_back(std::move(character), "");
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
