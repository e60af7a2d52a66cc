#!/usr/bin/env bash
# Checks the project's own C and C++ sources with clang-format (layout,
# .clang-format) and clang-tidy (.clang-tidy), and exits non-zero on any finding.
#
#   tools/check_format.sh [BUILD_DIR]      both checks (BUILD_DIR defaults to build-test)
#   CHECK=format tools/check_format.sh     clang-format only
#   CHECK=tidy tools/check_format.sh       clang-tidy only
#   JOBS=N                                 clang-tidy processes at once (default 2)
#
# Run by hand, clang-tidy checks only the files changed since its last clean run
# in BUILD_DIR (BUILD_DIR/clang-tidy.stamp; remove it to check everything); with
# CI set it checks everything.
#
# clang-tidy needs BUILD_DIR/compile_commands.json; the build is configured first
# when it is missing. The build compiles GBK copies of the sources (build/gbk/...,
# made by tools/gbk_literals), so the compile commands are mapped back to the
# UTF-8 sources in the work tree before clang-tidy reads them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="$(cd "$root" && realpath -m "${1:-build-test}")"
check="${CHECK:-all}"
jobs="${JOBS:-2}"

# The project's own sources: tracked files and new ones not yet committed.
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- \
  'main.cc' 'engine/*.cc' 'engine/*.h' 'menu/*.cc' 'menu/*.h' 'cli/*.cc' 'cli/*.h' \
  'lib/*.c' 'lib/*.cc' 'lib/*.h' 'lib/*.hpp' 'bench/*.cc' 'bench/*.h' 'fuzz/*.cc' 'fuzz/*.h' \
  'tests/*.cc' 'tests/*.h' 'tools/*.cc' 'tools/*.h' | sort -u)
[ ${#sources[@]} -gt 0 ] || { echo "check_format: no sources found" >&2; exit 2; }

status=0

if [ "$check" = all ] || [ "$check" = format ]; then
  echo "== clang-format ($(clang-format --version | grep -o 'version [0-9.]*')): ${#sources[@]} files"
  if ! clang-format --dry-run --Werror "${sources[@]}"; then
    status=1
  fi
fi

if [ "$check" = all ] || [ "$check" = tidy ]; then
  if [ ! -f "$build/compile_commands.json" ]; then
    cmake -S "$root" -B "$build" >/dev/null
  fi
  db="$(mktemp -d)"
  trap 'rm -rf "$db"' EXIT
  # build/gbk/<path>.cc is the GBK copy of <path>.cc: check the source itself.
  sed "s|$build/gbk/|$root/|g" "$build/compile_commands.json" >"$db/compile_commands.json"

  # Locally clang-tidy checks only what changed since its last clean run in this
  # build: the units whose text or compile command changed and those that include,
  # at any depth, a header that changed. The stamp holds a checksum of each source
  # and of each unit's compile command, and first one of clang-tidy's version and
  # settings, whose change checks everything again. CI (CI set) checks everything
  # each time.
  stamp="$build/clang-tidy.stamp"
  {
    printf '%s  (settings)\n' "$({ clang-tidy --version; cat .clang-tidy; } | sha1sum | cut -d' ' -f1)"
    sha1sum "${sources[@]}"
    python3 -c 'import hashlib, json, os, sys
for unit in json.load(open(sys.argv[1])):
    command = unit.get("command") or " ".join(unit["arguments"])
    path = os.path.relpath(os.path.join(unit["directory"], unit["file"]), sys.argv[2])
    print(hashlib.sha1(command.encode()).hexdigest() + "  " + path + " (command)")' \
      "$db/compile_commands.json" "$root"
  } >"$db/checksums"
  declare -A wanted=()
  if [ -z "${CI:-}" ] && [ -f "$stamp" ] && [ "$(head -n 1 "$stamp")" = "$(head -n 1 "$db/checksums")" ]; then
    mapfile -t changed < <(comm -13 <(sort "$stamp") <(sort "$db/checksums") |
      sed -e 's/^[0-9a-f]*  //' -e 's/ (command)$//')
    headers=()
    for f in "${changed[@]}"; do
      wanted["$f"]=1
      [[ "$f" == *.h ]] && headers+=("$f")
    done
    while [ ${#headers[@]} -gt 0 ]; do
      mapfile -t includers < <(printf '#include "%s"\n' "${headers[@]}" |
        grep -lF -f - -- "${sources[@]}" || true)
      headers=()
      for f in "${includers[@]}"; do
        [ -n "${wanted["$f"]:-}" ] && continue
        wanted["$f"]=1
        [[ "$f" == *.h ]] && headers+=("$f")
      done
    done
    since=" changed since the last clean run"
  else
    for f in "${sources[@]}"; do wanted["$f"]=1; done
    since=""
  fi

  units=()
  inferred=()
  for f in "${sources[@]}"; do
    case "$f" in
      *.cc)
        [ -n "${wanted["$f"]:-}" ] || continue
        units+=("$f")
        grep -qF "\"file\": \"$root/$f\"" "$db/compile_commands.json" || inferred+=("$f") ;;
    esac
  done
  echo "== clang-tidy ($(clang-tidy --version | grep -o 'version [0-9.]*')): ${#units[@]} files$since"
  if [ ${#inferred[@]} -gt 0 ]; then
    # Targets this build leaves out (benchmarks, fuzzers): clang-tidy takes the
    # flags of their nearest neighbour in the compile commands.
    echo "   not built in $build, flags inferred: ${inferred[*]}"
  fi
  # Headers are checked through the files that include them (HeaderFilterRegex).
  if [ ${#units[@]} -gt 0 ] && ! printf '%s\0' "${units[@]}" |
      xargs -0 -n 1 -P "$jobs" clang-tidy -p "$db" --quiet --warnings-as-errors='*' \
        2> >(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Error while processing' >&2); then
    status=1
  else
    cp "$db/checksums" "$stamp"
  fi
fi

if [ "$status" -ne 0 ]; then
  echo "check_format: findings above" >&2
fi
exit "$status"
