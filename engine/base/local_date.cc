#include "engine/base/local_date.h"

#include <atomic>
#include <ctime>

namespace cnid {

namespace {

// The last second read and the date it fell on share one word, so that every
// thread reads the pair whole with one load, without a lock or thread-local
// storage (which a library loaded at run time reaches only through a call).
constexpr int kDateBits = 26;  // year 14, month 4, day 5, weekday 3
constexpr uint64_t kLastCachedSecond = (uint64_t{1} << (64 - kDateBits)) - 1;

uint64_t Packed(std::time_t second, LocalDate date) {
  return static_cast<uint64_t>(second) << kDateBits | uint64_t{date.year} << 12 |
         uint64_t{date.month} << 8 | uint64_t{date.day} << 3 | date.weekday;
}

LocalDate Unpacked(uint64_t reading) {
  return {static_cast<uint16_t>(reading >> 12 & 0x3FFF), static_cast<uint16_t>(reading >> 8 & 0xF),
          static_cast<uint16_t>(reading >> 3 & 0x1F), static_cast<uint16_t>(reading & 0x7)};
}

LocalDate DateAt(std::time_t second) {
  std::tm local{};
  localtime_r(&second, &local);
  return {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
          static_cast<uint16_t>(local.tm_mday), static_cast<uint16_t>(local.tm_wday)};
}

}  // namespace

LocalDate LocalDateNow() {
  static std::atomic<uint64_t> last_reading{0};  // year 0: nothing read yet
  const std::time_t now = std::time(nullptr);
  const uint64_t reading = last_reading.load(std::memory_order_relaxed);
  const LocalDate seen = Unpacked(reading);
  if (seen.year != 0 && now >= 0 && reading >> kDateBits == static_cast<uint64_t>(now)) return seen;
  const LocalDate today = DateAt(now);
  if (now >= 0 && static_cast<uint64_t>(now) <= kLastCachedSecond && today.year > 0 &&
      today.year < 0x4000) {
    last_reading.store(Packed(now, today), std::memory_order_relaxed);
  }
  return today;
}

}  // namespace cnid
