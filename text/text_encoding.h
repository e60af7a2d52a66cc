#ifndef CNID_TEXT_TEXT_ENCODING_H_
#define CNID_TEXT_TEXT_ENCODING_H_

// The character sets of the command line's input and output.
//
// The rules work on GBK bytes, as everywhere in the program. Input, tsv and csv
// of the command line are UTF-8 by default, GBK (--encoding gbk) or GB18030,
// the superset of GBK that Windows writes: a number read passes to them as it
// was read, and only the texts of the program (region names, error messages) are
// converted to the output's character set. jsonl is always UTF-8, as JSON is
// Unicode text: the numbers read are converted too.

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cnid::cli {

enum class TextEncoding : uint8_t { kUtf8, kGbk, kGb18030 };

/// The iconv name of `encoding`.
const char* IconvName(TextEncoding encoding);

/// The character set that the iconv name `name` gives the shape of its
/// characters: UTF-8, GB18030, or else GBK (a lead and a trail byte).
TextEncoding ShapeOfCharset(std::string_view name);

/// Converts whole texts from one character set to another. A character that the
/// target cannot hold becomes "?". Move-only.
class Recoder {
 public:
  /// `from` is the text's character set: UTF-8, GB18030 or GBK (iconv names),
  /// or, for a conversion from GBK, any character set iconv knows as `to`.
  Recoder(std::string_view from, std::string_view to);
  ~Recoder();
  Recoder(const Recoder&) = delete;
  Recoder& operator=(const Recoder&) = delete;
  Recoder(Recoder&& other) noexcept;
  Recoder& operator=(Recoder&& other) noexcept;

  /// False when iconv does not know the pair; Convert then passes texts unchanged.
  bool valid() const { return cd_ != kInvalid; }

  /// Appends the conversion of `in`, which holds only whole, valid characters.
  void Convert(std::string_view in, std::string* out);
  std::string Convert(std::string_view in);

 private:
  static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
  iconv_t cd_ = kInvalid;
  TextEncoding from_ = TextEncoding::kGbk;
};

/// The length of the character of `encoding` that starts `text`; 0 when the
/// bytes there start none.
size_t CharacterLength(std::string_view text, TextEncoding encoding);

/// The first `count` characters of `text`, valid text of `encoding`.
std::string_view FirstCharacters(std::string_view text, size_t count, TextEncoding encoding);

/// How many characters of `encoding` `text` holds, each byte that begins none
/// counting as one: the length a person sees.
size_t CountCharacters(std::string_view text, TextEncoding encoding);

/// The offset of the first byte of `text` that is not part of a valid character
/// of `encoding`; npos when the text is valid throughout.
size_t FindInvalidSequence(std::string_view text, TextEncoding encoding);

/// `text` with every byte that is not part of a valid character replaced by "?",
/// as a terminal in that character set hands typed text on.
std::string ReplaceInvalidSequences(std::string_view text, TextEncoding encoding);

/// Whether `text` is valid text of `encoding`; when it is not, `text` becomes the
/// copy of it in `replaced` with every stray byte as "?", as ReplaceInvalidSequences.
bool MakeReadable(std::string_view& text, TextEncoding encoding, std::string& replaced);

/// True when `text` holds only ASCII bytes, which read the same in every
/// character set the command line knows.
bool IsAscii(std::string_view text);

}  // namespace cnid::cli

#endif  // CNID_TEXT_TEXT_ENCODING_H_
