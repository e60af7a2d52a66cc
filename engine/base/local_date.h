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

/// Today's date on the process's clock in its time zone: the one reading of
/// today for every front end; whoever is given a day of judging passes that in
/// instead. The time zone's rules are consulted about once a second, for the
/// whole process: time() is read from the kernel's shared page without a system
/// call, while localtime_r takes a lock, and within one second the date cannot
/// change.
LocalDate LocalDateNow();

}  // namespace cnid

#endif  // CNID_BASE_LOCAL_DATE_H_
