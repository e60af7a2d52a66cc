#!/usr/bin/env bash
# The PostgreSQL extension's speed in a throw-away cluster, each job beside its
# yardstick on the same rows, ROUNDS times alternating, medians of the server's
# own timing (psql's \timing):
#   - SELECT count(*) FROM t WHERE cnid_valid(id) over ROWS text rows, against
#     WHERE length(id) = 18 (the aim: within 2x);
#   - COPY of ROWS numbers into a cnid column, against COPY into a text column
#     (the aim: within 1.5x).
# The numbers are `cnid generate`'s (valid); the text rows have every fourth made
# invalid by its check character, as a clerk's column holds them.
#
#   usage: bench/postgres_speed.sh [BUILD_DIR] [ROWS] [ROUNDS]
#          (defaults: build-test 1000000 5; as root: the extension is installed
#          into the server's folders for the run, as its test does)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build-test}" && pwd)
rows=${2:-1000000}
rounds=${3:-5}
for file in cnid lib/postgres/cnid.so; do
  [[ -f $build/$file ]] || { echo "missing $build/$file: build it first" >&2; exit 1; }
done
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
"$build/cnid" generate -n "$rows" --seed 7 >"$work/valid.txt"
awk 'NR % 4 == 0 { $0 = substr($0, 1, 17) (substr($0, 18, 1) == "0" ? "1" : "0") } 1' \
  "$work/valid.txt" >"$work/numbers.txt"

cat >"$work/run.sh" <<'INNER'
set -euo pipefail
work="$1"
rounds="$2"
psql -X -q -v ON_ERROR_STOP=1 -c "CREATE EXTENSION cnid" \
  -c "CREATE TABLE t (id text)" -c "\\copy t FROM '$work/numbers.txt'" -c "VACUUM ANALYZE t"
# timed SQL: the milliseconds psql's \timing reports for SQL.
timed() {
  psql -X -q -v ON_ERROR_STOP=1 -c '\timing on' -c "$1" | sed -n 's/^Time: \([0-9.]*\) ms.*/\1/p' | tail -1
}
for round in $(seq "$rounds"); do
  psql -X -q -c "DROP TABLE IF EXISTS c, x" -c "CREATE TABLE c (id cnid)" -c "CREATE TABLE x (id text)"
  {
    echo "valid $(timed 'SELECT count(*) FROM t WHERE cnid_valid(id)')"
    echo "length $(timed 'SELECT count(*) FROM t WHERE length(id) = 18')"
    # The type refuses an invalid row and stops the COPY: the valid numbers are copied.
    echo "copy_text $(timed "\\copy x FROM '$work/valid.txt'")"
    echo "copy_cnid $(timed "\\copy c FROM '$work/valid.txt'")"
  } >>"$work/times.txt"
done
INNER
bash "$root/tests/lib/postgres/with_extension.sh" "$build/lib/postgres/cnid.so" \
  bash "$work/run.sh" "$work" "$rounds" >"$work/cluster.log" 2>&1 || {
  cat "$work/cluster.log" >&2
  exit 1
}
python3 - "$work/times.txt" "$rows" "$(wc -l <"$work/valid.txt")" <<'PYTHON'
import collections, statistics, sys
times = collections.defaultdict(list)
for line in open(sys.argv[1]):
    job, ms = line.split()
    times[job].append(float(ms))
m = {job: statistics.median(values) for job, values in times.items()}
print("%s text rows, %s copied; medians of %d rounds (ms)" % (sys.argv[2], sys.argv[3],
      len(times["valid"])))
print("WHERE cnid_valid(id)   %8.1f   WHERE length(id) = 18  %8.1f   ratio %.2f (aim <= 2)"
      % (m["valid"], m["length"], m["valid"] / m["length"]))
print("COPY into cnid         %8.1f   COPY into text         %8.1f   ratio %.2f (aim <= 1.5)"
      % (m["copy_cnid"], m["copy_text"], m["copy_cnid"] / m["copy_text"]))
PYTHON
