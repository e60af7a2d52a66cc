// cnid: a thin C++ layer over the C interface of cnid.h, header-only (C++17).
// Texts in as std::string_view, results out as std::optional; the table and the
// generator close themselves. A misuse (a rules value that names none) throws
// std::invalid_argument with cnid_last_error()'s reason.
#ifndef CNID_CNID_HPP
#define CNID_CNID_HPP

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cnid/cnid.h"

namespace cnid {

enum class Rules : int { kStrict = CNID_RULES_STRICT, kMenu = CNID_RULES_MENU };
enum class Lang : int { kZh = CNID_LANG_ZH, kEn = CNID_LANG_EN };

/// Why the last failed call on this thread failed; empty when none has. A call
/// that succeeds leaves it as it was.
inline std::string_view LastError() { return cnid_last_error(); }

/// The text of finding `number` in `lang` (UTF-8); nothing for no such finding.
inline std::optional<std::string_view> FindingText(int number, Lang lang = Lang::kZh) {
  const char* text = cnid_finding_text(number, static_cast<int>(lang));
  if (text == nullptr) return std::nullopt;
  return text;
}

namespace detail {
/// Throws for a misuse, passes any other result on.
inline int Checked(int result) {
  if (result < 0) throw std::invalid_argument(cnid_last_error());
  return result;
}
}  // namespace detail

/// The verdict on one number.
class Verdict {
 public:
  explicit Verdict(const cnid_verdict& verdict) : v_(verdict) {}

  bool valid() const { return v_.valid != 0; }
  /// The finding numbers, in the order found.
  std::vector<int> findings() const {
    return std::vector<int>(v_.findings, v_.findings + v_.finding_count);
  }
  /// The check character that positions 1..17 call for, when they are 17 digits.
  std::optional<char> expected_check() const {
    return v_.expected_check != 0 ? std::optional<char>(v_.expected_check) : std::nullopt;
  }
  // The holder's facts, for a valid number.
  std::optional<long> region_code() const { return Fact(v_.region_code); }
  std::optional<cnid_date> birth() const { return Fact(v_.birth); }
  /// 'f' or 'm'.
  std::optional<char> sex() const { return Fact(v_.sex); }
  /// Nothing also for a birth date after the day of judging, which the menu's
  /// rules let pass.
  std::optional<int> age() const { return v_.age >= 0 ? std::optional<int>(v_.age) : std::nullopt; }
  std::optional<long> same_birthday() const { return Fact(v_.same_birthday); }

  const cnid_verdict& c() const { return v_; }

 private:
  template <typename T>
  std::optional<T> Fact(T value) const {
    return valid() ? std::optional<T>(value) : std::nullopt;
  }

  cnid_verdict v_;
};

/// A region table; move-only, closed when it goes.
class Table {
 public:
  /// The table of `editions` ("all", "all-history", "2011" or a year); nothing
  /// for a bad choice (see LastError()).
  static std::optional<Table> Open(std::string_view editions = "all", bool permits = false) {
    cnid_table* table = cnid_table_open(std::string(editions).c_str(), permits ? 1 : 0);
    if (table == nullptr) return std::nullopt;
    return Table(table);
  }

  Table(Table&& other) noexcept : table_(std::exchange(other.table_, nullptr)) {}
  Table& operator=(Table&& other) noexcept {
    if (this != &other) {
      cnid_table_close(table_);
      table_ = std::exchange(other.table_, nullptr);
    }
    return *this;
  }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table() { cnid_table_close(table_); }

  Verdict Check(std::string_view text, Rules rules = Rules::kStrict) const {
    cnid_verdict verdict;
    detail::Checked(
        cnid_check(table_, text.data(), text.size(), static_cast<int>(rules), &verdict));
    return Verdict(verdict);
  }
  /// The verdict with `today` in place of the local date.
  Verdict CheckOn(std::string_view text, cnid_date today, Rules rules = Rules::kStrict) const {
    cnid_verdict verdict;
    detail::Checked(
        cnid_check_on(table_, text.data(), text.size(), static_cast<int>(rules), today, &verdict));
    return Verdict(verdict);
  }
  /// Whether `rules` pass `text`: the verdict's validity, found faster than the
  /// whole verdict.
  bool IsValid(std::string_view text, Rules rules = Rules::kStrict) const {
    return detail::Checked(
               cnid_is_valid(table_, text.data(), text.size(), static_cast<int>(rules))) == 1;
  }
  /// The same with `today` in place of the local date.
  bool IsValidOn(std::string_view text, cnid_date today, Rules rules = Rules::kStrict) const {
    return detail::Checked(cnid_is_valid_on(table_, text.data(), text.size(),
                                            static_cast<int>(rules), today)) == 1;
  }

  /// 15 -> 18 with `century` (18, 19 or 20, or CNID_CENTURY_FROM_TODAY; 19 unless
  /// given, as in every interface), the result judged by `rules` on the local
  /// date; nothing when refused.
  std::optional<std::string> To18(std::string_view text, int century = CNID_CENTURY_DEFAULT,
                                  Rules rules = Rules::kStrict) const {
    return To18On(text, cnid_today(), century, rules);
  }
  /// The same on the day `today` in place of the local date.
  std::optional<std::string> To18On(std::string_view text, cnid_date today,
                                    int century = CNID_CENTURY_DEFAULT,
                                    Rules rules = Rules::kStrict) const {
    char out[19];
    return Converted(cnid_to18_rules_on(table_, text.data(), text.size(), century,
                                        static_cast<int>(rules), today, out, nullptr),
                     out);
  }
  /// 18 -> 15 of a number that `rules` pass on the local date; nothing otherwise.
  std::optional<std::string> To15(std::string_view text, Rules rules = Rules::kStrict) const {
    char out[16];
    return Converted(
        cnid_to15(table_, text.data(), text.size(), static_cast<int>(rules), out, nullptr), out);
  }
  /// The same on the day `today` in place of the local date.
  std::optional<std::string> To15On(std::string_view text, cnid_date today,
                                    Rules rules = Rules::kStrict) const {
    char out[16];
    return Converted(cnid_to15_on(table_, text.data(), text.size(), static_cast<int>(rules), today,
                                  out, nullptr),
                     out);
  }

  std::optional<std::string_view> RegionName(long code) const {
    const char* name = cnid_region_name(table_, code);
    if (name == nullptr) return std::nullopt;
    return name;
  }
  size_t RegionCount() const { return cnid_region_count(table_); }
  std::optional<cnid_region> RegionAt(size_t index) const {
    cnid_region region;
    if (cnid_region_at(table_, index, &region) != 1) return std::nullopt;
    return region;
  }

  const cnid_table* c() const { return table_; }

 private:
  explicit Table(cnid_table* table) : table_(table) {}

  /// A conversion's text, or nothing when it was refused.
  static std::optional<std::string> Converted(int result, const char* out) {
    if (detail::Checked(result) == 0) return std::nullopt;
    return std::string(out);
  }

  cnid_table* table_;
};

/// A source of generated numbers; move-only, closed when it goes. The table
/// must outlive it.
class Generator {
 public:
  /// Nothing for options that cannot be met (see LastError()).
  static std::optional<Generator> Open(const Table& table,
                                       const cnid_generator_options* options = nullptr) {
    cnid_generator* generator = cnid_generator_open(table.c(), options);
    if (generator == nullptr) return std::nullopt;
    return Generator(generator);
  }

  Generator(Generator&& other) noexcept : generator_(std::exchange(other.generator_, nullptr)) {}
  Generator& operator=(Generator&& other) noexcept {
    if (this != &other) {
      cnid_generator_close(generator_);
      generator_ = std::exchange(other.generator_, nullptr);
    }
    return *this;
  }
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;
  ~Generator() { cnid_generator_close(generator_); }

  /// The next number; nothing when a unique draw is exhausted.
  std::optional<std::string> Next() {
    char out[19];
    if (detail::Checked(cnid_generator_next(generator_, out)) == 0) return std::nullopt;
    return std::string(out);
  }

 private:
  explicit Generator(cnid_generator* generator) : generator_(generator) {}

  cnid_generator* generator_;
};

}  // namespace cnid

#endif  // CNID_CNID_HPP
