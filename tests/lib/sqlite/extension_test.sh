#!/usr/bin/env bash
# The SQLite extension as the sqlite3 shell loads it: every function on valid,
# invalid, NULL, BLOB, integer and real arguments, and cnid_regions joined
# against a table of numbers.
#   extension_test.sh EXTENSION (the path of cnid.so without .so, as .load takes it)
set -uo pipefail
. "$(dirname "$0")/../../package/lib.sh"
extension="$1"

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

for function in cnid_valid cnid_errors cnid_region_code cnid_region cnid_birth_date cnid_sex \
  cnid_age cnid_to18 cnid_to15; do
  for argument in "x'3131303130353139343931323331303032 58'" 110105194912310021 1.5; do
    expect_error "$function($argument) is an error, not a guess" \
      "SELECT $function(${argument// /});" "a number must be TEXT"
  done
done
expect "an integer column's numbers judged as text" \
  "CREATE TABLE t(id INTEGER); INSERT INTO t VALUES ('$valid'), ('110105194912311233'); \
   SELECT count(*) FROM t WHERE cnid_valid(CAST(id AS TEXT));" "2"

# SQLITE_DETERMINISTIC is 0x800, SQLITE_INNOCUOUS 0x200000.
expect "the functions are deterministic but cnid_age, and innocuous" \
  "SELECT name, (flags & 0x800) != 0 FROM pragma_function_list \
   WHERE name LIKE 'cnid%' AND narg = 1 AND (flags & 0x200000) != 0 ORDER BY name;" "$(printf '%s\n' cnid_age\|0 cnid_birth_date\|1 cnid_errors\|1 cnid_region\|1 \
  cnid_region_code\|1 cnid_sex\|1 cnid_to15\|1 cnid_to18\|1 cnid_valid\|1)"
expect "a deterministic function may index an expression" \
  "CREATE TABLE t(id TEXT); CREATE INDEX valid_ids ON t(cnid_valid(id)); \
   INSERT INTO t VALUES ('$valid'); SELECT count(*) FROM t WHERE cnid_valid(id) = 1;" "1"
expect "innocuous: usable where the schema is untrusted" \
  "PRAGMA trusted_schema = OFF; CREATE TABLE t(id TEXT CHECK (cnid_valid(id))); \
   INSERT INTO t VALUES ('$valid'); SELECT count(*) FROM t;" "1"

expect "cnid_regions lists every edition's codes by default" \
  "SELECT count(*), min(first_year), max(last_year) FROM cnid_regions;" "7092|1980|2023"
expect "cnid_regions('2011') is the interactive program's table" \
  "SELECT count(*) FROM cnid_regions('2011');" "3503"
expect "cnid_regions' columns" \
  "SELECT * FROM cnid_regions('2011') WHERE code IN ('110000', '130100', '110105');" \
  "$(printf '%s\n' '110000|北京市|1|1980|2023' '110105|北京市朝阳区|3|1980|2023' \
    '130100|河北省石家庄市|2|1980|2023')"
expect_error "cnid_regions of an unknown edition" \
  "SELECT count(*) FROM cnid_regions('1900');" "cnid_regions: unknown editions '1900'"
expect_error "cnid_regions of an integer" "SELECT count(*) FROM cnid_regions(2011);" \
  "the editions must be TEXT"
expect "cnid_regions joined against a table of numbers" \
  "CREATE TABLE people(id TEXT); \
   INSERT INTO people VALUES ('$valid'), ('110105194912311233'), ('110105194912311234'), \
     ('130101199001010019'), (NULL); \
   SELECT r.name, r.level, count(*) FROM people p JOIN cnid_regions('2011') r \
     ON r.code = cnid_region_code(p.id) GROUP BY r.code ORDER BY r.code;" \
  "北京市朝阳区|3|2
河北省石家庄市市辖区|3|1"
expect "a join on a code column per row" \
  "CREATE TABLE people(id TEXT); INSERT INTO people VALUES ('$valid'), ('130101199001010019'); \
   SELECT p.id, (SELECT name FROM cnid_regions r WHERE r.code = substr(p.id, 1, 6)) \
   FROM people p ORDER BY p.id;" "$valid|北京市朝阳区
130101199001010019|河北省石家庄市市辖区"
finish
