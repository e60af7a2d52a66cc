#ifndef CNID_TEXT_RECODER_H_
#define CNID_TEXT_RECODER_H_

// The one handle on iconv: a conversion from one character set to another, of
// whole texts or of one character at a time.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/characters.h"

namespace cnid {

/// Converts texts from one character set to another through iconv. Move-only;
/// a moved-from recoder is empty, as is one for a pair of character sets that
/// iconv does not know.
class Recoder {
 public:
  Recoder();
  /// Opens the conversion `from` -> `to` (iconv names).
  Recoder(std::string_view from, std::string_view to);
  ~Recoder();
  Recoder(const Recoder&) = delete;
  Recoder& operator=(const Recoder&) = delete;
  Recoder(Recoder&& other) noexcept;
  Recoder& operator=(Recoder&& other) noexcept;

  /// False when empty; Convert then passes texts unchanged.
  bool valid() const { return descriptor_ != nullptr; }

  /// Appends the conversion of the text `in`. A character the target cannot
  /// hold becomes one "?", and so does every byte that is no whole character.
  void Convert(std::string_view in, std::string* out);
  std::string Convert(std::string_view in);

  /// Appends the conversion of `in`, one whole character, to `out`. False, with
  /// `out` unchanged, when the character cannot be converted.
  bool ConvertCharacter(std::string_view in, std::string* out);

  /// The character at the start of `text` (not empty) in the source character
  /// set. The walker knows UTF-8, GBK and GB18030; for a set of another shape
  /// iconv tells where a character ends, and the conversion whether it is one.
  Character FirstCharacter(std::string_view text);

 private:
  /// True while iconv cannot tell yet whether `in` is a character: the start of
  /// a longer one.
  bool IsIncomplete(std::string_view in);

  struct Descriptor;
  std::unique_ptr<Descriptor> descriptor_;
  std::optional<TextEncoding> source_;
};

}  // namespace cnid

#endif  // CNID_TEXT_RECODER_H_
