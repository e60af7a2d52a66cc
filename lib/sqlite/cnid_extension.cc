// The SQLite extension cnid: the rules of libcnid as SQL functions, over cnid.h.
//
//   .load PATH/cnid      (the shell; sqlite3_load_extension anywhere else)
//
// Scalar functions of one number x, judged by the strict rules against the
// region codes of every edition: cnid_valid, cnid_errors, cnid_region_code,
// cnid_region, cnid_birth_date, cnid_sex and cnid_age of (x) or (x, on); the
// conversions cnid_to18 of (x), (x, century) or (x, century, on) and cnid_to15
// of (x) or (x, on); and the table-valued function cnid_regions(editions) with
// the columns of `cnid regions`.
//
// Under the strict rules a birth date after the day of judging is a finding, so
// every verdict depends on that day. The forms without `on` judge on the local
// date of the clock and are not deterministic, so that SQLite refuses them in an
// index, a partial index and a generated column, where a stored result would go
// stale at midnight or in another time zone. (It takes them in a CHECK, which
// then judges a row on the day it is written.) The forms with `on`
// ('YYYY-MM-DD') judge on that day alone and are deterministic: they, and only
// they, may be stored.
//
// A NULL in any argument gives NULL. A number is judged by its text: an INTEGER
// or a REAL as SQLite writes it (no region code begins with 0, so an integer has
// lost nothing but an X, which makes it invalid, not an error), a BLOB by its
// bytes.
#include <sqlite3ext.h>

#include <map>
#include <memory>
#include <string>

#include "cnid/cnid.h"

SQLITE_EXTENSION_INIT1

namespace {

const char kEditions[] = "all";

/// The table every scalar function judges by, opened once for the process: any
/// number of connections may judge against it at once.
const cnid_table* SharedTable() {
  static const std::unique_ptr<cnid_table, decltype(&cnid_table_close)> table(
      cnid_table_open(kEditions, 0), cnid_table_close);
  return table.get();
}

/// One registered form of a scalar function; the user data of its calls.
struct ScalarFunction {
  const char* name;
  int arguments;
  void (*function)(sqlite3_context*, int, sqlite3_value**);
  bool day_last;  // the last argument is the day of judging
};

const ScalarFunction& FormOf(sqlite3_context* context) {
  return *static_cast<const ScalarFunction*>(sqlite3_user_data(context));
}

/// One call's number and day of judging.
struct Arguments {
  const char* text = nullptr;
  size_t size = 0;
  bool day_given = false;
  cnid_date day{};
};

/// `text` as a day 'YYYY-MM-DD' into `day`; whether the calendar has it is the
/// library's to say.
bool ReadDay(const unsigned char* text, int size, cnid_date* day) {
  if (text == nullptr || size != 10 || text[4] != '-' || text[7] != '-') return false;
  int fields[3] = {0, 0, 0};
  int field = 0;
  for (int i = 0; i < size; ++i) {
    if (i == 4 || i == 7) {
      ++field;
    } else if (text[i] >= '0' && text[i] <= '9') {
      fields[field] = fields[field] * 10 + (text[i] - '0');
    } else {
      return false;
    }
  }
  *day = {fields[0], fields[1], fields[2]};
  return true;
}

/// Reads the number (argument 0) and, for a form that takes it, the day (the
/// last argument); false after answering NULL for a NULL anywhere, or an error.
bool ReadArguments(sqlite3_context* context, int argc, sqlite3_value** argv, Arguments* out) {
  for (int i = 0; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
      sqlite3_result_null(context);
      return false;
    }
  }
  const void* bytes = sqlite3_value_type(argv[0]) == SQLITE_BLOB ? sqlite3_value_blob(argv[0])
                                                                 : sqlite3_value_text(argv[0]);
  const int size = sqlite3_value_bytes(argv[0]);
  if (bytes == nullptr && size > 0) {
    sqlite3_result_error_nomem(context);
    return false;
  }
  out->text = bytes != nullptr ? static_cast<const char*>(bytes) : "";
  out->size = static_cast<size_t>(size);
  if (FormOf(context).day_last) {
    sqlite3_value* day = argv[argc - 1];
    const unsigned char* text = sqlite3_value_text(day);
    if (!ReadDay(text, sqlite3_value_bytes(day), &out->day)) {
      char* message =
          sqlite3_mprintf("%s: the day must be a date 'YYYY-MM-DD', not '%s'", FormOf(context).name,
                          text != nullptr ? reinterpret_cast<const char*>(text) : "");
      sqlite3_result_error(context, message, -1);
      sqlite3_free(message);
      return false;
    }
    out->day_given = true;
  }
  return true;
}

/// A library call's result, passed on; for a misuse (which only a day the
/// calendar lacks can be here) the function answers with the library's reason.
bool Answered(sqlite3_context* context, const Arguments& call, int result) {
  if (result >= 0) return true;
  char* message = sqlite3_mprintf("%s: %s ('%04d-%02d-%02d')", FormOf(context).name,
                                  cnid_last_error(), call.day.year, call.day.month, call.day.day);
  sqlite3_result_error(context, message, -1);
  sqlite3_free(message);
  return false;
}

/// Judges the number by the strict rules on the call's day; false when the
/// function has answered.
bool Judge(sqlite3_context* context, int argc, sqlite3_value** argv, cnid_verdict* verdict) {
  Arguments call;
  if (!ReadArguments(context, argc, argv, &call)) return false;
  const cnid_table* table = SharedTable();
  return Answered(
      context, call,
      call.day_given
          ? cnid_check_on(table, call.text, call.size, CNID_RULES_STRICT, call.day, verdict)
          : cnid_check(table, call.text, call.size, CNID_RULES_STRICT, verdict));
}

void Valid(sqlite3_context* context, int argc, sqlite3_value** argv) {
  Arguments call;
  if (!ReadArguments(context, argc, argv, &call)) return;
  // Only whether the number passes: neither its region's name nor its holder's
  // facts are looked at.
  const cnid_table* table = SharedTable();
  const int valid = call.day_given
                        ? cnid_is_valid_on(table, call.text, call.size, CNID_RULES_STRICT, call.day)
                        : cnid_is_valid(table, call.text, call.size, CNID_RULES_STRICT);
  if (Answered(context, call, valid)) sqlite3_result_int(context, valid);
}

void Errors(sqlite3_context* context, int argc, sqlite3_value** argv) {
  cnid_verdict verdict;
  if (!Judge(context, argc, argv, &verdict)) return;
  std::string numbers;
  for (int i = 0; i < verdict.finding_count; ++i) {
    if (i > 0) numbers += ',';
    numbers += std::to_string(verdict.findings[i]);
  }
  sqlite3_result_text(context, numbers.c_str(), static_cast<int>(numbers.size()), SQLITE_TRANSIENT);
}

/// The holder's facts: NULL unless the number is valid.
bool JudgeValid(sqlite3_context* context, int argc, sqlite3_value** argv, cnid_verdict* verdict) {
  if (!Judge(context, argc, argv, verdict)) return false;
  if (verdict->valid) return true;
  sqlite3_result_null(context);
  return false;
}

void RegionCode(sqlite3_context* context, int argc, sqlite3_value** argv) {
  cnid_verdict verdict;
  if (!JudgeValid(context, argc, argv, &verdict)) return;
  const std::string code = std::to_string(verdict.region_code);
  sqlite3_result_text(context, code.c_str(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
}

void Region(sqlite3_context* context, int argc, sqlite3_value** argv) {
  cnid_verdict verdict;
  if (!JudgeValid(context, argc, argv, &verdict)) return;
  // The table owns the name and outlives the statement.
  sqlite3_result_text(context, cnid_region_name(SharedTable(), verdict.region_code), -1,
                      SQLITE_STATIC);
}

void BirthDate(sqlite3_context* context, int argc, sqlite3_value** argv) {
  cnid_verdict verdict;
  if (!JudgeValid(context, argc, argv, &verdict)) return;
  char date[16];
  sqlite3_snprintf(sizeof date, date, "%04d-%02d-%02d", verdict.birth.year, verdict.birth.month,
                   verdict.birth.day);
  sqlite3_result_text(context, date, -1, SQLITE_TRANSIENT);
}

void Sex(sqlite3_context* context, int argc, sqlite3_value** argv) {
  cnid_verdict verdict;
  if (JudgeValid(context, argc, argv, &verdict)) {
    sqlite3_result_text(context, &verdict.sex, 1, SQLITE_TRANSIENT);
  }
}

void Age(sqlite3_context* context, int argc, sqlite3_value** argv) {
  cnid_verdict verdict;
  if (JudgeValid(context, argc, argv, &verdict)) sqlite3_result_int(context, verdict.age);
}

void To18(sqlite3_context* context, int argc, sqlite3_value** argv) {
  Arguments call;
  if (!ReadArguments(context, argc, argv, &call)) return;
  int century = CNID_CENTURY_DEFAULT;
  if (argc > 1) {
    // The century of today's date would make even the day forms depend on the clock.
    if (sqlite3_value_type(argv[1]) != SQLITE_INTEGER) {
      sqlite3_result_error(context, "cnid_to18: the century must be the integer 18, 19 or 20", -1);
      return;
    }
    century = sqlite3_value_int(argv[1]);
    if (century < 18 || century > 20) {
      sqlite3_result_error(context, "cnid_to18: the century must be 18, 19 or 20", -1);
      return;
    }
  }
  const cnid_table* table = SharedTable();
  char out[19];
  const int converted =
      call.day_given ? cnid_to18_on(table, call.text, call.size, century, call.day, out, nullptr)
                     : cnid_to18(table, call.text, call.size, century, out, nullptr);
  if (!Answered(context, call, converted)) return;
  if (converted == 1) {
    sqlite3_result_text(context, out, -1, SQLITE_TRANSIENT);
  } else {
    sqlite3_result_null(context);
  }
}

void To15(sqlite3_context* context, int argc, sqlite3_value** argv) {
  Arguments call;
  if (!ReadArguments(context, argc, argv, &call)) return;
  const cnid_table* table = SharedTable();
  char out[16];
  const int converted =
      call.day_given
          ? cnid_to15_on(table, call.text, call.size, CNID_RULES_STRICT, call.day, out, nullptr)
          : cnid_to15(table, call.text, call.size, CNID_RULES_STRICT, out, nullptr);
  if (!Answered(context, call, converted)) return;
  if (converted == 1) {
    sqlite3_result_text(context, out, -1, SQLITE_TRANSIENT);
  } else {
    sqlite3_result_null(context);
  }
}

// ---------------------------------------------------------------------------
// cnid_regions(editions): the region codes of a choice of editions as rows,
// with the columns of `cnid regions`, so that the two join alike.
// ---------------------------------------------------------------------------

enum RegionColumn { kCode, kName, kLevel, kFirstYear, kLastYear, kStatus, kEditionsArgument };

/// What xBestIndex chose, for xFilter: which constraints come as arguments.
enum RegionPlan { kEditionsGiven = 1, kCodeGiven = 2 };

/// The virtual table, with the tables of the editions asked for so far.
struct RegionsTable {
  sqlite3_vtab base{};
  std::map<std::string, std::unique_ptr<cnid_table, decltype(&cnid_table_close)>> opened;
};

/// The rows [index, end) of one edition's table.
struct RegionsCursor {
  sqlite3_vtab_cursor base{};
  const cnid_table* table = nullptr;
  std::string editions;
  size_t index = 0;
  size_t end = 0;
  cnid_region region{};
};

/// The year of the latest edition: a code that it lists is current.
int LatestEdition() {
  static const int latest = [] {
    int year = 0;
    const cnid_table* all = SharedTable();
    cnid_region region;
    for (size_t i = 0; i < cnid_region_count(all); ++i) {
      if (cnid_region_at(all, i, &region) == 1 && region.last_year > year) year = region.last_year;
    }
    return year;
  }();
  return latest;
}

int RegionsConnect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** out, char**) {
  const int status = sqlite3_declare_vtab(
      db,
      "CREATE TABLE x(region_code TEXT, region TEXT, level TEXT, first_year INTEGER, "
      "last_year INTEGER, status TEXT, editions TEXT HIDDEN)");
  if (status != SQLITE_OK) return status;
  *out = &(new RegionsTable)->base;
  sqlite3_vtab_config(db, SQLITE_VTAB_INNOCUOUS);
  return SQLITE_OK;
}

int RegionsDisconnect(sqlite3_vtab* vtab) {
  delete reinterpret_cast<RegionsTable*>(vtab);
  return SQLITE_OK;
}

int VtabError(sqlite3_vtab* vtab, const char* message) {
  sqlite3_free(vtab->zErrMsg);
  vtab->zErrMsg = sqlite3_mprintf("%s", message);
  return SQLITE_ERROR;
}

/// Takes the editions from an equality on the hidden column (the argument of
/// cnid_regions(...), or each value of an IN in turn; without one, every
/// edition) and a code from an equality on region_code, which makes the scan a
/// lookup of one row. The estimates are the true sizes, so that a join puts the
/// table inside and looks each number's code up.
int RegionsBestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
  int editions = -1;
  int code = -1;
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& constraint = info->aConstraint[i];
    // A LIMIT or an OFFSET names no column.
    if (constraint.op == SQLITE_INDEX_CONSTRAINT_LIMIT ||
        constraint.op == SQLITE_INDEX_CONSTRAINT_OFFSET) {
      continue;
    }
    const bool equality =
        constraint.op == SQLITE_INDEX_CONSTRAINT_EQ || constraint.op == SQLITE_INDEX_CONSTRAINT_IS;
    if (constraint.iColumn == kEditionsArgument) {
      if (!equality) {
        return VtabError(vtab, "cnid_regions: the editions are chosen by = or IN alone");
      }
      // An argument that cannot be used here is a plan SQLite must not choose.
      if (!constraint.usable) return SQLITE_CONSTRAINT;
      // A second choice is left to SQLite to compare with the column.
      if (editions < 0) editions = i;
    } else if (constraint.iColumn == kCode && equality && constraint.usable && code < 0) {
      code = i;
    }
  }
  info->idxNum = 0;
  int argument = 0;
  if (editions >= 0) {
    info->aConstraintUsage[editions].argvIndex = ++argument;
    info->aConstraintUsage[editions].omit = 1;
    info->idxNum |= kEditionsGiven;
  }
  if (code >= 0) {
    // Not omitted: SQLite's own comparison has the last word on a value that
    // is not six digits of text.
    info->aConstraintUsage[code].argvIndex = ++argument;
    info->idxNum |= kCodeGiven;
    info->idxStr = const_cast<char*>("region_code=");
    info->idxFlags |= SQLITE_INDEX_SCAN_UNIQUE;
    info->estimatedRows = 1;
    info->estimatedCost = 12;  // a binary search of about 2^12 codes
  } else {
    const auto rows = static_cast<sqlite3_int64>(cnid_region_count(SharedTable()));
    info->estimatedRows = rows;
    info->estimatedCost = static_cast<double>(rows);
  }
  return SQLITE_OK;
}

int RegionsOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  *out = &(new RegionsCursor)->base;
  return SQLITE_OK;
}

int RegionsClose(sqlite3_vtab_cursor* cursor) {
  delete reinterpret_cast<RegionsCursor*>(cursor);
  return SQLITE_OK;
}

void LoadRow(RegionsCursor* cursor) {
  if (cursor->index < cursor->end) cnid_region_at(cursor->table, cursor->index, &cursor->region);
}

/// The index of region `code` in `table`'s code order, or the count when it
/// lists no such code.
size_t FindCode(const cnid_table* table, long code) {
  size_t low = 0;
  size_t high = cnid_region_count(table);
  cnid_region region;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    cnid_region_at(table, middle, &region);
    if (region.code < code) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  const size_t count = cnid_region_count(table);
  if (low < count && cnid_region_at(table, low, &region) == 1 && region.code == code) return low;
  return count;
}

/// A code given as text: six digits, or -1 for what no row holds.
long CodeOf(sqlite3_value* value) {
  const unsigned char* text = sqlite3_value_text(value);
  if (text == nullptr || sqlite3_value_bytes(value) != 6) return -1;
  long code = 0;
  for (int i = 0; i < 6; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    code = code * 10 + (text[i] - '0');
  }
  return code;
}

int RegionsFilter(sqlite3_vtab_cursor* base, int plan, const char*, int argc,
                  sqlite3_value** argv) {
  auto* cursor = reinterpret_cast<RegionsCursor*>(base);
  auto* vtab = reinterpret_cast<RegionsTable*>(base->pVtab);
  cursor->index = 0;
  cursor->end = 0;
  int argument = 0;
  std::string editions = kEditions;
  if ((plan & kEditionsGiven) != 0 && argument < argc) {
    sqlite3_value* chosen = argv[argument++];
    // editions = NULL holds for no row; a year given as a number is read by its text.
    if (sqlite3_value_type(chosen) == SQLITE_NULL) return SQLITE_OK;
    const unsigned char* text = sqlite3_value_text(chosen);
    if (text == nullptr) return SQLITE_NOMEM;
    editions = reinterpret_cast<const char*>(text);
  }
  auto found = vtab->opened.find(editions);
  if (found == vtab->opened.end()) {
    cnid_table* table = cnid_table_open(editions.c_str(), 0);
    if (table == nullptr) {
      sqlite3_free(vtab->base.zErrMsg);
      vtab->base.zErrMsg = sqlite3_mprintf("cnid_regions: %s", cnid_last_error());
      return SQLITE_ERROR;
    }
    found = vtab->opened
                .emplace(editions, std::unique_ptr<cnid_table, decltype(&cnid_table_close)>(
                                       table, cnid_table_close))
                .first;
  }
  cursor->table = found->second.get();
  cursor->editions = editions;
  cursor->end = cnid_region_count(cursor->table);
  if ((plan & kCodeGiven) != 0 && argument < argc) {
    const long code = CodeOf(argv[argument++]);
    cursor->index = code < 0 ? cursor->end : FindCode(cursor->table, code);
    cursor->end = cursor->index < cursor->end ? cursor->index + 1 : cursor->end;
  }
  LoadRow(cursor);
  return SQLITE_OK;
}

int RegionsNext(sqlite3_vtab_cursor* base) {
  auto* cursor = reinterpret_cast<RegionsCursor*>(base);
  ++cursor->index;
  LoadRow(cursor);
  return SQLITE_OK;
}

int RegionsEof(sqlite3_vtab_cursor* base) {
  const auto* cursor = reinterpret_cast<RegionsCursor*>(base);
  return cursor->index >= cursor->end;
}

int RegionsColumn(sqlite3_vtab_cursor* base, sqlite3_context* context, int column) {
  const auto* cursor = reinterpret_cast<RegionsCursor*>(base);
  const cnid_region& region = cursor->region;
  switch (column) {
    case kCode: {
      char code[8];
      sqlite3_snprintf(sizeof code, code, "%06ld", region.code);
      sqlite3_result_text(context, code, -1, SQLITE_TRANSIENT);
      break;
    }
    case kName:
      sqlite3_result_text(context, region.name, -1, SQLITE_STATIC);
      break;
    case kLevel:
      sqlite3_result_text(context, cnid_level_name(region.level), -1, SQLITE_STATIC);
      break;
    // A code that no edition lists (a residence permit's) has no years.
    case kFirstYear:
      if (region.first_year != 0) sqlite3_result_int(context, region.first_year);
      break;
    case kLastYear:
      if (region.last_year != 0) sqlite3_result_int(context, region.last_year);
      break;
    case kStatus:
      if (region.last_year != 0) {
        sqlite3_result_text(context, region.last_year == LatestEdition() ? "current" : "abolished",
                            -1, SQLITE_STATIC);
      }
      break;
    case kEditionsArgument:
      // The editions the rows came from, so that SQLite's check of another
      // equality on them holds for exactly these rows.
      sqlite3_result_text(context, cursor->editions.c_str(),
                          static_cast<int>(cursor->editions.size()), SQLITE_TRANSIENT);
      break;
    default:
      sqlite3_result_null(context);
  }
  return SQLITE_OK;
}

int RegionsRowid(sqlite3_vtab_cursor* base, sqlite_int64* rowid) {
  *rowid = static_cast<sqlite_int64>(reinterpret_cast<RegionsCursor*>(base)->index);
  return SQLITE_OK;
}

sqlite3_module RegionsModule() {
  sqlite3_module module{};
  module.xConnect = RegionsConnect;
  module.xBestIndex = RegionsBestIndex;
  module.xDisconnect = RegionsDisconnect;
  module.xOpen = RegionsOpen;
  module.xClose = RegionsClose;
  module.xFilter = RegionsFilter;
  module.xNext = RegionsNext;
  module.xEof = RegionsEof;
  module.xColumn = RegionsColumn;
  module.xRowid = RegionsRowid;
  return module;  // xCreate left NULL: eponymous only, never CREATE VIRTUAL TABLE
}

// Each function in two forms: on the clock's local date, and on the day given
// last. Only the second is deterministic.
const ScalarFunction kFunctions[] = {
    {"cnid_valid", 1, Valid, false},
    {"cnid_valid", 2, Valid, true},
    {"cnid_errors", 1, Errors, false},
    {"cnid_errors", 2, Errors, true},
    {"cnid_region_code", 1, RegionCode, false},
    {"cnid_region_code", 2, RegionCode, true},
    {"cnid_region", 1, Region, false},
    {"cnid_region", 2, Region, true},
    {"cnid_birth_date", 1, BirthDate, false},
    {"cnid_birth_date", 2, BirthDate, true},
    {"cnid_sex", 1, Sex, false},
    {"cnid_sex", 2, Sex, true},
    {"cnid_age", 1, Age, false},
    {"cnid_age", 2, Age, true},
    {"cnid_to18", 1, To18, false},
    {"cnid_to18", 2, To18, false},
    {"cnid_to18", 3, To18, true},
    {"cnid_to15", 1, To15, false},
    {"cnid_to15", 2, To15, true},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_cnid_init(
    sqlite3* db, char** error, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  if (SharedTable() == nullptr) {
    *error = sqlite3_mprintf("cnid: %s", cnid_last_error());
    return SQLITE_ERROR;
  }
  for (const ScalarFunction& function : kFunctions) {
    const int flags =
        SQLITE_UTF8 | SQLITE_INNOCUOUS | (function.day_last ? SQLITE_DETERMINISTIC : 0);
    const int status = sqlite3_create_function(db, function.name, function.arguments, flags,
                                               const_cast<ScalarFunction*>(&function),
                                               function.function, nullptr, nullptr);
    if (status != SQLITE_OK) return status;
  }
  static const sqlite3_module regions = RegionsModule();
  return sqlite3_create_module(db, "cnid_regions", &regions, nullptr);
}
