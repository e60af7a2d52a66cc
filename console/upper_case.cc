/*
 * Copies a text and upper-cases each ASCII letter byte, leaving other bytes unchanged.
 */
#include "console/upper_case.h"

namespace cnid {

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(UpperCase(static_cast<uint8_t>(c)));
  return upper;
}

}  // namespace cnid
