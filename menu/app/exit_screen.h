#ifndef CNID_APP_EXIT_SCREEN_H_
#define CNID_APP_EXIT_SCREEN_H_

#include <string_view>

#include "menu/console/console.h"

namespace cnid {

/// The old program's DOUTING.
/// The last screen of every orderly run. Thanks the user, names the
/// source and version, and on key Q hands `update_page` to the desktop through
/// "Open.bat". Ends the process with status 0 on every path that does not stop
/// on a file failure.
[[noreturn]] void ShowExitScreen(Console& console, std::string_view update_page);

}  // namespace cnid

#endif  // CNID_APP_EXIT_SCREEN_H_
