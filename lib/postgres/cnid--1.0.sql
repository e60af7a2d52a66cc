-- The rules of PRC resident identity numbers: the type cnid and the functions
-- of one number, on text and on cnid. CREATE EXTENSION cnid loads this file.
\echo Use "CREATE EXTENSION cnid" to load this file. \quit

-- The type: an 18-character number the strict rules pass on any day (no clock),
-- stored as an int8 whose order is the canonical texts' order.
CREATE TYPE cnid;
CREATE FUNCTION cnid_in(cstring) RETURNS cnid
  AS 'MODULE_PATHNAME' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_out(cnid) RETURNS cstring
  AS 'MODULE_PATHNAME' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_recv(internal) RETURNS cnid
  AS 'MODULE_PATHNAME' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_send(cnid) RETURNS bytea
  AS 'MODULE_PATHNAME' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE TYPE cnid (
  INPUT = cnid_in,
  OUTPUT = cnid_out,
  RECEIVE = cnid_recv,
  SEND = cnid_send,
  LIKE = pg_catalog.int8
);
COMMENT ON TYPE cnid IS 'a PRC resident identity number that the strict rules pass';

-- A text column's numbers into a cnid column (INSERT ... SELECT) and back.
CREATE CAST (text AS cnid) WITH INOUT AS ASSIGNMENT;
CREATE CAST (cnid AS text) WITH INOUT AS ASSIGNMENT;

-- Comparisons: the int8's own, as the value orders as the text does.
CREATE FUNCTION cnid_eq(cnid, cnid) RETURNS boolean
  AS 'int8eq' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION cnid_ne(cnid, cnid) RETURNS boolean
  AS 'int8ne' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION cnid_lt(cnid, cnid) RETURNS boolean
  AS 'int8lt' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION cnid_le(cnid, cnid) RETURNS boolean
  AS 'int8le' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION cnid_gt(cnid, cnid) RETURNS boolean
  AS 'int8gt' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION cnid_ge(cnid, cnid) RETURNS boolean
  AS 'int8ge' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION cnid_cmp(cnid, cnid) RETURNS integer
  AS 'btint8cmp' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION cnid_sortsupport(internal) RETURNS void
  AS 'btint8sortsupport' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_hash(cnid) RETURNS integer
  AS 'hashint8' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION cnid_hash_extended(cnid, bigint) RETURNS bigint
  AS 'hashint8extended' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;

CREATE OPERATOR = (LEFTARG = cnid, RIGHTARG = cnid, FUNCTION = cnid_eq, COMMUTATOR = =,
  NEGATOR = <>, RESTRICT = eqsel, JOIN = eqjoinsel, HASHES, MERGES);
CREATE OPERATOR <> (LEFTARG = cnid, RIGHTARG = cnid, FUNCTION = cnid_ne, COMMUTATOR = <>,
  NEGATOR = =, RESTRICT = neqsel, JOIN = neqjoinsel);
CREATE OPERATOR < (LEFTARG = cnid, RIGHTARG = cnid, FUNCTION = cnid_lt, COMMUTATOR = >,
  NEGATOR = >=, RESTRICT = scalarltsel, JOIN = scalarltjoinsel);
CREATE OPERATOR <= (LEFTARG = cnid, RIGHTARG = cnid, FUNCTION = cnid_le, COMMUTATOR = >=,
  NEGATOR = >, RESTRICT = scalarlesel, JOIN = scalarlejoinsel);
CREATE OPERATOR > (LEFTARG = cnid, RIGHTARG = cnid, FUNCTION = cnid_gt, COMMUTATOR = <,
  NEGATOR = <=, RESTRICT = scalargtsel, JOIN = scalargtjoinsel);
CREATE OPERATOR >= (LEFTARG = cnid, RIGHTARG = cnid, FUNCTION = cnid_ge, COMMUTATOR = <=,
  NEGATOR = <, RESTRICT = scalargesel, JOIN = scalargejoinsel);

CREATE OPERATOR CLASS cnid_ops DEFAULT FOR TYPE cnid USING btree AS
  OPERATOR 1 <, OPERATOR 2 <=, OPERATOR 3 =, OPERATOR 4 >=, OPERATOR 5 >,
  FUNCTION 1 cnid_cmp(cnid, cnid), FUNCTION 2 cnid_sortsupport(internal);
CREATE OPERATOR CLASS cnid_ops DEFAULT FOR TYPE cnid USING hash AS
  OPERATOR 1 =,
  FUNCTION 1 cnid_hash(cnid), FUNCTION 2 cnid_hash_extended(cnid, bigint);

-- The functions of one number, each in three forms: on current_date (STABLE:
-- the strict rules' finding 16 and the age depend on the day, so an index or a
-- generated column refuses it), and with the day of judging `on` as the last
-- argument (IMMUTABLE: fit for an index, a generated column or a CHECK).
CREATE FUNCTION cnid_valid(id text, rules text DEFAULT 'strict', editions text DEFAULT 'all')
  RETURNS boolean AS 'MODULE_PATHNAME', 'cnid_valid_text' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_valid(id text, "on" date)
  RETURNS boolean AS 'MODULE_PATHNAME', 'cnid_valid_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_valid(id text, rules text, editions text, "on" date)
  RETURNS boolean AS 'MODULE_PATHNAME', 'cnid_valid_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_errors(id text, rules text DEFAULT 'strict', editions text DEFAULT 'all')
  RETURNS integer[] AS 'MODULE_PATHNAME', 'cnid_errors_text' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_errors(id text, "on" date)
  RETURNS integer[] AS 'MODULE_PATHNAME', 'cnid_errors_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_errors(id text, rules text, editions text, "on" date)
  RETURNS integer[] AS 'MODULE_PATHNAME', 'cnid_errors_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_region_code(id text, rules text DEFAULT 'strict', editions text DEFAULT 'all')
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_region_code_text' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_region_code(id text, "on" date)
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_region_code_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_region_code(id text, rules text, editions text, "on" date)
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_region_code_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_region(id text, rules text DEFAULT 'strict', editions text DEFAULT 'all')
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_region_text' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_region(id text, "on" date)
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_region_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_region(id text, rules text, editions text, "on" date)
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_region_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_birth_date(id text, rules text DEFAULT 'strict', editions text DEFAULT 'all')
  RETURNS date AS 'MODULE_PATHNAME', 'cnid_birth_date_text' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_birth_date(id text, "on" date)
  RETURNS date AS 'MODULE_PATHNAME', 'cnid_birth_date_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_birth_date(id text, rules text, editions text, "on" date)
  RETURNS date AS 'MODULE_PATHNAME', 'cnid_birth_date_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_sex(id text, rules text DEFAULT 'strict', editions text DEFAULT 'all')
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_sex_text' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_sex(id text, "on" date)
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_sex_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_sex(id text, rules text, editions text, "on" date)
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_sex_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_age(id text, rules text DEFAULT 'strict', editions text DEFAULT 'all')
  RETURNS integer AS 'MODULE_PATHNAME', 'cnid_age_text' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_age(id text, "on" date)
  RETURNS integer AS 'MODULE_PATHNAME', 'cnid_age_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_age(id text, rules text, editions text, "on" date)
  RETURNS integer AS 'MODULE_PATHNAME', 'cnid_age_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_valid(id cnid, rules text DEFAULT 'strict', editions text DEFAULT 'all')
  RETURNS boolean AS 'MODULE_PATHNAME', 'cnid_valid_cnid' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_valid(id cnid, "on" date)
  RETURNS boolean AS 'MODULE_PATHNAME', 'cnid_valid_cnid' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_valid(id cnid, rules text, editions text, "on" date)
  RETURNS boolean AS 'MODULE_PATHNAME', 'cnid_valid_cnid' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_errors(id cnid, rules text DEFAULT 'strict', editions text DEFAULT 'all')
  RETURNS integer[] AS 'MODULE_PATHNAME', 'cnid_errors_cnid' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_errors(id cnid, "on" date)
  RETURNS integer[] AS 'MODULE_PATHNAME', 'cnid_errors_cnid' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_errors(id cnid, rules text, editions text, "on" date)
  RETURNS integer[] AS 'MODULE_PATHNAME', 'cnid_errors_cnid' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_region_code(id cnid, rules text DEFAULT 'strict', editions text DEFAULT 'all')
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_region_code_cnid' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_region_code(id cnid, "on" date)
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_region_code_cnid' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_region_code(id cnid, rules text, editions text, "on" date)
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_region_code_cnid' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_region(id cnid, rules text DEFAULT 'strict', editions text DEFAULT 'all')
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_region_cnid' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_region(id cnid, "on" date)
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_region_cnid' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_region(id cnid, rules text, editions text, "on" date)
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_region_cnid' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_birth_date(id cnid, rules text DEFAULT 'strict', editions text DEFAULT 'all')
  RETURNS date AS 'MODULE_PATHNAME', 'cnid_birth_date_cnid' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_birth_date(id cnid, "on" date)
  RETURNS date AS 'MODULE_PATHNAME', 'cnid_birth_date_cnid' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_birth_date(id cnid, rules text, editions text, "on" date)
  RETURNS date AS 'MODULE_PATHNAME', 'cnid_birth_date_cnid' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_sex(id cnid, rules text DEFAULT 'strict', editions text DEFAULT 'all')
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_sex_cnid' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_sex(id cnid, "on" date)
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_sex_cnid' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_sex(id cnid, rules text, editions text, "on" date)
  RETURNS text AS 'MODULE_PATHNAME', 'cnid_sex_cnid' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_age(id cnid, rules text DEFAULT 'strict', editions text DEFAULT 'all')
  RETURNS integer AS 'MODULE_PATHNAME', 'cnid_age_cnid' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_age(id cnid, "on" date)
  RETURNS integer AS 'MODULE_PATHNAME', 'cnid_age_cnid' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_age(id cnid, rules text, editions text, "on" date)
  RETURNS integer AS 'MODULE_PATHNAME', 'cnid_age_cnid' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- The conversions judge on the library's local date (finding 16 of the strict
-- rules), so they read the clock; cnid_to15 also takes the day of judging.
-- (cnid_to18 has no such form: the library's conversion reads the clock itself.)
CREATE FUNCTION cnid_to18(id text, century integer DEFAULT 19) RETURNS text
  AS 'MODULE_PATHNAME', 'cnid_to18_text' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_to15(id text, rules text DEFAULT 'strict') RETURNS text
  AS 'MODULE_PATHNAME', 'cnid_to15_text' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_to15(id cnid, rules text DEFAULT 'strict') RETURNS text
  AS 'MODULE_PATHNAME', 'cnid_to15_cnid' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_to15(id text, "on" date) RETURNS text
  AS 'MODULE_PATHNAME', 'cnid_to15_on_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_to15(id text, rules text, "on" date) RETURNS text
  AS 'MODULE_PATHNAME', 'cnid_to15_on_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_to15(id cnid, "on" date) RETURNS text
  AS 'MODULE_PATHNAME', 'cnid_to15_on_cnid' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnid_to15(id cnid, rules text, "on" date) RETURNS text
  AS 'MODULE_PATHNAME', 'cnid_to15_on_cnid' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- The region codes of a choice of editions, with the columns of `cnid regions`.
CREATE FUNCTION cnid_regions(editions text DEFAULT 'all',
  OUT region_code text, OUT region text, OUT level text, OUT first_year integer,
  OUT last_year integer, OUT status text) RETURNS SETOF record
  AS 'MODULE_PATHNAME', 'cnid_regions' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE ROWS 7000;
