#ifndef CNID_APP_MAIN_MENU_H_
#define CNID_APP_MAIN_MENU_H_

#include <cstdint>

#include "menu/console/console.h"

namespace cnid {

/// Draws the main menu until a key "0" to "4" is pressed, and returns that key.
/// Any other key only draws the menu again.
uint8_t ChooseFromMainMenu(Console& console);

}  // namespace cnid

#endif  // CNID_APP_MAIN_MENU_H_
