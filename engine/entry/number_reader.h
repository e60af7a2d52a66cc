#ifndef CNID_ENGINE_ENTRY_NUMBER_READER_H_
#define CNID_ENGINE_ENTRY_NUMBER_READER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/judge.h"
#include "engine/core/validator.h"
#include "engine/text/characters.h"
#include "engine/text/recoder.h"

namespace cnid {

/// The positions the rules read: an 18-character number. No character is
/// shorter than one byte, so the first 18 characters are all the rules need.
inline constexpr size_t kPositionsRead = 18;

/// One text as the rules read it.
struct PreparedNumber {
  /// The whole text with every byte that starts no character as "?", as it is
  /// shown beside its verdict.
  std::string_view text;
  /// The first characters of the text as the rules read them, and how many
  /// characters the whole text holds.
  NumberText number;
  /// False when the text held bytes that are no character of its character set
  /// (read, and shown, as "?").
  bool readable = true;
};

/// Turns texts of one character set into what the rules read, for every front
/// end alike: the command line, the library and through it the bindings.
///
/// The menu's rules read the text as the interactive program does, as GBK bytes
/// exactly as typed (a character GBK cannot hold counts as "?", as the terminal
/// hands it on), so that their verdict is the program's byte for byte. The
/// strict rules read one position a character: a character outside ASCII is no
/// digit and no X wherever it stands, and reads as "?", so that no finding
/// describes the half of a wide character or bytes shifted past one.
///
/// ASCII, the shape of almost every number, passes untouched and inline; other
/// texts go through buffers that are kept, so that after the first few numbers
/// nothing is allocated. One reader serves one thread.
class NumberReader {
 public:
  explicit NumberReader(TextEncoding encoding);

  /// `text` with its first `characters` characters (npos: all) ready for
  /// `rules`, valid until the next call.
  PreparedNumber Read(std::string_view text, Rules rules, size_t characters = kPositionsRead) {
    if (IsAscii(text)) return {.text = text, .number = {text, text.size()}};
    return ReadWide(text, rules, characters);
  }

 private:
  PreparedNumber ReadWide(std::string_view text, Rules rules, size_t characters);

  TextEncoding encoding_;
  Recoder to_gbk_;
  std::string replaced_;
  std::string read_;
};

}  // namespace cnid

#endif  // CNID_ENGINE_ENTRY_NUMBER_READER_H_
