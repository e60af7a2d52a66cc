#!/usr/bin/env bash
# Checks the project's own C++ sources with clang-format (layout, .clang-format) and
# clang-tidy (.clang-tidy), and exits non-zero on any finding.
#
#   tools/check_format.sh [BUILD_DIR]      both checks (BUILD_DIR defaults to build-test)
#   CHECK=format tools/check_format.sh     clang-format only
#   CHECK=tidy tools/check_format.sh       clang-tidy only
#   JOBS=N                                 clang-tidy processes at once (default 2)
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
  'app/*.cc' 'app/*.h' 'bench/*.cc' 'bench/*.h' 'cli/*.cc' 'cli/*.h' 'console/*.cc' 'console/*.h' \
  'core/*.cc' 'core/*.h' 'generator/*.cc' 'generator/*.h' 'text/*.cc' 'text/*.h' 'base/*.cc' 'base/*.h' 'fuzz/*.cc' 'fuzz/*.h' 'services/*.cc' 'services/*.h' \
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

  units=()
  inferred=()
  for f in "${sources[@]}"; do
    case "$f" in
      *.cc)
        units+=("$f")
        grep -qF "\"file\": \"$root/$f\"" "$db/compile_commands.json" || inferred+=("$f") ;;
    esac
  done
  echo "== clang-tidy ($(clang-tidy --version | grep -o 'version [0-9.]*')): ${#units[@]} files"
  if [ ${#inferred[@]} -gt 0 ]; then
    # Targets this build leaves out (benchmarks, fuzzers): clang-tidy takes the
    # flags of their nearest neighbour in the compile commands.
    echo "   not built in $build, flags inferred: ${inferred[*]}"
  fi
  # Headers are checked through the files that include them (HeaderFilterRegex).
  if ! printf '%s\0' "${units[@]}" |
      xargs -0 -n 1 -P "$jobs" clang-tidy -p "$db" --quiet --warnings-as-errors='*' \
        2> >(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Error while processing' >&2); then
    status=1
  fi
fi

if [ "$status" -ne 0 ]; then
  echo "check_format: findings above" >&2
fi
exit "$status"
