#ifndef CNID_TEXT_CHARSET_H_
#define CNID_TEXT_CHARSET_H_

// Character set conversion at the terminal boundary.
//
// Everything inside the program is GBK bytes, because positions, lengths and
// files are defined in GBK bytes. Only the terminal speaks another character set
// (the locale's codeset, UTF-8 as a rule): text written to it is converted from
// GBK, keys typed on it are converted to GBK before the program sees them.
//
// Replacements, so that no text can make a conversion fail:
//  - From GBK (to the terminal): a GBK character that the terminal's character
//    set cannot show, and every byte that is not part of a valid GBK character,
//    becomes one "?" per byte. The text keeps its width in columns (one per GBK
//    byte), so every cursor position computed in bytes stays right. A lead byte
//    whose next byte is not a trail byte stands alone: a line end after it is
//    never swallowed.
//  - A two-byte GBK character that the terminal shows in one column is followed
//    by a space, so it still takes two columns like its two bytes: in a UTF-8
//    terminal the characters that Unicode does not make wide (Greek, Cyrillic,
//    "·", "—", box drawing), in a one-byte character set any it can show ("·").
//  - To GBK (typed input): a character that GBK cannot hold (an emoji) becomes
//    one "?"; so does every byte that cannot start a character of the
//    terminal's set, and every started character that breaks off (invalid UTF-8:
//    "\xE4\xB8" followed by "A" is "?A").
//  - A character cut off at the end of a piece of text is held and completed by
//    the next piece (Convert); Finish turns a held piece into its replacement.

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cnid {

/// The iconv name of the program's own character set.
inline constexpr std::string_view kProgramCharset = "GBK";

/// The codeset of the terminal as the environment's locale (LC_CTYPE) names it.
/// The process's own locale is left as it was. The C/POSIX locale's ASCII says
/// nothing about the terminal, and ASCII would turn every Chinese character into
/// "??": it is taken as UTF-8, the character set of every current terminal.
std::string LocaleCodeset();

/// An iconv conversion descriptor. Move-only; the moved-from handle is empty, as
/// is a handle for a pair of character sets that iconv does not know.
class IconvHandle {
 public:
  IconvHandle() = default;
  /// Opens the conversion `from` -> `to` (iconv names).
  IconvHandle(const std::string& from, const std::string& to);
  ~IconvHandle();
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  IconvHandle(IconvHandle&& other) noexcept;
  IconvHandle& operator=(IconvHandle&& other) noexcept;

  bool valid() const { return cd_ != kInvalid; }

  /// Appends the conversion of `in`, one whole character, to `out`. False, with
  /// `out` unchanged, when the character cannot be converted.
  bool ConvertCharacter(std::string_view in, std::string* out);

  /// True while iconv cannot tell yet whether `in` is a character: the start of
  /// a longer one. Used for character sets whose shape this file does not know.
  bool IsIncomplete(std::string_view in);

 private:
  static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
  iconv_t cd_ = kInvalid;
};

/// How the bytes of a character set group into characters.
enum class CharsetShape : uint8_t {
  kUtf8,
  kGbk,      // a lead byte 0x81..0xFE and a trail byte (GBK, CP936, GB2312, EUC-CN)
  kGb18030,  // GBK plus four-byte characters
  kOther,    // left to iconv, one byte at a time
};

/// The shape of the character set named `codeset` (any spelling of the name).
CharsetShape ShapeOf(std::string_view codeset);

/// Converts text, piece by piece, from one character set to another, with the
/// replacements described at the top of this file. ASCII passes unchanged (every
/// locale codeset is a superset of ASCII). Where both sides hold GBK text the
/// bytes pass through untouched.
class CharsetConverter {
 public:
  CharsetConverter(const std::string& from, const std::string& to);

  /// GBK to the terminal's `codeset`.
  static CharsetConverter ToTerminal(const std::string& codeset);
  /// The terminal's `codeset` to GBK.
  static CharsetConverter FromTerminal(const std::string& codeset);

  /// Appends the conversion of `in` to `out`. A character cut off at the end of
  /// `in` is held and completed by the next call.
  void Convert(std::string_view in, std::string* out);
  /// Appends the replacement for a held, incomplete character, and forgets it.
  void Finish(std::string* out);
  /// The conversion of `in` as a complete text, apart from anything held: an
  /// incomplete character at its end becomes its replacement.
  std::string ConvertWhole(std::string_view in);

  /// True while the start of a character waits for the rest of it.
  bool holding() const { return !held_.empty(); }
  bool passes_through() const { return pass_through_; }

 private:
  /// The length of the character at the start of `text` (0: `text` ends before
  /// the character does); with `*valid` false, the length of the bytes that
  /// start no character or begin one that breaks off.
  size_t CharacterLength(std::string_view text, bool* valid);
  /// Converts the complete characters of `text`; returns how many bytes it used.
  size_t ConvertCharacters(std::string_view text, std::string* out);
  void AppendReplacement(size_t length, std::string* out) const;

  IconvHandle handle_;
  CharsetShape from_shape_;
  bool pass_through_;
  bool keep_width_;   // from GBK: replacements keep one column per byte
  bool to_utf8_;      // to UTF-8: a character's width follows from its code point
  std::string held_;  // the start of a character cut off at the end of a piece
};

}  // namespace cnid

#endif  // CNID_TEXT_CHARSET_H_
