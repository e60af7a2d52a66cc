#ifndef CNID_TEXT_CHARSET_CONVERTER_H_
#define CNID_TEXT_CHARSET_CONVERTER_H_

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

#include <string>
#include <string_view>

#include "engine/text/recoder.h"

namespace cnid {

/// Converts text, piece by piece, between the program's GBK and the terminal's
/// character set, with the replacements described at the top of this file. ASCII
/// passes unchanged (every locale codeset is a superset of ASCII). Where both
/// sides hold GBK text the bytes pass through untouched.
class CharsetConverter {
 public:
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
  CharsetConverter(const std::string& from, const std::string& to);

  /// Converts the complete characters of `text`; returns how many bytes it used.
  size_t ConvertCharacters(std::string_view text, std::string* out);
  void AppendReplacement(size_t length, std::string* out) const;

  Recoder recoder_;  // empty while the bytes pass through
  bool pass_through_;
  bool keep_width_;   // from GBK: replacements keep one column per byte
  bool to_utf8_;      // to UTF-8: a character's width follows from its code point
  std::string held_;  // the start of a character cut off at the end of a piece
};

}  // namespace cnid

#endif  // CNID_TEXT_CHARSET_CONVERTER_H_
