#include "engine/base/local_date.h"

#include <ctime>

namespace cnid {

LocalDate LocalDateNow() {
  thread_local std::time_t seen = -1;
  thread_local LocalDate today;
  const std::time_t now = std::time(nullptr);
  if (now != seen) {
    std::tm local{};
    localtime_r(&now, &local);
    today = {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
             static_cast<uint16_t>(local.tm_mday), static_cast<uint16_t>(local.tm_wday)};
    seen = now;
  }
  return today;
}

}  // namespace cnid
