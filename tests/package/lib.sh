# Helpers for the package tests: each check says what it found when it fails, and
# every failure is counted, so that one run reports them all.
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

pass() {
  echo "ok: $*"
}

# check DESCRIPTION COMMAND...: runs COMMAND, passes when it succeeds.
check() {
  local what="$1"
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# fresh_dir PATH: an empty directory at PATH.
fresh_dir() {
  rm -rf "$1"
  mkdir -p "$1"
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# cmake_targets_file BUILD_DIR: the name of the file of libcnid's CMake package that
# carries the build's type (cnid-targets-relwithdebinfo.cmake, say).
cmake_targets_file() {
  local type
  type="$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$1/CMakeCache.txt")"
  echo "cnid-targets-${type,,}.cmake"
}
