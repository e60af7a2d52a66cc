#include "engine/generator/birth_window.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <tuple>

namespace cnid {

namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr std::string_view kRangeSeparator = "..";
// Whole years of age that a range may name; any older birth lies before 1840.
constexpr uint32_t kOldestAge = 999;

/// The value of `text` when it is 1 to `max_digits` decimal digits and nothing else.
std::optional<uint32_t> Digits(std::string_view text, size_t max_digits) {
  if (text.empty() || text.size() > max_digits) return std::nullopt;
  uint32_t value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

/// How one end of a --born range reads.
enum class BornEnd : unsigned char { kRead, kMalformed, kNoSuchDay };

/// One end of a --born range: a year stands for its first day at the start and its
/// last day at the end.
BornEnd ParseBornEnd(std::string_view text, bool is_start, std::optional<sys_days>& end) {
  if (text.empty()) return BornEnd::kRead;
  const auto year = text.size() >= 4 ? Digits(text.substr(0, 4), 4) : std::nullopt;
  if (!year) return BornEnd::kMalformed;
  const std::chrono::year y{static_cast<int>(*year)};
  if (text.size() == 4) {
    end = sys_days(is_start ? y / std::chrono::January / 1 : y / std::chrono::December / 31);
    return BornEnd::kRead;
  }
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return BornEnd::kMalformed;
  const auto month = Digits(text.substr(5, 2), 2);
  const auto day = Digits(text.substr(8, 2), 2);
  if (!month || !day) return BornEnd::kMalformed;
  const year_month_day date{y, std::chrono::month{*month}, std::chrono::day{*day}};
  if (!date.ok()) return BornEnd::kNoSuchDay;
  end = sys_days(date);
  return BornEnd::kRead;
}

/// The text before and after "..", or nullopt when there is no "..".
std::optional<std::pair<std::string_view, std::string_view>> SplitRange(std::string_view text) {
  const size_t at = text.find(kRangeSeparator);
  if (at == std::string_view::npos) return std::nullopt;
  return std::pair{text.substr(0, at), text.substr(at + kRangeSeparator.size())};
}

/// The day of `year` with today's month and day, or the last day before it that
/// the year has (28 February for the 29th in a common year).
sys_days SameDayIn(std::chrono::year year, year_month_day today) {
  const auto month_day_last = year / today.month() / std::chrono::last;
  return sys_days(year / today.month() / std::min(today.day(), month_day_last.day()));
}

}  // namespace

std::optional<DateBounds> ParseBornRange(std::string_view text, GenerationError& error) {
  if (text.empty()) {
    error = {GenerationProblem::kBornRangeMalformed, std::string(text)};
    return std::nullopt;
  }
  // A year or a day alone is the range of itself.
  const auto ends = SplitRange(text).value_or(std::pair{text, text});
  DateBounds bounds;
  for (const auto& [end, is_start, bound] :
       {std::tuple{ends.first, true, &bounds.from}, std::tuple{ends.second, false, &bounds.to}}) {
    switch (ParseBornEnd(end, is_start, *bound)) {
      case BornEnd::kRead:
        continue;
      case BornEnd::kMalformed:
        error = {GenerationProblem::kBornRangeMalformed, std::string(text)};
        return std::nullopt;
      case BornEnd::kNoSuchDay:
        error = {GenerationProblem::kBornNoSuchDay, std::string(text), std::string(end)};
        return std::nullopt;
    }
  }
  if (bounds.from && bounds.to && *bounds.from > *bounds.to) {
    error = {GenerationProblem::kBornRangeReversed, std::string(text)};
    return std::nullopt;
  }
  return bounds;
}

std::optional<DateBounds> ParseAgeRange(std::string_view text, year_month_day today,
                                        GenerationError& error) {
  const auto ends = SplitRange(text);
  std::optional<uint32_t> youngest;
  std::optional<uint32_t> oldest;
  const auto age = [](std::string_view end, std::optional<uint32_t>& out) {
    if (end.empty()) return true;
    out = Digits(end, 3);
    return out && *out <= kOldestAge;
  };
  if (!ends || !age(ends->first, youngest) || !age(ends->second, oldest)) {
    error = {GenerationProblem::kAgeRangeMalformed, std::string(text)};
    return std::nullopt;
  }
  if (youngest && oldest && *youngest > *oldest) {
    error = {GenerationProblem::kAgeRangeReversed, std::string(text)};
    return std::nullopt;
  }
  DateBounds bounds;
  // Aged at least A: born on or before today's date A years ago.
  if (youngest) bounds.to = SameDayIn(today.year() - std::chrono::years(*youngest), today);
  // Aged at most B: born after today's date B + 1 years ago.
  if (oldest) {
    bounds.from =
        SameDayIn(today.year() - std::chrono::years(*oldest + 1), today) + std::chrono::days(1);
  }
  return bounds;
}

BirthWindow DefaultBirthWindow(year_month_day today) {
  return {sys_days((today.year() - std::chrono::years(100)) / std::chrono::January / 1),
          sys_days((today.year() - std::chrono::years(1)) / std::chrono::December / 31)};
}

std::optional<BirthWindow> ChooseBirthWindow(std::span<const DateBounds> asked,
                                             year_month_day today, GenerationError& error) {
  sys_days last = sys_days(today);
  std::optional<sys_days> first;
  for (const DateBounds& bounds : asked) {
    if (bounds.to) last = std::min(last, *bounds.to);
    if (bounds.from) first = first ? std::max(*first, *bounds.from) : *bounds.from;
  }
  if (!first) {
    first = sys_days((year_month_day(last).year() - std::chrono::years(100)) /
                     std::chrono::January / 1);
  }
  first = std::max(*first, sys_days(kEarliestBirth));
  if (*first > last) {
    error = {GenerationProblem::kNoBirthDateLeft};
    return std::nullopt;
  }
  return BirthWindow{*first, last};
}

std::string IsoDate(sys_days date) {
  const year_month_day ymd(date);
  char text[32];
  const int length =
      std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                    static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return {text, static_cast<size_t>(length)};
}

}  // namespace cnid
