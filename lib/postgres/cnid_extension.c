/* The PostgreSQL extension cnid: the rules of libcnid inside the server, over
 * cnid.h: the type cnid, which holds only numbers the clock-free strict rules
 * pass, and the functions of the other interfaces on text and on cnid.
 *
 * Every function of one number comes in the forms the SQL script declares: one
 * that judges on the transaction's current_date (STABLE) and two that take the
 * day of judging as their last argument (IMMUTABLE). The C side tells them
 * apart by the number of arguments: (x, rules, editions) reads the clock,
 * (x, on) and (x, rules, editions, on) do not.
 */
/* clang-format off: the server's own header comes before any other. */
#include "postgres.h"
/* clang-format on */

#include "catalog/pg_type.h"
#include "cnid/cnid.h"
#include "fmgr.h"
#include "funcapi.h"
#include "libpq/pqformat.h"
#include "mb/pg_wchar.h"
#include "utils/array.h"
#include "utils/builtins.h"
#include "utils/date.h"
#include "utils/datetime.h"
#include "utils/pg_locale.h"
#include "utils/tuplestore.h"

PG_MODULE_MAGIC;

/* The type's value: the 17 digits times 16 plus the check character's value
 * (0..9, 10 for X). Positions 1..17 come first, so the integers order as the
 * canonical texts do and the int8 comparisons and hashes serve the type. */
#define CHECK_BITS 4
#define CHECK_X 10
#define NUMBER_LENGTH 18

/* The editions the type is judged by, and the functions' default. */
static const char kAllEditions[] = "all";

/* ------------------------------------------------------------------------ */
/* Region tables, opened once per backend and choice of editions.           */
/* ------------------------------------------------------------------------ */

typedef struct OpenedTable {
  char* editions;
  cnid_table* table;
  struct OpenedTable* next;
} OpenedTable;

static OpenedTable* opened_tables = NULL;

/* The table of `editions`; an error for a choice the library refuses. The
 * choices are few (the editions' years and their sets), so the list stays short. */
static const cnid_table* TableOf(const char* editions) {
  OpenedTable* entry;
  cnid_table* table;
  for (entry = opened_tables; entry != NULL; entry = entry->next) {
    if (strcmp(entry->editions, editions) == 0) return entry->table;
  }
  table = cnid_table_open(editions, 0);
  if (table == NULL) {
    ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("cnid: %s", cnid_last_error()),
                    errhint("The editions are 'all', 'all-history', '2011' or a year.")));
  }
  entry = MemoryContextAlloc(TopMemoryContext, sizeof(OpenedTable));
  entry->editions = MemoryContextStrdup(TopMemoryContext, editions);
  entry->table = table;
  entry->next = opened_tables;
  opened_tables = entry;
  return table;
}

/* ------------------------------------------------------------------------ */
/* Texts between the library (UTF-8) and the database's encoding.           */
/* ------------------------------------------------------------------------ */

static text* ServerText(const char* utf8) {
  const char* converted = pg_any_to_server(utf8, (int)strlen(utf8), PG_UTF8);
  return cstring_to_text(converted);
}

/* The language of the findings' texts: Chinese when lc_messages asks for it. */
static int FindingLanguage(void) {
  return (locale_messages != NULL && strncmp(locale_messages, "zh", 2) == 0) ? CNID_LANG_ZH
                                                                             : CNID_LANG_EN;
}

/* The numbered findings of a verdict, one a line, for an error's DETAIL. */
static char* FindingsDetail(const cnid_verdict* verdict) {
  StringInfoData detail;
  const int language = FindingLanguage();
  int i;
  initStringInfo(&detail);
  for (i = 0; i < verdict->finding_count; ++i) {
    const int number = verdict->findings[i];
    const char* words = cnid_finding_text(number, language);
    if (i > 0) appendStringInfoChar(&detail, '\n');
    /* The Chinese texts carry their number ("输入数据错误7：..."); the English
     * ones are sentences without it. */
    if (language == CNID_LANG_EN) appendStringInfo(&detail, "Finding %d: ", number);
    appendStringInfoString(&detail, pg_any_to_server(words, (int)strlen(words), PG_UTF8));
  }
  return detail.data;
}

/* ------------------------------------------------------------------------ */
/* The type cnid.                                                           */
/* ------------------------------------------------------------------------ */

/* The canonical 18 characters of a stored value, and a NUL. */
static void FormatNumber(int64 value, char out[NUMBER_LENGTH + 1]) {
  const int check = (int)(value & ((1 << CHECK_BITS) - 1));
  snprintf(out, NUMBER_LENGTH + 1, "%017lld%c", (long long)(value >> CHECK_BITS),
           check == CHECK_X ? 'X' : '0' + check);
}

/* The day no birth date lies after: the type holds what the strict rules say
 * on any day, so a date of birth in the future is the functions' concern. */
static const cnid_date kEndOfDays = {9999, 12, 31};

/* `text` without the blanks --clean removes (space, tab and, in a UTF-8
 * database, the ideographic space U+3000). */
static char* WithoutBlanks(const char* text, size_t* length) {
  const bool utf8 = GetDatabaseEncoding() == PG_UTF8;
  char* out = palloc(strlen(text) + 1);
  size_t n = 0;
  while (*text != '\0') {
    if (*text == ' ' || *text == '\t') {
      ++text;
    } else if (utf8 && memcmp(text, "\xE3\x80\x80", 3) == 0) {
      text += 3;
    } else {
      out[n++] = *text++;
    }
  }
  out[n] = '\0';
  *length = n;
  return out;
}

/* The value of a number the clock-free strict rules pass, or the error
 * invalid_text_representation with their findings. */
static int64 ParseNumber(const char* input) {
  const cnid_table* table = TableOf(kAllEditions);
  size_t length = 0;
  const char* number = WithoutBlanks(input, &length);
  int64 digits = 0;
  int i;
  if (cnid_is_valid_on(table, number, length, CNID_RULES_STRICT, kEndOfDays) != 1) {
    cnid_verdict verdict;
    cnid_check_on(table, number, length, CNID_RULES_STRICT, kEndOfDays, &verdict);
    ereport(ERROR, (errcode(ERRCODE_INVALID_TEXT_REPRESENTATION),
                    errmsg("invalid input syntax for type %s: \"%s\"", "cnid", input),
                    errdetail("%s", FindingsDetail(&verdict))));
  }
  /* Passed: 17 digits and a digit, X or x. */
  for (i = 0; i < NUMBER_LENGTH - 1; ++i) digits = digits * 10 + (number[i] - '0');
  return (digits << CHECK_BITS) |
         ((number[17] == 'X' || number[17] == 'x') ? CHECK_X : number[17] - '0');
}

PG_FUNCTION_INFO_V1(cnid_in);
Datum cnid_in(PG_FUNCTION_ARGS) { PG_RETURN_INT64(ParseNumber(PG_GETARG_CSTRING(0))); }

PG_FUNCTION_INFO_V1(cnid_out);
Datum cnid_out(PG_FUNCTION_ARGS) {
  char* out = palloc(NUMBER_LENGTH + 1);
  FormatNumber(PG_GETARG_INT64(0), out);
  PG_RETURN_CSTRING(out);
}

/* Binary COPY and the wire: the int8 as stored, which a reader checks again as
 * it checks a text, so that no bytes become a number the rules refuse. */
PG_FUNCTION_INFO_V1(cnid_recv);
Datum cnid_recv(PG_FUNCTION_ARGS) {
  StringInfo buffer = (StringInfo)PG_GETARG_POINTER(0);
  const int64 value = pq_getmsgint64(buffer);
  char number[NUMBER_LENGTH + 1];
  if (value < 0 || (value >> CHECK_BITS) >= 100000000000000000LL ||
      (value & ((1 << CHECK_BITS) - 1)) > CHECK_X) {
    ereport(ERROR, (errcode(ERRCODE_INVALID_BINARY_REPRESENTATION),
                    errmsg("invalid external representation of type %s", "cnid")));
  }
  FormatNumber(value, number);
  PG_RETURN_INT64(ParseNumber(number));
}

PG_FUNCTION_INFO_V1(cnid_send);
Datum cnid_send(PG_FUNCTION_ARGS) {
  StringInfoData buffer;
  pq_begintypsend(&buffer);
  pq_sendint64(&buffer, PG_GETARG_INT64(0));
  PG_RETURN_BYTEA_P(pq_endtypsend(&buffer));
}

/* ------------------------------------------------------------------------ */
/* How a function judges its number.                                        */
/* ------------------------------------------------------------------------ */

typedef struct Judging {
  const cnid_table* table;
  int rules;
  cnid_date today;
  const char* number;
  size_t length;
  char canonical[NUMBER_LENGTH + 1]; /* the text of a cnid argument */
} Judging;

static int RulesNamed(const char* rules) {
  if (strcmp(rules, "strict") == 0) return CNID_RULES_STRICT;
  if (strcmp(rules, "menu") == 0) return CNID_RULES_MENU;
  ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                  errmsg("cnid: the rules are 'strict' or 'menu', not '%s'", rules)));
  return CNID_MISUSE; /* not reached */
}

static cnid_date CalendarDay(DateADT day) {
  cnid_date date;
  if (DATE_NOT_FINITE(day)) {
    ereport(ERROR, (errcode(ERRCODE_DATETIME_VALUE_OUT_OF_RANGE),
                    errmsg("cnid: the day of judging must be a finite date")));
  }
  j2date(day + POSTGRES_EPOCH_JDATE, &date.year, &date.month, &date.day);
  return date;
}

/* Argument 0, text or cnid, as the library takes a number. */
static void NumberArgument(FunctionCallInfo fcinfo, bool is_cnid, Judging* judging) {
  if (is_cnid) {
    FormatNumber(PG_GETARG_INT64(0), judging->canonical);
    judging->number = judging->canonical;
    judging->length = NUMBER_LENGTH;
  } else {
    text* number = PG_GETARG_TEXT_PP(0);
    judging->number = VARDATA_ANY(number);
    judging->length = VARSIZE_ANY_EXHDR(number);
  }
}

/* The number (argument 0, text or cnid) and the rules, editions and day of the
 * other arguments: (x, rules, editions) on current_date, (x, on), or
 * (x, rules, editions, on). */
static void ReadJudging(FunctionCallInfo fcinfo, bool is_cnid, Judging* judging) {
  const int arguments = PG_NARGS();
  judging->table = TableOf(arguments >= 3 ? text_to_cstring(PG_GETARG_TEXT_PP(2)) : kAllEditions);
  judging->rules =
      arguments >= 3 ? RulesNamed(text_to_cstring(PG_GETARG_TEXT_PP(1))) : CNID_RULES_STRICT;
  judging->today =
      CalendarDay(arguments == 3 ? GetSQLCurrentDate() : PG_GETARG_DATEADT(arguments - 1));
  NumberArgument(fcinfo, is_cnid, judging);
}

static void Judge(FunctionCallInfo fcinfo, bool is_cnid, Judging* judging, cnid_verdict* verdict) {
  ReadJudging(fcinfo, is_cnid, judging);
  cnid_check_on(judging->table, judging->number, judging->length, judging->rules, judging->today,
                verdict);
}

/* Each function of one number has a C entry for text and one for cnid. */
#define NUMBER_FUNCTION(name)                                              \
  static Datum name##_of(FunctionCallInfo fcinfo, bool is_cnid);           \
  PG_FUNCTION_INFO_V1(name##_text);                                        \
  Datum name##_text(PG_FUNCTION_ARGS) { return name##_of(fcinfo, false); } \
  PG_FUNCTION_INFO_V1(name##_cnid);                                        \
  Datum name##_cnid(PG_FUNCTION_ARGS) { return name##_of(fcinfo, true); }  \
  static Datum name##_of(FunctionCallInfo fcinfo, bool is_cnid)

NUMBER_FUNCTION(cnid_valid) {
  Judging judging;
  ReadJudging(fcinfo, is_cnid, &judging);
  /* Only whether it passes: the region's name and the holder's facts are
   * never looked at. */
  PG_RETURN_BOOL(cnid_is_valid_on(judging.table, judging.number, judging.length, judging.rules,
                                  judging.today) == 1);
}

NUMBER_FUNCTION(cnid_errors) {
  Judging judging;
  cnid_verdict verdict;
  Datum numbers[CNID_MAX_FINDINGS];
  int i;
  Judge(fcinfo, is_cnid, &judging, &verdict);
  for (i = 0; i < verdict.finding_count; ++i) numbers[i] = Int32GetDatum(verdict.findings[i]);
  PG_RETURN_ARRAYTYPE_P(
      construct_array(numbers, verdict.finding_count, INT4OID, sizeof(int32), true, TYPALIGN_INT));
}

/* The holder's facts: NULL unless the number is valid. */
#define RETURN_NULL_UNLESS_VALID(verdict) \
  if (!(verdict).valid) PG_RETURN_NULL()

NUMBER_FUNCTION(cnid_region_code) {
  Judging judging;
  cnid_verdict verdict;
  Judge(fcinfo, is_cnid, &judging, &verdict);
  RETURN_NULL_UNLESS_VALID(verdict);
  PG_RETURN_TEXT_P(cstring_to_text(psprintf("%06ld", verdict.region_code)));
}

NUMBER_FUNCTION(cnid_region) {
  Judging judging;
  cnid_verdict verdict;
  Judge(fcinfo, is_cnid, &judging, &verdict);
  RETURN_NULL_UNLESS_VALID(verdict);
  PG_RETURN_TEXT_P(ServerText(cnid_region_name(judging.table, verdict.region_code)));
}

NUMBER_FUNCTION(cnid_birth_date) {
  Judging judging;
  cnid_verdict verdict;
  Judge(fcinfo, is_cnid, &judging, &verdict);
  RETURN_NULL_UNLESS_VALID(verdict);
  PG_RETURN_DATEADT(date2j(verdict.birth.year, verdict.birth.month, verdict.birth.day) -
                    POSTGRES_EPOCH_JDATE);
}

NUMBER_FUNCTION(cnid_sex) {
  Judging judging;
  cnid_verdict verdict;
  Judge(fcinfo, is_cnid, &judging, &verdict);
  RETURN_NULL_UNLESS_VALID(verdict);
  PG_RETURN_TEXT_P(cstring_to_text_with_len(&verdict.sex, 1));
}

NUMBER_FUNCTION(cnid_age) {
  Judging judging;
  cnid_verdict verdict;
  Judge(fcinfo, is_cnid, &judging, &verdict);
  /* Under the menu's rules a birth date after the day of judging passes but has
   * no age yet. */
  if (!verdict.valid || verdict.age < 0) PG_RETURN_NULL();
  PG_RETURN_INT32(verdict.age);
}

/* cnid_to15(x [, rules]): the 15-digit form of a valid number, NULL otherwise.
 * The library judges it on its own local date. */
NUMBER_FUNCTION(cnid_to15) {
  char out[16];
  Judging judging;
  const int rules =
      PG_NARGS() > 1 ? RulesNamed(text_to_cstring(PG_GETARG_TEXT_PP(1))) : CNID_RULES_STRICT;
  NumberArgument(fcinfo, is_cnid, &judging);
  if (cnid_to15(TableOf(kAllEditions), judging.number, judging.length, rules, out, NULL) != 1) {
    PG_RETURN_NULL();
  }
  PG_RETURN_TEXT_P(cstring_to_text(out));
}

/* cnid_to15(x, on) and cnid_to15(x, rules, on): the same judged on the day given.
 * Whether the number passes is asked of the rules on that day; the menu's rules,
 * which read no clock, then give the form. */
NUMBER_FUNCTION(cnid_to15_on) {
  char out[16];
  Judging judging;
  const cnid_table* table = TableOf(kAllEditions);
  const int rules =
      PG_NARGS() > 2 ? RulesNamed(text_to_cstring(PG_GETARG_TEXT_PP(1))) : CNID_RULES_STRICT;
  const cnid_date today = CalendarDay(PG_GETARG_DATEADT(PG_NARGS() - 1));
  NumberArgument(fcinfo, is_cnid, &judging);
  if (cnid_is_valid_on(table, judging.number, judging.length, rules, today) != 1 ||
      cnid_to15(table, judging.number, judging.length, CNID_RULES_MENU, out, NULL) != 1) {
    PG_RETURN_NULL();
  }
  PG_RETURN_TEXT_P(cstring_to_text(out));
}

/* cnid_to18(x [, century]): the 18-character form of a 15-digit number, its
 * birth year in the 1900s unless the century 18 or 20 is given. */
PG_FUNCTION_INFO_V1(cnid_to18_text);
Datum cnid_to18_text(PG_FUNCTION_ARGS) {
  text* argument = PG_GETARG_TEXT_PP(0);
  const int32 century = PG_GETARG_INT32(1);
  char out[NUMBER_LENGTH + 1];
  /* The century of today's date would make the result depend on the day. */
  if (century < 18 || century > 20) {
    ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                    errmsg("cnid_to18: the century must be 18, 19 or 20, not %d", century)));
  }
  if (cnid_to18(TableOf(kAllEditions), VARDATA_ANY(argument), VARSIZE_ANY_EXHDR(argument), century,
                out, NULL) != 1) {
    PG_RETURN_NULL();
  }
  PG_RETURN_TEXT_P(cstring_to_text(out));
}

/* ------------------------------------------------------------------------ */
/* cnid_regions(editions): the rows of `cnid regions`, with its columns.    */
/* ------------------------------------------------------------------------ */

/* The year of the latest edition: a code it lists is current, any other abolished. */
static int LatestEdition(void) {
  static int latest = 0;
  if (latest == 0) {
    const cnid_table* table = TableOf(kAllEditions);
    const size_t count = cnid_region_count(table);
    size_t i;
    for (i = 0; i < count; ++i) {
      cnid_region region;
      cnid_region_at(table, i, &region);
      if (region.last_year > latest) latest = region.last_year;
    }
  }
  return latest;
}

PG_FUNCTION_INFO_V1(cnid_regions);
Datum cnid_regions(PG_FUNCTION_ARGS) {
  const cnid_table* table = TableOf(text_to_cstring(PG_GETARG_TEXT_PP(0)));
  ReturnSetInfo* result = (ReturnSetInfo*)fcinfo->resultinfo;
  const size_t count = cnid_region_count(table);
  const int latest = LatestEdition();
  size_t i;
  InitMaterializedSRF(fcinfo, 0);
  for (i = 0; i < count; ++i) {
    cnid_region region;
    Datum values[6];
    bool nulls[6] = {false, false, false, false, false, false};
    cnid_region_at(table, i, &region);
    values[0] = PointerGetDatum(cstring_to_text(psprintf("%06ld", region.code)));
    values[1] = PointerGetDatum(ServerText(region.name));
    values[2] = PointerGetDatum(cstring_to_text(cnid_level_name(region.level)));
    values[3] = Int32GetDatum(region.first_year);
    values[4] = Int32GetDatum(region.last_year);
    values[5] =
        PointerGetDatum(cstring_to_text(region.last_year == latest ? "current" : "abolished"));
    tuplestore_putvalues(result->setResult, result->setDesc, values, nulls);
  }
  return (Datum)0;
}
