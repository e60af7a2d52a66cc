#ifndef CNID_BASE_LOCAL_DATE_H_
#define CNID_BASE_LOCAL_DATE_H_

#include <cstdint>

namespace cnid {

/// The local date as the clock gives it; `weekday` 0 is Sunday.
struct LocalDate {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
  uint16_t weekday = 0;
};

}  // namespace cnid

#endif  // CNID_BASE_LOCAL_DATE_H_
