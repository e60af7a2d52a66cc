#!/usr/bin/env bash
# The checks of regress_test.sh inside pg_virtualenv's cluster: the regression
# suite, then 100,000 generated numbers against the command line's verdicts,
# four sessions inserting at once, and random bytes fed to the type's input.
#   with_extension.sh MODULE bash in_cluster.sh CNID   (CNID: the cnid program)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export CNID_TEST_DATA="$here/../../data"
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

if ! "$(pg_config --pkglibdir)/pgxs/src/test/regress/pg_regress" --bindir="$(pg_config --bindir)" \
  --inputdir="$here" --outputdir="$scratch" --encoding=UTF8 --no-locale cnid; then
  cat "$scratch/regression.diffs" >&2 || true
  fail "the regression suite"
fi

sql() { psql -X -q -v ON_ERROR_STOP=1 -At "$@"; }
# A function that answers NULL where the type's input refuses a text.
try_cnid="CREATE FUNCTION try_cnid(t text) RETURNS text LANGUAGE plpgsql AS \$\$
  BEGIN RETURN t::cnid::text; EXCEPTION WHEN invalid_text_representation THEN RETURN NULL; END \$\$"

# 100,000 generated numbers, valid and invalid, judged by the server and by
# `cnid check`: the same verdicts, and the type takes what the strict rules
# pass but for a birth after today.
createdb -T template0 -E UTF8 cnid_bulk
sql -d cnid_bulk -c "CREATE EXTENSION cnid" -c "$try_cnid" \
  -c "CREATE TABLE numbers (line serial, id text)"
{
  "$program" generate -n 60000 --seed 1
  "$program" generate -n 40000 --seed 2 --invalid check,date,region,sequence,length,chars
} >"$scratch/numbers.txt"
sql -d cnid_bulk -c "\\copy numbers (id) FROM '$scratch/numbers.txt' WITH (FORMAT csv, QUOTE E'\\x01', DELIMITER E'\\x02')"
"$program" check --format jsonl <"$scratch/numbers.txt" >"$scratch/verdicts.jsonl" || true
sql -d cnid_bulk -F $'\t' -c "SELECT line, id, cnid_valid(id), cnid_errors(id), try_cnid(id) IS NOT NULL,
  concat_ws(' ', cnid_region_code(id), cnid_region(id), cnid_birth_date(id), cnid_sex(id), cnid_age(id))
  FROM numbers ORDER BY line" >"$scratch/server.tsv"
python3 - "$scratch/verdicts.jsonl" "$scratch/server.tsv" <<'PY' || fail "the generated numbers' verdicts"
import json, sys
verdicts = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[2], encoding="utf-8")]
assert len(rows) == len(verdicts) == 100000, (len(rows), len(verdicts))
kinds = {True: 0, False: 0}
for verdict, (line, number, valid, errors, taken, facts) in zip(verdicts, rows):
    findings = [int(e) for e in errors.strip("{}").split(",") if e]
    expected = [e["code"] for e in verdict["errors"]]
    assert (valid == "t") == verdict["valid"], (line, number, valid, verdict)
    assert facts == " ".join(str(verdict[key]) for key in
                             ("region_code", "region", "birth_date", "sex", "age")
                             if verdict[key] is not None), (line, number, facts, verdict)
    assert findings == expected, (line, number, findings, verdict)
    assert (taken == "t") == (set(findings) <= {16}), (line, number, taken, findings)
    kinds[verdict["valid"]] += 1
assert kinds[True] >= 50000 and kinds[False] >= 20000, kinds
print("generated numbers: %d valid, %d invalid, the same verdicts" % (kinds[True], kinds[False]))
PY

# cnid_regions gives the rows of `cnid regions`.
for editions in all all-history 2011 1999; do
  "$program" regions --regions "$editions" >"$scratch/regions.cli"
  sql -d cnid_bulk -F $'\t' -c "SELECT * FROM cnid_regions('$editions')" >"$scratch/regions.sql"
  cmp -s "$scratch/regions.cli" "$scratch/regions.sql" ||
    fail "cnid_regions('$editions') differs from cnid regions --regions $editions"
  [ -s "$scratch/regions.sql" ] || fail "cnid_regions('$editions') is empty"
done

# Four sessions insert at once into one primary key: each its own quarter of the
# valid numbers, and all four the same 1,000 (ON CONFLICT: one of each lands).
# Every row lands once, and each session's quarter is its own.
sql -d cnid_bulk -c "CREATE TABLE people (id cnid PRIMARY KEY, session int)"
# (sed reads the whole file: no early close that pipefail would take for a failure.)
sed -n '1,60000p' "$scratch/numbers.txt" | sort -u >"$scratch/valid.txt"
split -n l/4 -d "$scratch/valid.txt" "$scratch/quarter."
head -n 1000 "$scratch/valid.txt" >"$scratch/shared.txt"
pids=()
for session in 0 1 2 3; do
  # Their own rows first, side by side; then the shared ones, which wait for the
  # session that holds them (the first quarter has them) to commit.
  sql -d cnid_bulk -c "CREATE TEMP TABLE shared (id text)" \
    -c "\\copy shared FROM '$scratch/shared.txt'" \
    -c "CREATE TEMP TABLE own (id text)" \
    -c "\\copy own FROM '$scratch/quarter.0$session'" \
    -c "BEGIN" \
    -c "INSERT INTO people SELECT id::cnid, $session FROM own ON CONFLICT (id) DO NOTHING" \
    -c "INSERT INTO people SELECT id::cnid, $session FROM shared ON CONFLICT (id) DO NOTHING" \
    -c "COMMIT" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a concurrent session"; done
expected="$(wc -l <"$scratch/valid.txt")"
found="$(sql -d cnid_bulk -c "SELECT count(*) FROM people")"
[ "$found" = "$expected" ] || fail "4 sessions: $found rows, expected $expected"
found="$(sql -d cnid_bulk -c "SELECT count(DISTINCT session) FROM people")"
[ "$found" = 4 ] || fail "4 sessions: rows of $found sessions"
for session in 1 2 3; do
  found="$(sql -d cnid_bulk -c "SELECT count(*) FROM people WHERE session = $session")"
  [ "$found" = "$(wc -l <"$scratch/quarter.0$session")" ] ||
    fail "4 sessions: session $session landed $found rows of its quarter"
done

# Random bytes into the type's input, in a SQL_ASCII database, which passes
# every byte but NUL: the server survives, and every text it takes is a
# number the command line passes, given back with its blanks removed and X.
createdb -T template0 -E SQL_ASCII --locale=C cnid_fuzz
sql -d cnid_fuzz -c "CREATE EXTENSION cnid" -c "$try_cnid" -c "CREATE TABLE fuzz (line int, s text)"
python3 - "$scratch/valid.txt" "$scratch/fuzz.copy" <<'PY'
import random, sys
rng = random.Random(20261214)
valid = [line.strip().encode() for line in open(sys.argv[1])][:2000]
def mutate(number):
    data = bytearray(number)
    for _ in range(rng.randint(0, 3)):
        choice = rng.random()
        position = rng.randint(0, len(data))
        byte = rng.choice([rng.randint(1, 255), rng.choice(b" \t0123456789Xx")])
        if choice < 0.4 and position < len(data):
            data[position] = byte
        elif choice < 0.7:
            data.insert(position, byte)
        elif position < len(data):
            del data[position]
    return bytes(data)
cases = [mutate(rng.choice(valid)) for _ in range(30000)]
cases += [bytes(rng.randint(1, 255) for _ in range(rng.randint(0, 40))) for _ in range(10000)]
def escape(data):
    return (data.replace(b"\\", b"\\\\").replace(b"\t", b"\\t").replace(b"\n", b"\\n")
            .replace(b"\r", b"\\r"))
with open(sys.argv[2], "wb") as out:
    for line, case in enumerate(cases):
        out.write(b"%d\t%s\n" % (line, escape(case)))
PY
sql -d cnid_fuzz -c "\\copy fuzz FROM '$scratch/fuzz.copy'"
sql -d cnid_fuzz -F $'\t' -c "SELECT line, translate(s, E' \\t', ''), try_cnid(s) FROM fuzz
  WHERE try_cnid(s) IS NOT NULL ORDER BY line" >"$scratch/taken.tsv"
[ "$(sql -d cnid_fuzz -c "SELECT count(*) FROM fuzz")" = 40000 ] || fail "fuzz: the cases did not all load"
cut -f3 "$scratch/taken.tsv" >"$scratch/taken.txt"
"$program" check --format jsonl <"$scratch/taken.txt" >"$scratch/taken.jsonl" || true
python3 - "$scratch/taken.tsv" "$scratch/taken.jsonl" <<'PY' || fail "random bytes into the type"
import json, re, sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1], encoding="latin-1")]
verdicts = [json.loads(line) for line in open(sys.argv[2], encoding="utf-8")]
assert len(rows) == len(verdicts) and len(rows) >= 1000, (len(rows), len(verdicts))
for (line, cleaned, taken), verdict in zip(rows, verdicts):
    assert re.fullmatch(r"[0-9]{17}[0-9X]", taken), (line, taken)
    assert cleaned.upper() == taken, (line, cleaned, taken)
    errors = [e["code"] for e in verdict["errors"]]
    assert set(errors) <= {16}, (line, taken, verdict)
print("random bytes: %d of 40000 taken, each a number the rules pass" % len(rows))
PY
[ "$(sql -d cnid_fuzz -c "SELECT 1")" = 1 ] || fail "the server did not survive the random bytes"
exit "$status"
