// The SQLite extension cnid: the rules of libcnid as SQL functions, over cnid.h.
//
//   .load PATH/cnid      (the shell; sqlite3_load_extension anywhere else)
//
// Scalar functions of one number x, judged by the strict rules against the
// region codes of every edition: cnid_valid(x), cnid_errors(x),
// cnid_region_code(x), cnid_region(x), cnid_birth_date(x), cnid_sex(x),
// cnid_age(x); the conversions cnid_to18(x [, century]) and cnid_to15(x); and
// the table-valued function cnid_regions(editions) with the columns code, name,
// level, first_year and last_year. A NULL gives NULL; a number must be TEXT, and
// a BLOB, an integer or a real is an error that says so: an integer has lost its
// leading zeros and cannot hold the check character X.
#include <sqlite3ext.h>

#include <map>
#include <memory>
#include <string>

#include "cnid/cnid.h"

SQLITE_EXTENSION_INIT1

namespace {

const char kEditions[] = "all";
const int kDefaultCentury = 19;

/// The table every scalar function judges by, opened once for the process: any
/// number of connections may judge against it at once.
const cnid_table* SharedTable() {
  static const std::unique_ptr<cnid_table, decltype(&cnid_table_close)> table(
      cnid_table_open(kEditions, 0), cnid_table_close);
  return table.get();
}

const cnid_table* TableOf(sqlite3_context* context) {
  return static_cast<const cnid_table*>(sqlite3_user_data(context));
}

/// The UTF-8 text of `value`; false after answering NULL for a
/// NULL and an error for any other type.
bool TextArgument(sqlite3_context* context, sqlite3_value* value, const char** text, int* size) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
      sqlite3_result_null(context);
      return false;
    case SQLITE_TEXT:
      *text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      *size = sqlite3_value_bytes(value);
      return true;
    default:
      sqlite3_result_error(context,
                           "cnid: a number must be TEXT (an integer has lost its leading zeros "
                           "and cannot hold an X; a BLOB has no character set)",
                           -1);
      return false;
  }
}

// The day of judging is the library's local date, which it reads from the clock
// once a second, not once a statement: SQLite keeps nothing for a statement's run
// that a function of a column could hold it in (auxiliary data lasts only as
// long as a constant argument), so a statement that runs across midnight judges
// its later rows on the new day.

/// Judges argument 0 by the strict rules; false when the function has answered.
bool Judge(sqlite3_context* context, sqlite3_value** argv, cnid_verdict* verdict) {
  const char* text = nullptr;
  int size = 0;
  if (!TextArgument(context, argv[0], &text, &size)) return false;
  cnid_check(TableOf(context), text, static_cast<size_t>(size), CNID_RULES_STRICT, verdict);
  return true;
}

void Valid(sqlite3_context* context, int, sqlite3_value** argv) {
  const char* text = nullptr;
  int size = 0;
  if (!TextArgument(context, argv[0], &text, &size)) return;
  // Only whether the number passes: neither its region's name nor its holder's
  // facts are looked at.
  sqlite3_result_int(
      context, cnid_is_valid(TableOf(context), text, static_cast<size_t>(size), CNID_RULES_STRICT));
}

void Errors(sqlite3_context* context, int, sqlite3_value** argv) {
  cnid_verdict verdict;
  if (!Judge(context, argv, &verdict)) return;
  std::string numbers;
  for (int i = 0; i < verdict.finding_count; ++i) {
    if (i > 0) numbers += ',';
    numbers += std::to_string(verdict.findings[i]);
  }
  sqlite3_result_text(context, numbers.c_str(), static_cast<int>(numbers.size()), SQLITE_TRANSIENT);
}

/// The holder's facts: NULL unless the number is valid.
bool JudgeValid(sqlite3_context* context, sqlite3_value** argv, cnid_verdict* verdict) {
  if (!Judge(context, argv, verdict)) return false;
  if (verdict->valid) return true;
  sqlite3_result_null(context);
  return false;
}

void RegionCode(sqlite3_context* context, int, sqlite3_value** argv) {
  cnid_verdict verdict;
  if (!JudgeValid(context, argv, &verdict)) return;
  const std::string code = std::to_string(verdict.region_code);
  sqlite3_result_text(context, code.c_str(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
}

void Region(sqlite3_context* context, int, sqlite3_value** argv) {
  cnid_verdict verdict;
  if (!JudgeValid(context, argv, &verdict)) return;
  // The table owns the name and outlives the statement.
  sqlite3_result_text(context, cnid_region_name(TableOf(context), verdict.region_code), -1,
                      SQLITE_STATIC);
}

void BirthDate(sqlite3_context* context, int, sqlite3_value** argv) {
  cnid_verdict verdict;
  if (!JudgeValid(context, argv, &verdict)) return;
  char date[16];
  sqlite3_snprintf(sizeof date, date, "%04d-%02d-%02d", verdict.birth.year, verdict.birth.month,
                   verdict.birth.day);
  sqlite3_result_text(context, date, -1, SQLITE_TRANSIENT);
}

void Sex(sqlite3_context* context, int, sqlite3_value** argv) {
  cnid_verdict verdict;
  if (JudgeValid(context, argv, &verdict)) {
    sqlite3_result_text(context, &verdict.sex, 1, SQLITE_TRANSIENT);
  }
}

void Age(sqlite3_context* context, int, sqlite3_value** argv) {
  cnid_verdict verdict;
  if (JudgeValid(context, argv, &verdict)) sqlite3_result_int(context, verdict.age);
}

void To18(sqlite3_context* context, int argc, sqlite3_value** argv) {
  int century = kDefaultCentury;
  if (argc > 1) {
    if (sqlite3_value_type(argv[1]) != SQLITE_INTEGER) {
      sqlite3_result_error(context, "cnid_to18: the century must be the integer 18, 19 or 20", -1);
      return;
    }
    century = sqlite3_value_int(argv[1]);
    // The century of today's date would make the function depend on the day.
    if (century < 18 || century > 20) {
      sqlite3_result_error(context, "cnid_to18: the century must be 18, 19 or 20", -1);
      return;
    }
  }
  const char* text = nullptr;
  int size = 0;
  if (!TextArgument(context, argv[0], &text, &size)) return;
  char out[19];
  if (cnid_to18(TableOf(context), text, static_cast<size_t>(size), century, out, nullptr) == 1) {
    sqlite3_result_text(context, out, -1, SQLITE_TRANSIENT);
  } else {
    sqlite3_result_null(context);
  }
}

void To15(sqlite3_context* context, int, sqlite3_value** argv) {
  const char* text = nullptr;
  int size = 0;
  if (!TextArgument(context, argv[0], &text, &size)) return;
  char out[16];
  if (cnid_to15(TableOf(context), text, static_cast<size_t>(size), CNID_RULES_STRICT, out,
                nullptr) == 1) {
    sqlite3_result_text(context, out, -1, SQLITE_TRANSIENT);
  } else {
    sqlite3_result_null(context);
  }
}

// ---------------------------------------------------------------------------
// cnid_regions(editions): the region codes of a choice of editions as rows.
// ---------------------------------------------------------------------------

enum RegionColumn { kCode, kName, kLevel, kFirstYear, kLastYear, kEditionsArgument };

/// The virtual table, with the tables of the editions asked for so far.
struct RegionsTable {
  sqlite3_vtab base{};
  std::map<std::string, std::unique_ptr<cnid_table, decltype(&cnid_table_close)>> opened;
};

struct RegionsCursor {
  sqlite3_vtab_cursor base{};
  const cnid_table* table = nullptr;
  size_t index = 0;
  cnid_region region{};
};

int RegionsConnect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** out, char**) {
  const int status = sqlite3_declare_vtab(
      db,
      "CREATE TABLE x(code TEXT, name TEXT, level INTEGER, first_year INTEGER, "
      "last_year INTEGER, editions HIDDEN)");
  if (status != SQLITE_OK) return status;
  *out = &(new RegionsTable)->base;
  sqlite3_vtab_config(db, SQLITE_VTAB_INNOCUOUS);
  return SQLITE_OK;
}

int RegionsDisconnect(sqlite3_vtab* vtab) {
  delete reinterpret_cast<RegionsTable*>(vtab);
  return SQLITE_OK;
}

/// Takes the editions from an equality on the hidden column, the argument of
/// cnid_regions(...); without one, every edition.
int RegionsBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
  info->idxNum = 0;
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& constraint = info->aConstraint[i];
    if (constraint.iColumn != kEditionsArgument) continue;
    // An argument that cannot be used here is a plan SQLite must not choose.
    if (!constraint.usable || constraint.op != SQLITE_INDEX_CONSTRAINT_EQ) return SQLITE_CONSTRAINT;
    info->aConstraintUsage[i].argvIndex = 1;
    info->aConstraintUsage[i].omit = 1;
    info->idxNum = 1;
  }
  info->estimatedCost = 10000;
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
  if (cursor->index < cnid_region_count(cursor->table)) {
    cnid_region_at(cursor->table, cursor->index, &cursor->region);
  }
}

int RegionsFilter(sqlite3_vtab_cursor* base, int index_number, const char*, int argc,
                  sqlite3_value** argv) {
  auto* cursor = reinterpret_cast<RegionsCursor*>(base);
  auto* vtab = reinterpret_cast<RegionsTable*>(base->pVtab);
  std::string editions = kEditions;
  if (index_number == 1 && argc == 1) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
      sqlite3_free(vtab->base.zErrMsg);
      vtab->base.zErrMsg = sqlite3_mprintf(
          "cnid_regions: the editions must be TEXT: 'all', 'all-history', '2011' or a year");
      return SQLITE_ERROR;
    }
    editions = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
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
  cursor->index = 0;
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
  return cursor->index >= cnid_region_count(cursor->table);
}

int RegionsColumn(sqlite3_vtab_cursor* base, sqlite3_context* context, int column) {
  const auto* cursor = reinterpret_cast<RegionsCursor*>(base);
  const cnid_region& region = cursor->region;
  switch (column) {
    case kCode: {
      const std::string code = std::to_string(region.code);
      sqlite3_result_text(context, code.c_str(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
      break;
    }
    case kName:
      sqlite3_result_text(context, region.name, -1, SQLITE_STATIC);
      break;
    case kLevel:
      sqlite3_result_int(context, region.level);
      break;
    case kFirstYear:
      sqlite3_result_int(context, region.first_year);
      break;
    case kLastYear:
      sqlite3_result_int(context, region.last_year);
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

struct ScalarFunction {
  const char* name;
  int arguments;
  void (*function)(sqlite3_context*, int, sqlite3_value**);
  bool depends_on_today;
};

// cnid_age counts the years up to today.
const ScalarFunction kFunctions[] = {
    {"cnid_valid", 1, Valid, false},
    {"cnid_errors", 1, Errors, false},
    {"cnid_region_code", 1, RegionCode, false},
    {"cnid_region", 1, Region, false},
    {"cnid_birth_date", 1, BirthDate, false},
    {"cnid_sex", 1, Sex, false},
    {"cnid_age", 1, Age, true},
    {"cnid_to18", 1, To18, false},
    {"cnid_to18", 2, To18, false},
    {"cnid_to15", 1, To15, false},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_cnid_init(
    sqlite3* db, char** error, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  const cnid_table* table = SharedTable();
  if (table == nullptr) {
    *error = sqlite3_mprintf("cnid: %s", cnid_last_error());
    return SQLITE_ERROR;
  }
  for (const ScalarFunction& function : kFunctions) {
    const int flags =
        SQLITE_UTF8 | SQLITE_INNOCUOUS | (function.depends_on_today ? 0 : SQLITE_DETERMINISTIC);
    const int status = sqlite3_create_function(db, function.name, function.arguments, flags,
                                               const_cast<cnid_table*>(table), function.function,
                                               nullptr, nullptr);
    if (status != SQLITE_OK) return status;
  }
  static const sqlite3_module regions = RegionsModule();
  return sqlite3_create_module(db, "cnid_regions", &regions, nullptr);
}
