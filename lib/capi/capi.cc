// The C interface of include/cnid/cnid.h over the rules of core/.

#include <array>
#include <cstring>
#include <new>
#include <string>

#include "cnid/cnid.h"
#include "engine/core/calendar.h"
#include "engine/core/error_list.h"
#include "engine/text/recoder.h"
#include "lib/capi/api_error.h"
#include "lib/capi/core_adapter.h"
#include "lib/capi/region_names.h"

namespace {

using cnid::lib::Misuse;

/// The validator reads 18 positions; no character is shorter than one GBK byte.

/// The rules of `rules`, or nothing for a value that names none.
std::optional<cnid::Rules> RulesOf(int rules) {
  if (rules == CNID_RULES_STRICT) return cnid::Rules::kStrict;
  if (rules == CNID_RULES_MENU) return cnid::Rules::kMenu;
  return std::nullopt;
}

/// `date` as the rules take today, or nothing for a day the calendar lacks.
std::optional<cnid::LocalDate> DayOf(cnid_date date) {
  if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > cnid::DaysInMonth(date.year, date.month)) {
    return std::nullopt;
  }
  return cnid::LocalDate{static_cast<uint16_t>(date.year), static_cast<uint16_t>(date.month),
                         static_cast<uint16_t>(date.day), 0};
}

/// The messages of the findings in UTF-8, indexed by number, made once.
const std::array<std::string, cnid::kFindingSlots>& ChineseMessages() {
  static const auto messages = [] {
    std::array<std::string, cnid::kFindingSlots> texts;
    cnid::Recoder to_utf8("GBK", "UTF-8");
    for (const cnid::ErrorNumber n : cnid::kEveryFinding) {
      texts[static_cast<size_t>(n)] = to_utf8.Convert(cnid::MessageText(n));
    }
    return texts;
  }();
  return messages;
}

/// The checks every judging call makes on its arguments: 0 with the rules to
/// judge by in `chosen`, or the code of a misuse. The day comes by reference, so
/// that it is read whole only when judging: read at once from the narrower
/// stores that have just made it, it would wait for them to reach the cache.
int CheckJudging(const cnid_table* table, const char* text, int rules,
                 const std::optional<cnid::LocalDate>& today, cnid::Rules& chosen) {
  if (table == nullptr) return Misuse("the table is NULL");
  if (text == nullptr) return Misuse("the text is NULL");
  const auto named = RulesOf(rules);
  if (!named) return Misuse("rules must be CNID_RULES_STRICT or CNID_RULES_MENU");
  if (!today) return Misuse("today is not a day of the calendar");
  chosen = *named;
  return 0;
}

int Check(const cnid_table* table, const char* text, size_t len, int rules,
          const std::optional<cnid::LocalDate>& today, cnid_verdict* out) {
  if (out == nullptr) return Misuse("the place for the result is NULL");
  cnid::Rules chosen{};
  if (const int misuse = CheckJudging(table, text, rules, today, chosen)) return misuse;
  return cnid::lib::JudgeInto(cnid::lib::ReadNumber({text, len}, chosen), chosen, *today,
                              table->table, *out);
}

int IsValid(const cnid_table* table, const char* text, size_t len, int rules,
            const std::optional<cnid::LocalDate>& today) {
  cnid::Rules chosen{};
  if (const int misuse = CheckJudging(table, text, rules, today, chosen)) return misuse;
  return cnid::lib::Passes(cnid::lib::ReadNumber({text, len}, chosen), chosen, *today,
                           table->table);
}

/// Copies the result of a conversion that succeeded, or an empty text, into `out`.
void WriteResult(int converted, const std::string& result, char* out, size_t room) {
  const size_t length = converted == 1 && result.size() < room ? result.size() : 0;
  std::memcpy(out, result.data(), length);
  out[length] = '\0';
}

/// cnid_to18 and its forms: the conversion judged by `rules` on `today` (nothing
/// for a day the calendar lacks, which is a misuse).
int ToEighteen(const cnid_table* table, const char* text, size_t len, int century, int rules,
               const std::optional<cnid::LocalDate>& today, char* out, cnid_verdict* findings) {
  if (out == nullptr) return Misuse("the place for the result is NULL");
  cnid::Rules chosen{};
  if (const int misuse = CheckJudging(table, text, rules, today, chosen)) return misuse;
  std::optional<cnid::CenturyRule> rule;
  if (century == CNID_CENTURY_FROM_TODAY) rule = cnid::CenturyRule::FromToday(today->year);
  if (century >= 18 && century <= 20) rule = cnid::CenturyRule::Fixed(century);
  if (!rule) return Misuse("century must be 0 (from today), 18, 19 or 20");
  // The whole text: the conversion refuses a stray character anywhere.
  const cnid::NumberText typed =
      cnid::lib::ReadNumber({text, len}, cnid::Rules::kStrict, std::string_view::npos);
  std::string result;
  cnid_verdict verdict;
  const int converted = cnid::lib::ConvertToEighteen(typed.bytes, *rule, chosen, *today,
                                                     table->table, result, verdict);
  WriteResult(converted, result, out, 19);
  if (findings != nullptr) *findings = verdict;
  return converted;
}

/// cnid_to15 and cnid_to15_on, whose arguments are checked as cnid_check's are.
int ToFifteen(const cnid_table* table, const char* text, size_t len, int rules,
              const std::optional<cnid::LocalDate>& today, char* out, cnid_verdict* findings) {
  if (out == nullptr) return Misuse("the place for the result is NULL");
  cnid::Rules chosen{};
  if (const int misuse = CheckJudging(table, text, rules, today, chosen)) return misuse;
  const cnid::NumberText number = cnid::lib::ReadNumber({text, len}, chosen);
  std::string result;
  cnid_verdict verdict;
  const int converted =
      cnid::lib::ConvertToFifteen(number, chosen, *today, table->table, result, verdict);
  WriteResult(converted, result, out, 16);
  if (findings != nullptr) *findings = verdict;
  return converted;
}

}  // namespace

extern "C" {

const char* cnid_version(void) { return CNID_LIBRARY_VERSION; }

const char* cnid_last_error(void) { return cnid::lib::LastError(); }

cnid_table* cnid_table_open(const char* editions, int permits) {
  if (editions == nullptr) {
    Misuse("the editions are NULL");
    return nullptr;
  }
  std::optional<cnid::RegionChoice> choice = cnid::ParseRegionEditions(editions);
  if (!choice) {
    Misuse(std::string("unknown editions '") + editions +
           "': all, all-history, 2011, or a year from " + std::to_string(cnid::FirstEditionYear()) +
           " on");
    return nullptr;
  }
  choice->permits = permits != 0;
  try {
    return new cnid_table(*choice, cnid::BuildRegionTable(*choice, cnid::RegionUse::kLookup));
  } catch (const std::bad_alloc&) {
    Misuse("out of memory");
    return nullptr;
  }
}

void cnid_table_close(cnid_table* table) { delete table; }

size_t cnid_region_count(const cnid_table* table) {
  return table == nullptr ? 0 : static_cast<size_t>(table->table.listed_count());
}

int cnid_region_at(const cnid_table* table, size_t index, cnid_region* out) {
  if (table == nullptr) return Misuse("the table is NULL");
  if (out == nullptr) return Misuse("the place for the result is NULL");
  if (!table->RegionAt(index, *out)) return Misuse("the index lies beyond the table's codes");
  return 1;
}

const char* cnid_region_name(const cnid_table* table, long code) {
  if (table == nullptr || code < 0 || code > INT32_MAX) return nullptr;
  return table->NameOf(static_cast<int32_t>(code));
}

const char* cnid_level_name(int level) {
  if (level < 1 || level > 3) return nullptr;
  return cnid::LevelName(static_cast<cnid::RegionLevel>(level - 1));
}

int cnid_check(const cnid_table* table, const char* text, size_t len, int rules,
               cnid_verdict* out) {
  return Check(table, text, len, rules, cnid::LocalDateNow(), out);
}

int cnid_check_on(const cnid_table* table, const char* text, size_t len, int rules, cnid_date today,
                  cnid_verdict* out) {
  return Check(table, text, len, rules, DayOf(today), out);
}

cnid_date cnid_today(void) {
  const cnid::LocalDate today = cnid::LocalDateNow();
  return cnid_date{today.year, today.month, today.day};
}

int cnid_is_valid(const cnid_table* table, const char* text, size_t len, int rules) {
  return IsValid(table, text, len, rules, cnid::LocalDateNow());
}

int cnid_is_valid_on(const cnid_table* table, const char* text, size_t len, int rules,
                     cnid_date today) {
  return IsValid(table, text, len, rules, DayOf(today));
}

const char* cnid_finding_text(int number, int lang) {
  if (number < 1 || number >= static_cast<int>(cnid::kFindingSlots)) return nullptr;
  const auto n = static_cast<cnid::ErrorNumber>(number);
  const std::string& chinese = ChineseMessages()[static_cast<size_t>(number)];
  if (chinese.empty()) return nullptr;  // no finding has this number
  if (lang == CNID_LANG_ZH) return chinese.c_str();
  if (lang == CNID_LANG_EN) return cnid::FindingMeaning(n);
  return nullptr;
}

int cnid_to18(const cnid_table* table, const char* text, size_t len, int century, char out[19],
              cnid_verdict* findings) {
  return ToEighteen(table, text, len, century, CNID_RULES_STRICT, cnid::LocalDateNow(), out,
                    findings);
}

int cnid_to18_on(const cnid_table* table, const char* text, size_t len, int century,
                 cnid_date today, char out[19], cnid_verdict* findings) {
  return ToEighteen(table, text, len, century, CNID_RULES_STRICT, DayOf(today), out, findings);
}

int cnid_to18_rules_on(const cnid_table* table, const char* text, size_t len, int century,
                       int rules, cnid_date today, char out[19], cnid_verdict* findings) {
  return ToEighteen(table, text, len, century, rules, DayOf(today), out, findings);
}

int cnid_to15(const cnid_table* table, const char* text, size_t len, int rules, char out[16],
              cnid_verdict* findings) {
  return ToFifteen(table, text, len, rules, cnid::LocalDateNow(), out, findings);
}

int cnid_to15_on(const cnid_table* table, const char* text, size_t len, int rules, cnid_date today,
                 char out[16], cnid_verdict* findings) {
  return ToFifteen(table, text, len, rules, DayOf(today), out, findings);
}

}  // extern "C"
