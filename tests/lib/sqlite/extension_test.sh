#!/usr/bin/env bash
# The SQLite extension as the sqlite3 shell loads it: every function on valid,
# invalid, NULL, BLOB, integer and real arguments; the day of judging, given or
# read from a clock that moves (faketime) under a stored index; the shared table
# of conversions; cnid_regions beside `cnid regions`, chosen by its editions and
# joined against a table of numbers.
#   extension_test.sh EXTENSION CNID (EXTENSION: the path of cnid.so without .so, as
#   .load takes it; CNID: the program)
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../package/lib.sh"
extension="$1"
cnid="$2"
data="$here/../../data"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# sql STATEMENTS: the shell's output (list mode, '|' between columns) and errors.
sql() {
  sqlite3 -batch -bail :memory: ".load $extension" "$@" 2>&1
}

# expect WHAT SQL EXPECTED: the statement prints exactly EXPECTED.
expect() {
  local found
  found="$(sql "$2")"
  if [ "$found" = "$3" ]; then pass "$1"; else fail "$1: expected '$3', found '$found'"; fi
}

# expect_error WHAT SQL WORDS: the statement fails with a message holding WORDS.
expect_error() {
  local found
  if found="$(sql "$2")"; then
    fail "$1: no error; printed '$found'"
  elif [[ "$found" == *"$3"* ]]; then
    pass "$1"
  else
    fail "$1: the message '$found' does not say '$3'"
  fi
}

valid=11010519491231002X
expect "cnid_valid of a valid, an invalid, an empty number and NULL" \
  "SELECT cnid_valid('$valid'), cnid_valid('110105194912311234'), cnid_valid(''), \
   quote(cnid_valid(NULL));" "1|0|0|NULL"
expect "cnid_errors lists the findings in order, '' when valid" \
  "SELECT quote(cnid_errors('$valid')), cnid_errors('110105194913311234'), \
   cnid_errors('11010519491231002'), quote(cnid_errors(NULL));" "''|9|6,15|NULL"
expect "the holder's facts of a valid number" \
  "SELECT cnid_region_code('$valid'), cnid_region('$valid'), cnid_birth_date('$valid'), \
   cnid_sex('$valid'), cnid_sex('110105194912311233'), cnid_age('$valid') = \
   CAST(strftime('%Y', 'now') AS INTEGER) - 1949 - (strftime('%m-%d', 'now') < '12-31');" \
  "110105|北京市朝阳区|1949-12-31|f|m|1"
for function in cnid_region_code cnid_region cnid_birth_date cnid_sex cnid_age; do
  expect "$function is NULL for an invalid number and for NULL" \
    "SELECT quote($function('110105194912311234')), quote($function(NULL));" "NULL|NULL"
done
expect "cnid_to18 puts the year in the 1900s, or the century given" \
  "SELECT cnid_to18('110105491231002'), cnid_valid(cnid_to18('110105491231002', 18)), \
   substr(cnid_to18('110105491231002', 18), 7, 4), quote(cnid_to18('11010549123100')), \
   quote(cnid_to18(NULL));" "$valid|1|1849|NULL|NULL"
expect "cnid_to15 of a valid number, NULL for an invalid one" \
  "SELECT cnid_to15('$valid'), quote(cnid_to15('110105194912311234')), quote(cnid_to15(NULL));" \
  "110105491231002|NULL|NULL"
expect_error "a century other than 18, 19 or 20 is refused" \
  "SELECT cnid_to18('110105491231002', 21);" "century must be 18, 19 or 20"
expect_error "a century as text is refused" \
  "SELECT cnid_to18('110105491231002', '19');" "century must be the integer"

# --- The day of judging ------------------------------------------------------
# Born 2030-01-01: valid on and after that day, born after the day before it.
later=110105203001010028
expect "the day forms judge on the day given" \
  "SELECT cnid_valid('$later', '2029-12-31'), cnid_valid('$later', '2030-01-01'), \
   cnid_errors('$later', '2029-12-31'), quote(cnid_region_code('$later', '2029-12-31')), \
   cnid_region_code('$later', '2030-01-01'), cnid_region('$later', '2030-01-01'), \
   cnid_birth_date('$later', '2030-01-01'), cnid_sex('$later', '2030-01-01'), \
   cnid_age('$valid', '2026-12-30'), cnid_age('$valid', '2026-12-31'), \
   quote(cnid_to15('$later', '2029-12-31')), cnid_to15('$later', '2030-01-01'), \
   quote(cnid_to18('110105300101002', 20, '2029-12-31')), \
   cnid_to18('110105300101002', 20, '2030-01-01');" \
  "0|1|16|NULL|110105|北京市朝阳区|2030-01-01|f|76|77|NULL|110105300101002|NULL|$later"
expect_error "a day the calendar lacks is refused" "SELECT cnid_age('$valid', '2026-02-29');" \
  "cnid_age: today is not a day of the calendar ('2026-02-29')"
for day in "'2026-1-01'" "'today'" "20261214"; do
  expect_error "the day $day is refused with a reason" \
    "SELECT cnid_valid('$valid', $day);" "cnid_valid: the day must be a date 'YYYY-MM-DD'"
done
expect "NULL in any argument gives NULL" \
  "SELECT quote(cnid_valid('$valid', NULL)), quote(cnid_to18(NULL, 19)), \
   quote(cnid_to18('110105491231002', NULL)), quote(cnid_to18('110105491231002', 19, NULL)), \
   quote(cnid_to15(NULL, '2026-12-14')), quote(cnid_age(NULL, '2026-12-14'));" \
  "NULL|NULL|NULL|NULL|NULL|NULL"

# SQLITE_DETERMINISTIC is 0x800, SQLITE_INNOCUOUS 0x200000: every form is
# innocuous, and deterministic exactly when it takes the day.
expect "the forms with a day are deterministic, those that read the clock are not" \
  "SELECT count(*), sum(((flags & 0x800) != 0) = (narg = 2 + (name = 'cnid_to18')) \
     AND (flags & 0x200000) != 0) FROM pragma_function_list WHERE name LIKE 'cnid%';" "19|19"
for statement in "CREATE INDEX i ON t(cnid_valid(id))" \
  "CREATE INDEX i ON t(id) WHERE cnid_valid(id)" \
  "CREATE TABLE u(id TEXT, r TEXT AS (cnid_region_code(id)) STORED)"; do
  expect_error "SQLite refuses a form that reads the clock where it stores a result: $statement" \
    "CREATE TABLE t(id TEXT); INSERT INTO t VALUES ('$valid'); $statement;" "non-deterministic"
done
expect "innocuous and deterministic: a CHECK where the schema is untrusted" \
  "PRAGMA trusted_schema = OFF; CREATE TABLE t(id TEXT CHECK (cnid_valid(id, '2026-12-14'))); \
   INSERT INTO t VALUES ('$valid'); SELECT count(*) FROM t;" "1"

# A database built on one day and read on a later one, the clock moved by
# faketime: what SQLite stored on the day given holds, and the clock's forms
# follow the clock.
on_day() {
  local day="$1"
  shift
  faketime "$day" sqlite3 -batch -bail "$work/people.db" ".load $extension" "$@" 2>&1
}
on_day "2029-06-01 12:00:00" \
  "CREATE TABLE people(id TEXT, valid INTEGER AS (cnid_valid(id, '2029-06-01')) STORED); \
   CREATE INDEX valid_ids ON people(cnid_valid(id, '2029-06-01')); \
   CREATE INDEX regions ON people(cnid_region_code(id, '2029-06-01')) \
     WHERE cnid_valid(id, '2029-06-01'); \
   INSERT INTO people(id) VALUES ('$valid'), ('$later'), ('110105194912311234');" >/dev/null
expect_on_day() {
  local found
  found="$(on_day "$2" "$3")"
  if [ "$found" = "$4" ]; then pass "$1"; else fail "$1: expected '$4', found '$found'"; fi
}
expect_on_day "built on 2029-06-01, the clock's form counts one valid" "2029-06-01 12:00:00" \
  "SELECT count(*) FROM people WHERE cnid_valid(id);" "1"
expect_on_day "read on 2031-01-01: index, scan and stored column agree, the clock's form moves on" \
  "2031-01-01 12:00:00" \
  "SELECT (SELECT count(*) FROM people INDEXED BY valid_ids WHERE cnid_valid(id, '2029-06-01') = 1), \
     (SELECT count(*) FROM people NOT INDEXED WHERE cnid_valid(id, '2029-06-01') = 1), \
     (SELECT sum(valid) FROM people), \
     (SELECT count(*) FROM people INDEXED BY regions \
      WHERE cnid_valid(id, '2029-06-01') AND cnid_region_code(id, '2029-06-01') = '110105'), \
     (SELECT count(*) FROM people WHERE cnid_valid(id)); PRAGMA integrity_check;" "1|1|1|1|2
ok"

# --- Value types ---------------------------------------------------------------
expect "integers and reals are judged by their text, BLOBs by their bytes" \
  "SELECT cnid_valid(110105194912311233), cnid_errors(110105194912311234), \
   cnid_region_code(110105194912311233), cnid_errors(1.5) = cnid_errors('1.5'), \
   cnid_valid(x'313130313035313934393132333130303258'), cnid_errors(x'') = cnid_errors(''), \
   cnid_to18(110105491231123), cnid_to15(110105194912311233);" \
  "1|7|110105|1|1|1|110105194912311233|110105491231123"
expect "an integer column's numbers need no cast" \
  "CREATE TABLE t(id INTEGER); INSERT INTO t VALUES ('$valid'), ('110105194912311233'), \
   ('110105194912311234'); SELECT typeof(id), cnid_valid(id) FROM t ORDER BY rowid;" \
  "text|1
integer|1
integer|0"

# --- The shared table of conversions -------------------------------------------
# The forms with a day judge on the day the table was made; the default century
# of the clock's form is the table's default (its results, born in the 1900s,
# hold on any later day). SQL converts by the strict rules alone.
found="$(sql ".mode tabs" ".import '|grep -v ^# $data/conversion_cases.tsv' cases" ".mode list" \
  "SELECT count(*), group_concat(CASE WHEN day_form IS NOT nullif(result, '') \
       OR (century = '' AND clock_form IS NOT nullif(result, '')) \
       OR (\"to\" = '15' AND errors != cnid_errors(input, '2026-12-14')) THEN input END) \
   FROM (SELECT *, \
     CASE \"to\" WHEN '18' THEN cnid_to18(input, coalesce(CAST(nullif(century, '') AS INTEGER), \
       19), '2026-12-14') ELSE cnid_to15(input, '2026-12-14') END AS day_form, \
     CASE \"to\" WHEN '18' THEN cnid_to18(input) ELSE cnid_to15(input) END AS clock_form \
     FROM cases WHERE rules = 'strict');")"
if [ "$found" = "12|" ]; then
  pass "the conversions of tests/data/conversion_cases.tsv"
else
  fail "the conversions of tests/data/conversion_cases.tsv: rows checked|inputs that differ: $found"
fi

# --- cnid_regions ----------------------------------------------------------------
# The whole table beside `cnid regions`: the same rows and columns.
"$cnid" regions --regions all >"$work/regions.tsv" 2>&1
sql ".mode tabs" "SELECT region_code, region, level, first_year, last_year, status \
  FROM cnid_regions('all');" >"$work/sql-regions.tsv"
if [ "$(wc -l <"$work/regions.tsv")" -gt 7000 ] && cmp -s "$work/regions.tsv" "$work/sql-regions.tsv"; then
  pass "cnid_regions has the rows and columns of cnid regions"
else
  fail "cnid_regions differs from cnid regions: $(diff "$work/regions.tsv" "$work/sql-regions.tsv" | head -5)"
fi
expect "cnid_regions('2011') is the interactive program's table" \
  "SELECT count(*) FROM cnid_regions('2011');" "3503"
expect "cnid_regions' columns" \
  "SELECT * FROM cnid_regions('2011') WHERE region_code IN ('110000', '130100', '110105');" \
  "$(printf '%s\n' '110000|北京市|province|1980|2023|current' \
    '110105|北京市朝阳区|county|1980|2023|current' '130100|河北省石家庄市|prefecture|1980|2023|current')"
expect "a code is looked up as text, whatever its type" \
  "SELECT count(*) FROM cnid_regions WHERE region_code = 110105; \
   SELECT count(*) FROM cnid_regions WHERE region_code = '11010'; \
   SELECT count(*) FROM cnid_regions WHERE region_code = x'313130313035';" "1
0
0"
expect "the editions chosen by IN, and by two equalities" \
  "SELECT (SELECT count(*) FROM cnid_regions WHERE editions IN ('1990', '2011')) \
     = (SELECT count(*) FROM cnid_regions('1990')) + 3503, \
   (SELECT count(*) FROM cnid_regions('2011') WHERE editions = '2011'), \
   (SELECT count(*) FROM cnid_regions WHERE editions = '2011' AND editions = '1990'), \
   (SELECT count(*) FROM cnid_regions(NULL)), \
   (SELECT count(*) FROM cnid_regions WHERE editions IN ('1990', '2011') \
      AND region_code = '110105'), \
   (SELECT count(*) FROM (SELECT * FROM cnid_regions('2011') LIMIT 5 OFFSET 2));" "1|3503|0|0|2|5"
expect_error "the editions chosen otherwise are refused with a reason" \
  "SELECT count(*) FROM cnid_regions WHERE editions LIKE '20%';" "chosen by = or IN"
expect_error "cnid_regions of an unknown edition" \
  "SELECT count(*) FROM cnid_regions('1900');" "cnid_regions: unknown editions '1900'"
expect "cnid_regions of a year given as a number" "SELECT count(*) FROM cnid_regions(2011);" \
  "3503"
expect "cnid_regions joined against a table of numbers" \
  "CREATE TABLE people(id TEXT); \
   INSERT INTO people VALUES ('$valid'), ('110105194912311233'), ('110105194912311234'), \
     ('130101199001010019'), (NULL); \
   SELECT r.region, r.level, count(*) FROM people p JOIN cnid_regions('2011') r \
     ON r.region_code = cnid_region_code(p.id) GROUP BY r.region_code ORDER BY r.region_code;" \
  "北京市朝阳区|county|2
河北省石家庄市市辖区|county|1"
# 100,000 numbers, 29 of each code of 2011: the planner scans them once and
# looks each one's code up, rather than scanning them once for every code.
join="FROM people p JOIN cnid_regions('2011') r ON r.region_code = cnid_region_code(p.id)"
found="$(sql "CREATE TABLE people(id TEXT); \
  INSERT INTO people SELECT cnid_to18(r.region_code || '491231002') FROM cnid_regions('2011') r, \
    (WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 29) SELECT i FROM k); \
  EXPLAIN QUERY PLAN SELECT r.region, count(*) $join GROUP BY r.region_code; \
  SELECT count(*), count(DISTINCT r.region_code) $join;")"
scans="$(grep -o 'SCAN .*' <<<"$found" | paste -sd /)"
if [ "$scans" = "SCAN p/SCAN r VIRTUAL TABLE INDEX 3:region_code=" ] &&
  [ "$(tail -1 <<<"$found")" = "101587|3503" ]; then
  pass "the join of 100,000 numbers looks each code up inside the scan of the numbers"
else
  fail "the join of 100,000 numbers: $found"
fi
finish
