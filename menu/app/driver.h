#ifndef CNID_APP_DRIVER_H_
#define CNID_APP_DRIVER_H_

#include <string_view>

#include "engine/core/error_list.h"
#include "engine/core/regions/region_table.h"
#include "engine/generator/random_source.h"
#include "menu/console/console.h"

namespace cnid {

/// The program body: prepares the region table, shows the version screen once,
/// then serves the main menu until the exit screen ends the process.
///
/// Owns what lives for the whole run: the region table, the error list and the
/// random source, handed to the services that use them.
class Driver {
 public:
  Driver(Console& console, std::string_view update_page);

  /// Never returns: the process ends in the exit screen, a run-time failure
  /// stop, the end of input or an interruption.
  [[noreturn]] void Run();

 private:
  void StartUp();
  void ShowVersionScreen();
  void Serve(uint8_t menu_key);

  Console& console_;
  std::string_view update_page_;
  RegionTable regions_;
  ErrorList errors_;
  RandomSource random_;
};

}  // namespace cnid

#endif  // CNID_APP_DRIVER_H_
