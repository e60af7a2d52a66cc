#ifndef CNID_LIBCNID_NUMBER_TEXT_H_
#define CNID_LIBCNID_NUMBER_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/base/local_date.h"
#include "engine/text/characters.h"
#include "engine/text/recoder.h"
#include "lib/capi/core_adapter.h"

namespace cnid::lib {

/// Turns the UTF-8 texts of the interface into the GBK bytes the rules read,
/// as `cnid check` reads its UTF-8 input by default: a byte that starts no
/// character counts as one character and reads as "?", and so does a character
/// that GBK cannot hold. ASCII, the shape of almost every number, passes
/// untouched (ReadNumber); other texts go through buffers that are kept, so
/// that after the first few numbers nothing is allocated. One per thread.
class NumberReader {
 public:
  NumberReader();

  /// `text` with its first `characters` characters (npos: all) as GBK, valid
  /// until the next call. Converts even ASCII, which ReadNumber passes by.
  NumberText Read(std::string_view text, size_t characters);

 private:
  Recoder to_gbk_;
  std::string replaced_;
  std::string gbk_;
};

/// `text` (not all ASCII) as the rules read it, through this thread's reader.
NumberText ReadThroughReader(std::string_view text, size_t characters);

/// `text` as the rules read it. ASCII, the shape of almost every number, passes
/// here, inline, without touching the reader, whose thread-local storage a
/// library loaded at run time reaches only through a call.
inline NumberText ReadNumber(std::string_view text, size_t characters) {
  if (IsAscii(text)) return {text, text.size()};
  return ReadThroughReader(text, characters);
}

/// The local date now, looked up again only when the clock's second changes.
LocalDate TodayHere();

}  // namespace cnid::lib

#endif  // CNID_LIBCNID_NUMBER_TEXT_H_
