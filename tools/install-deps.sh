#!/usr/bin/env bash
# Installs the Debian packages that a job of this project needs and that the machine
# lacks, so that a fresh machine with only make and git gets there with one command.
#
#   tools/install-deps.sh build      make, make run, make install: CMake, a compiler,
#                                    the terminfo headers, CLI11, gettext
#   tools/install-deps.sh package    make package: the above, what computes the
#                                    packages' Depends, the headers of the Python
#                                    module, the SQLite and the PostgreSQL
#                                    extensions, and emscripten, Node and npm for
#                                    the JavaScript package
#   tools/install-deps.sh test       make test, make bench, .ci/run: all of the above,
#                                    the test and benchmark libraries, Clang with its
#                                    sanitizer runtime, and every tool the tests call
#   tools/install-deps.sh --list MODE   prints the packages of MODE, one a line
#
# As root it installs what is missing (without recommended extras) and nothing else.
# Otherwise it prints the apt-get line that would do it and stops, before a build
# fails half-way for want of a header.
set -euo pipefail

build_packages=(
  cmake
  g++
  make
  libncurses-dev # terminfo: the key sequences of the terminal
  libcli11-dev   # the command line's parser
  gettext        # msgfmt compiles the command line's translations (po/)
)
package_packages=(
  dpkg-dev         # dpkg-shlibdeps names the packages of the libraries the program links
  file             # CPack finds the ELF files to hand to dpkg-shlibdeps with it
  python3-dev      # the Python module's headers
  pybind11-dev     # the Python module's binding layer
  python3-pybind11
  libsqlite3-dev   # the SQLite extension's headers (sqlite3ext.h)
  postgresql-server-dev-15 # the PostgreSQL extension's headers and pg_config
  emscripten       # libcnid compiled to WebAssembly for the npm package and the page
  nodejs           # runs emscripten and composes the page
  npm              # npm pack makes the npm package's tarball
)
test_packages=(
  libgtest-dev
  libbenchmark-dev
  clang
  libclang-rt-dev # AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer runtimes
  llvm            # llvm-symbolizer: the sanitizers' and fuzzers' reports name functions and lines
  clang-format
  clang-tidy
  git             # the lint checks take the list of sources from it
  python3         # the end-to-end tests
  python3-pytest  # the Python module's tests
  python3-numpy   # check_many over arrays, and its result
  python3-pandas  # check_many over a Series, check_frame's DataFrame
  python3-dask    # examples/dask_check.py on a cluster of worker processes
  python3-distributed
  python3-fake-factory # Faker, for the provider cnid.faker
  python3-stdnum  # python-stdnum, the yardstick bench/bindings_throughput.py times (only)
  sqlite3         # the shell that loads the extension in its tests
  faketime        # moves a test's clock: an SQLite index built on one day, read on a later one
  postgresql-15   # the server the PostgreSQL extension's tests run in
  postgresql-common # pg_virtualenv: a throw-away cluster for those tests
  pkgconf         # pkg-config: a C program is built against the installed libcnid
  tmux            # the real terminal the end-to-end tests drive
  util-linux      # setpriv, prlimit, unshare
  mount
  groff-base      # the manual pages are rendered and checked
  man-db
  bsdextrautils   # col
  time            # bench/check_speed.sh measures peak memory with /usr/bin/time
  lintian         # the package is checked as Debian checks it
  devscripts      # hardening-check
  strace          # bench/whole_process.sh times the close of SIDS.Txt with it
  locales         # the Chinese locales the translated help is tested in
  chromium        # the offline page is tested in headless Chromium
  fonts-wqy-microhei # the page's screenshot shows its Chinese texts (a small CJK font)
)

usage() {
  echo "usage: $0 [--list] build|package|test" >&2
  exit 2
}

list=false
if [ "${1:-}" = --list ]; then
  list=true
  shift
fi
[ $# -eq 1 ] || usage
case "$1" in
  build) wanted=("${build_packages[@]}") ;;
  package) wanted=("${build_packages[@]}" "${package_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *) usage ;;
esac
mode="$1"

if $list; then
  printf '%s\n' "${wanted[@]}"
  exit 0
fi

if ! command -v dpkg-query >/dev/null; then
  echo "install-deps: not a Debian system; make sure these (or your system's" \
    "equivalents) are installed: ${wanted[*]}" >&2
  exit 0
fi

# One query for all: a package dpkg has never heard of is simply not listed.
installed=" $(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${wanted[@]}" 2>/dev/null |
  awk '$1 == "ii" { printf "%s ", $2 }' || true)"
# And the names that installed packages provide: NodeSource's nodejs brings npm,
# and conflicts with Debian's.
provided=" $(dpkg-query -W -f='${db:Status-Abbrev}\t${Provides}\n' 2>/dev/null |
  awk -F '\t' '$1 ~ /^ii/ { n = split($2, names, /, */)
    for (i = 1; i <= n; i++) { sub(/ .*/, "", names[i]); if (names[i] != "") printf "%s ", names[i] } }' ||
  true)"
missing=()
for package in "${wanted[@]}"; do
  [[ "$installed" == *" $package "* || "$provided" == *" $package "* ]] || missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0

line="apt-get install --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  {
    echo "install-deps: '$mode' needs Debian packages that are not installed: ${missing[*]}"
    echo "Install them as root, then run the same make command again:"
    echo
    echo "    $line"
    echo
  } >&2
  exit 1
fi

# A fresh machine may have no package lists yet, or lists that no longer name a
# package; update them once, only then.
candidates_known() {
  local package
  for package in "${missing[@]}"; do
    apt-cache policy "$package" 2>/dev/null | grep -q 'Candidate: [^(]' || return 1
  done
}
export DEBIAN_FRONTEND=noninteractive
echo "install-deps: installing ${missing[*]}"
updated=false
if ! candidates_known; then
  apt-get update -qq
  updated=true
fi
if ! apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  # Lists older than the mirror name files that are gone: refresh them and try again.
  $updated && exit 1
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
