/*
 * Defines the version label and number that screens write together.
 */
#include "menu/app/version.h"

namespace cnid {

const std::string_view kVersionLabel = "软件版本：";
const std::string_view kVersion = "1.0.2.6";

}  // namespace cnid
