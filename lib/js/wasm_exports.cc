// The calls the JavaScript package makes into the WebAssembly build of libcnid,
// over cnid.h alone. Each one moves whole arrays across the boundary in one call:
// a call from JavaScript into WebAssembly costs more than judging a number, so a
// batch of texts is handed over as one buffer of bytes and one array of ends.
#include <cstddef>
#include <cstdint>

#include "cnid/cnid.h"

namespace {

/// The slots of a verdict laid flat for JavaScript (an Int32Array of
/// kVerdictSlots), so that the page and Node read no C structure's padding.
enum VerdictSlot : int {
  kValid = 0,
  kFindingCount,
  kFirstFinding,  // kFirstFinding + i for i < CNID_MAX_FINDINGS
  kExpectedCheck = kFirstFinding + CNID_MAX_FINDINGS,
  kSex,
  kRegionCode,
  kBirthYear,
  kBirthMonth,
  kBirthDay,
  kAge,
  kSameBirthday,
  kVerdictSlots
};

void Flatten(const cnid_verdict& verdict, int32_t* out) {
  out[kValid] = verdict.valid;
  out[kFindingCount] = verdict.finding_count;
  for (int i = 0; i < CNID_MAX_FINDINGS; ++i) out[kFirstFinding + i] = verdict.findings[i];
  out[kExpectedCheck] = static_cast<unsigned char>(verdict.expected_check);
  out[kSex] = static_cast<unsigned char>(verdict.sex);
  out[kRegionCode] = static_cast<int32_t>(verdict.region_code);
  out[kBirthYear] = verdict.birth.year;
  out[kBirthMonth] = verdict.birth.month;
  out[kBirthDay] = verdict.birth.day;
  out[kAge] = verdict.age;
  out[kSameBirthday] = static_cast<int32_t>(verdict.same_birthday);
}

}  // namespace

extern "C" {

/// How many slots a flat verdict takes.
int cnid_js_verdict_slots(void) { return kVerdictSlots; }

/// The year of the latest edition that lists any of the table's codes: a code
/// whose last year is this one is still in force.
int cnid_js_latest_year(const cnid_table* table) {
  int latest = 0;
  cnid_region row;
  for (size_t i = 0; cnid_region_at(table, i, &row) == 1; ++i) {
    if (row.last_year > latest) latest = row.last_year;
  }
  return latest;
}

/// Judges `count` texts that lie one after the other in `texts`, the i-th ending
/// at ends[i], writing kVerdictSlots values a text into `out`. With `valid_only`
/// it writes one byte a text instead, 1 for valid: cnid_is_valid_on's answer.
/// 0, or CNID_MISUSE for rules or a day the library refuses.
int cnid_js_judge(const cnid_table* table, const char* texts, const uint32_t* ends, uint32_t count,
                  int rules, int year, int month, int day, int valid_only, void* out) {
  const cnid_date today{year, month, day};
  uint32_t begin = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const char* text = texts + begin;
    const size_t length = ends[i] - begin;
    begin = ends[i];
    if (valid_only) {
      const int valid = cnid_is_valid_on(table, text, length, rules, today);
      if (valid < 0) return valid;
      static_cast<uint8_t*>(out)[i] = static_cast<uint8_t>(valid);
      continue;
    }
    cnid_verdict verdict;
    const int judged = cnid_check_on(table, text, length, rules, today, &verdict);
    if (judged < 0) return judged;
    Flatten(verdict, static_cast<int32_t*>(out) + static_cast<size_t>(i) * kVerdictSlots);
  }
  return 0;
}

/// Opens a generator with the options of `cnid generate`; a NULL text is an
/// option not given.
cnid_generator* cnid_js_generator_open(const cnid_table* table, int has_seed, unsigned long seed,
                                       const char* region, const char* born, const char* age,
                                       const char* sex, int unique, const char* invalid) {
  cnid_generator_options options{};
  options.has_seed = has_seed;
  options.seed_low = seed;
  options.region = region;
  options.born = born;
  options.age = age;
  options.sex = sex;
  options.unique = unique;
  options.invalid = invalid;
  return cnid_generator_open(table, &options);
}

/// Draws up to `count` numbers into `out`, 19 bytes a number (the number and its
/// NUL): how many were drawn, fewer once a unique draw is exhausted.
uint32_t cnid_js_generate(cnid_generator* generator, uint32_t count, char* out) {
  uint32_t drawn = 0;
  while (drawn < count &&
         cnid_generator_next(generator, out + static_cast<size_t>(drawn) * 19) == 1) {
    ++drawn;
  }
  return drawn;
}

/// The first and the last edition that list `code` into `out`, found among the
/// table's rows (in code order): 1, or 0 when the table does not list it.
int cnid_js_region_years(const cnid_table* table, long code, int32_t* out) {
  size_t low = 0;
  size_t high = cnid_region_count(table);
  cnid_region row;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    cnid_region_at(table, middle, &row);
    if (row.code == code) {
      out[0] = row.first_year;
      out[1] = row.last_year;
      return 1;
    }
    if (row.code < code) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return 0;
}

/// The index-th region of the table: its name, with code, level, first and last
/// year into `out`; NULL beyond the table's codes.
const char* cnid_js_region_at(const cnid_table* table, uint32_t index, int32_t* out) {
  cnid_region row;
  if (cnid_region_at(table, index, &row) != 1) return nullptr;
  out[0] = static_cast<int32_t>(row.code);
  out[1] = row.level;
  out[2] = row.first_year;
  out[3] = row.last_year;
  return row.name;
}

}  // extern "C"
