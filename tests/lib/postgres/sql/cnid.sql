-- The extension cnid in a real server: the functions, the type, its indexes and
-- constraints, and the shared tables of cases (tests/data/).
CREATE EXTENSION cnid;
\getenv data_dir CNID_TEST_DATA
SET datestyle = ISO;

-- The functions of one number, on the day the crafted table was judged.
SELECT cnid_valid('11010519491231002X', date '2026-12-13') AS valid,
       cnid_valid('110105194912311234', date '2026-12-13') AS bad_check,
       cnid_errors('110105194913311234', date '2026-12-13') AS bad_month,
       cnid_errors('11010519491231002', date '2026-12-13') AS short,
       cnid_errors('11010519491231002X', date '2026-12-13') AS none;
SELECT cnid_region_code(id, d), cnid_region(id, d), cnid_birth_date(id, d), cnid_sex(id, d),
       cnid_age(id, d)
  FROM (VALUES ('11010519491231002X'), ('110105194912311233'), ('110105194912311234'))
       AS numbers(id), (VALUES (date '2026-12-13')) AS days(d);
-- Finding 16 and the age follow the day of judging; the menu's rules have no 16.
SELECT cnid_errors('110105203001010028', date '2029-12-31') AS before_birth,
       cnid_errors('110105203001010028', date '2030-01-01') AS on_birth,
       cnid_errors('110105203001010028', 'menu', 'all', date '2029-12-31') AS menu,
       cnid_age('11010519491231002X', date '2026-12-30') AS day_before,
       cnid_age('11010519491231002X', date '2026-12-31') AS birthday;
-- The editions choose the region codes: 419000 is listed in some editions only.
SELECT e, cnid_valid('419000199001010012', 'strict', e, date '2026-12-13')
  FROM unnest(ARRAY['all', '2011', '1980']) AS e;
-- The clock-reading forms judge on current_date.
SELECT cnid_age('11010519491231002X') = cnid_age('11010519491231002X', current_date) AS today,
       cnid_valid('110105491231002') AS fifteen, cnid_errors('') AS empty;
-- NULL in, NULL out.
SELECT cnid_valid(NULL::text) IS NULL AS valid, cnid_errors(NULL::text) IS NULL AS errors,
       cnid_age('11010519491231002X', NULL::date) IS NULL AS day;
-- Rules and editions outside the choices are errors.
SELECT cnid_valid('11010519491231002X', 'lax');
SELECT cnid_valid('11010519491231002X', 'strict', '1900');
SELECT cnid_valid('11010519491231002X', date 'infinity');

-- Conversions, and the regions' table.
SELECT cnid_to18('110105491231002'), cnid_to18('110105491231002', 18),
       cnid_to18('11010549123100'), cnid_to15('11010519491231002X');
SELECT cnid_to18('110105491231002', 21);
-- cnid_to15 on the day given: finding 16 until the birth, none under the menu's rules.
SELECT cnid_to15('110105203001010028', date '2029-12-31') AS before_birth,
       cnid_to15('110105203001010028', date '2030-01-01') AS on_birth,
       cnid_to15('110105203001010028', 'menu', date '2029-12-31') AS menu,
       cnid_to15('110105203001010028'::cnid, 'strict', date '2030-01-01') AS of_cnid,
       cnid_to15('11010519491231002Xtrailing', 'strict', date '2030-01-01') AS too_long;
SELECT count(*), min(first_year), max(last_year) FROM cnid_regions();
SELECT count(*) FROM cnid_regions('2011');
SELECT * FROM cnid_regions('2011') WHERE region_code IN ('110000', '130100', '110105', '110228')
  ORDER BY region_code;
SELECT * FROM cnid_regions('1900');

-- Volatility: only the forms that take the day are immutable; all are strict
-- and parallel safe.
CREATE VIEW cnid_functions AS
SELECT p.proname, pg_get_function_identity_arguments(p.oid) AS arguments, p.provolatile,
       p.proisstrict, p.proparallel
  FROM pg_proc p JOIN pg_depend d ON d.objid = p.oid
  JOIN pg_extension e ON e.oid = d.refobjid AND e.extname = 'cnid'
 WHERE p.prolang <> (SELECT oid FROM pg_language WHERE lanname = 'internal')
   AND p.proname NOT IN ('cnid_in', 'cnid_out', 'cnid_recv', 'cnid_send');
SELECT provolatile, arguments LIKE '%"on" date' AS takes_the_day, count(*),
       string_agg(DISTINCT proname, ' ' ORDER BY proname) AS functions
  FROM cnid_functions GROUP BY 1, 2 ORDER BY 1, 2;
SELECT count(*) AS lax FROM cnid_functions WHERE NOT proisstrict OR proparallel <> 's';
DROP VIEW cnid_functions;
-- The server refuses what reads the clock in an index or a generated column.
CREATE TABLE people (id text);
CREATE INDEX ON people (cnid_valid(id));
CREATE INDEX ON people (cnid_valid(id, date '2026-12-13'));
ALTER TABLE people ADD COLUMN age int GENERATED ALWAYS AS (cnid_age(id)) STORED;
ALTER TABLE people ADD CHECK (cnid_valid(id, 'strict', 'all', date '2026-12-13'));
INSERT INTO people VALUES ('110105194912311234');
DROP TABLE people;

-- The type: upper-case X out, blanks removed, stored in 8 bytes.
SELECT '11010519491231002x'::cnid AS lower_x, ' 110105 19491231 002X'::cnid AS blanks,
       E'110105\t19491231002X'::cnid AS tab, '110105　19491231002X'::cnid AS ideographic,
       pg_column_size('11010519491231002X'::cnid) AS bytes;
SELECT '11010519491231002X'::cnid::text || '!' AS to_text,
       '110105194912311233'::text::cnid AS from_text;
-- Refused with the findings in the DETAIL.
SELECT '110105194912311234'::cnid;
SELECT '11010519491231002'::cnid;
SELECT 'garbage'::cnid;
SELECT ''::cnid;
-- A future birth date is the functions' concern: the type holds it, and
-- cnid_valid judges it on the day.
SELECT '110105203001010028'::cnid AS future,
       cnid_valid('110105203001010028'::cnid, date '2029-12-31') AS before,
       cnid_errors('110105203001010028'::cnid, date '2029-12-31') AS errors;
SELECT cnid_region('11010519491231002X'::cnid), cnid_to15('11010519491231002X'::cnid);

-- The DETAIL in Chinese when lc_messages asks for it.
CREATE FUNCTION detail_of(t text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE d text;
BEGIN
  PERFORM t::cnid;
  RETURN NULL;
EXCEPTION WHEN invalid_text_representation THEN
  GET STACKED DIAGNOSTICS d = PG_EXCEPTION_DETAIL;
  RETURN d;
END $$;
SELECT detail_of('110105194913311234');
SET lc_messages = 'zh_CN.UTF-8';
SELECT detail_of('110105194913311234');
RESET lc_messages;

-- Comparison, sorting, unique and primary keys, hash and merge joins.
CREATE TABLE holders (id cnid PRIMARY KEY, name text);
INSERT INTO holders VALUES ('130101199001010019', 'c'), ('11010519491231002X', 'a'),
  ('110105194912311233', 'b');
INSERT INTO holders VALUES ('11010519491231002x', 'again');
SELECT id, name FROM holders ORDER BY id;
SELECT id FROM holders ORDER BY id DESC LIMIT 1;
SELECT a.id < b.id AS lt, a.id <= b.id AS le, a.id = b.id AS eq, a.id <> b.id AS ne,
       a.id >= b.id AS ge, a.id > b.id AS gt
  FROM holders a, holders b WHERE a.name = 'a' AND b.name IN ('a', 'b') ORDER BY b.name;
CREATE TABLE visits (holder cnid, day date);
INSERT INTO visits SELECT id, date '2026-01-01' FROM holders;
INSERT INTO visits VALUES ('11010519491231002X', date '2026-02-01');
SET enable_mergejoin = off;
SET enable_nestloop = off;
EXPLAIN (COSTS OFF) SELECT count(*) FROM holders h JOIN visits v ON v.holder = h.id;
SELECT h.name, count(*) FROM holders h JOIN visits v ON v.holder = h.id GROUP BY h.name
  ORDER BY h.name;
RESET enable_mergejoin;
SET enable_hashjoin = off;
SELECT h.name, count(*) FROM holders h JOIN visits v ON v.holder = h.id GROUP BY h.name
  ORDER BY h.name;
RESET enable_hashjoin;
RESET enable_nestloop;
CREATE INDEX ON visits USING hash (holder);
-- A lookup by number uses the index.
INSERT INTO holders SELECT cnid_to18(n::text)::cnid, 'n' || n
  FROM generate_series(110105500101001, 110105500101200) n;
ANALYZE holders;
SET enable_seqscan = off;
EXPLAIN (COSTS OFF) SELECT name FROM holders WHERE id = '110105194912311233';
SELECT name FROM holders WHERE id = '110105194912311233';
EXPLAIN (COSTS OFF) SELECT count(*) FROM visits WHERE holder = '11010519491231002X';
SELECT count(*) FROM visits WHERE holder = '11010519491231002X';
RESET enable_seqscan;
-- Binary COPY: the value goes out as its int8 (the 17 digits times 16 plus the
-- check character, 10 for X) and comes back in only if the rules pass it.
CREATE TABLE received (id cnid);
COPY (SELECT id FROM holders WHERE name IN ('a', 'b')) TO PROGRAM 'cat > /tmp/cnid_regress.bin'
  (FORMAT binary);
COPY received FROM PROGRAM 'cat /tmp/cnid_regress.bin' (FORMAT binary);
SELECT id FROM received ORDER BY id;
COPY (SELECT 11010519491231002 * 16 + 10) TO PROGRAM 'cat > /tmp/cnid_regress.bin' (FORMAT binary);
COPY received FROM PROGRAM 'cat /tmp/cnid_regress.bin' (FORMAT binary);
COPY (SELECT 11010519491231002 * 16 + 9) TO PROGRAM 'cat > /tmp/cnid_regress.bin' (FORMAT binary);
COPY received FROM PROGRAM 'cat /tmp/cnid_regress.bin' (FORMAT binary);
COPY (SELECT -1::bigint) TO PROGRAM 'cat > /tmp/cnid_regress.bin' (FORMAT binary);
COPY received FROM PROGRAM 'cat /tmp/cnid_regress.bin; rm /tmp/cnid_regress.bin' (FORMAT binary);
SELECT count(*) FROM received;
DROP TABLE received;
-- A CHECK on the type with an immutable function, and an index on a fact.
CREATE TABLE staff (id cnid UNIQUE CHECK (cnid_age(id, date '2026-12-13') >= 16));
INSERT INTO staff VALUES ('11010519491231002X');
INSERT INTO staff VALUES (cnid_to18('110105110101001', 20));
-- COPY names the line the type refuses.
COPY staff FROM stdin;
110105194912311233
110105194912311234
\.
SELECT count(*) FROM staff;
CREATE INDEX ON staff (cnid_region_code(id, date '2026-12-13'));
DROP TABLE staff, visits, holders;

-- The shared table of crafted numbers: every function against its verdicts
-- (judged by the 2011 table on 2026-12-13). A NUL byte cannot be in a text.
CREATE TABLE crafted (number text, menu text, strict text, expected_check text,
  region_code text, birth_date date, sex text, age int, same_birthday bigint);
\set crafted_file :data_dir '/crafted_verdicts.tsv'
\set read_crafted 'grep -v ^# ' :crafted_file
COPY crafted FROM PROGRAM :'read_crafted' WITH (FORMAT csv, DELIMITER E'\t', HEADER, QUOTE E'\x01');
-- (CSV reads an empty field as NULL: the empty number is a case too.)
DELETE FROM crafted WHERE strpos(number, '\0') > 0;
UPDATE crafted SET number = coalesce(replace(number, '\\', '\'), '');
SELECT count(*) >= 70 AS enough, count(*) FILTER (WHERE number = '') AS empty FROM crafted;
CREATE FUNCTION findings(list text) RETURNS int[] LANGUAGE sql IMMUTABLE
  RETURN coalesce(string_to_array(list, ',')::int[], '{}');
SELECT number, cnid_errors(number, 'strict', '2011', date '2026-12-13') AS found, strict
  FROM crafted
 WHERE cnid_errors(number, 'strict', '2011', date '2026-12-13') <> findings(strict)
    OR cnid_valid(number, 'strict', '2011', date '2026-12-13') <> (findings(strict) = '{}');
SELECT number, cnid_errors(number, 'menu', '2011', date '2026-12-13') AS found, menu
  FROM crafted
 WHERE cnid_errors(number, 'menu', '2011', date '2026-12-13') <> findings(menu)
    OR cnid_valid(number, 'menu', '2011', date '2026-12-13') <> (findings(menu) = '{}');
SELECT number FROM crafted, LATERAL (VALUES ('menu', '2011', date '2026-12-13')) AS j(r, e, d)
 WHERE cnid_region_code(number, r, e, d) IS DISTINCT FROM region_code
    OR cnid_birth_date(number, r, e, d) IS DISTINCT FROM birth_date
    OR cnid_sex(number, r, e, d) IS DISTINCT FROM sex
    OR cnid_age(number, r, e, d) IS DISTINCT FROM age
    OR (region_code IS NOT NULL AND cnid_region(number, r, e, d) IS NULL);
-- The type takes what the strict rules pass on any day, and gives it back in
-- upper case: only 16 (a birth after the day) and 2 (a code of another
-- edition than 2011's) may be lifted.
CREATE FUNCTION try_cnid(t text) RETURNS cnid LANGUAGE plpgsql AS $$
BEGIN
  RETURN t::cnid;
EXCEPTION WHEN invalid_text_representation THEN
  RETURN NULL;
END $$;
SELECT number, try_cnid(number), strict FROM crafted
 WHERE (try_cnid(number) IS NOT NULL) <> (findings(strict) = '{}')
   AND NOT findings(strict) <@ '{2,16}';
SELECT number FROM crafted
 WHERE try_cnid(number) IS NOT NULL AND try_cnid(number)::text <> upper(replace(number, ' ', ''));

-- The shared table of conversions (the default century 19); cnid_to18 judges by
-- the strict rules.
CREATE TABLE conversions (input text, "to" int, century int, rules text, result text,
  errors text);
\set conversions_file :data_dir '/conversion_cases.tsv'
\set read_conversions 'grep -v ^# ' :conversions_file
COPY conversions FROM PROGRAM :'read_conversions' WITH (FORMAT csv, DELIMITER E'\t', HEADER, QUOTE E'\x01');
SELECT count(*) >= 10 AS enough FROM conversions;
SELECT input, "to", century, rules, result,
       CASE "to" WHEN 18 THEN cnid_to18(input, coalesce(century, 19))
                 ELSE cnid_to15(input, rules) END AS found
  FROM conversions
 WHERE ("to" = 15 OR rules = 'strict') AND result IS DISTINCT FROM
       CASE "to" WHEN 18 THEN cnid_to18(input, coalesce(century, 19))
                 ELSE cnid_to15(input, rules) END;
