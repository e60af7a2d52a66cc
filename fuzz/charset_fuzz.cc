// Converts arbitrary bytes between GBK and the terminal's character sets and
// checks what must hold for any input: no crash; the same result whether the
// text comes whole or in pieces (a character cut between pieces is held); every
// line end kept; the output valid in its character set; and, from GBK to UTF-8,
// one terminal column per GBK byte, so that cursor positions counted in bytes
// stay right.
//
// Input: byte 0 chooses the conversion, byte 1 the piece length, the rest is text.

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <string_view>

#include "engine/text/charset_converter.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

size_t LineEnds(std::string_view text) {
  size_t count = 0;
  for (char c : text) count += c == '\n';
  return count;
}

/// Display columns of UTF-8 text by the C library's widths (one for code points
/// it gives none); -1 when the text is not valid UTF-8.
long Columns(std::string_view utf8) {
  std::mbstate_t state{};
  long columns = 0;
  for (size_t at = 0; at < utf8.size();) {
    wchar_t wide = 0;
    const size_t length = std::mbrtowc(&wide, utf8.data() + at, utf8.size() - at, &state);
    if (length == 0) {
      ++at;
      ++columns;
      continue;
    }
    if (length > utf8.size() - at) return -1;
    const int width = wcwidth(wide);
    columns += width < 0 ? 1 : width;
    at += length;
  }
  return columns;
}

bool IsGbk(std::string_view gbk) {
  for (size_t at = 0; at < gbk.size(); ++at) {
    const auto byte = static_cast<uint8_t>(gbk[at]);
    if (byte <= 0x80) continue;
    if (byte == 0xFF || at + 1 >= gbk.size()) return false;
    const auto trail = static_cast<uint8_t>(gbk[++at]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
  }
  return true;
}

struct Conversion {
  const char* codeset;
  bool to_terminal;
};
constexpr Conversion kConversions[] = {
    {"UTF-8", true},      {"UTF-8", false},      {"GB18030", false},
    {"ISO-8859-1", true}, {"ISO-8859-1", false},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const Conversion& conversion =
      kConversions[data[0] % (sizeof kConversions / sizeof kConversions[0])];
  const size_t piece = 1 + data[1] % 16;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  auto make = [&] {
    return conversion.to_terminal ? cnid::CharsetConverter::ToTerminal(conversion.codeset)
                                  : cnid::CharsetConverter::FromTerminal(conversion.codeset);
  };
  cnid::CharsetConverter whole_converter = make();
  const std::string whole = whole_converter.ConvertWhole(text);

  cnid::CharsetConverter pieces_converter = make();
  std::string pieces;
  for (size_t at = 0; at < text.size(); at += piece) {
    pieces_converter.Convert(text.substr(at, piece), &pieces);
  }
  pieces_converter.Finish(&pieces);
  Require(!pieces_converter.holding());

  Require(pieces == whole);
  Require(LineEnds(whole) == LineEnds(text));
  if (!conversion.to_terminal) {
    Require(IsGbk(whole));
  } else if (std::string_view(conversion.codeset) == "UTF-8") {
    Require(Columns(whole) == static_cast<long>(text.size()));
  } else {
    Require(whole.size() == text.size());  // a single-byte set: one byte per column too
  }
  return 0;
}
