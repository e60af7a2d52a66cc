#ifndef CNID_APP_VERSION_H_
#define CNID_APP_VERSION_H_

#include <string_view>

namespace cnid {

/// "软件版本：" and "1.0.2.6": shown together by the version screen and the exit screen.
extern const std::string_view kVersionLabel;
extern const std::string_view kVersion;

}  // namespace cnid

#endif  // CNID_APP_VERSION_H_
