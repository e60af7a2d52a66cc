#!/usr/bin/env bash
# make install puts the stripped program into bin/, its manual pages into
# share/man/man1/ and share/man/zh_CN/man1/, the command line's completions where
# bash, zsh and fish look for them (zsh: share/zsh/site-functions, which Debian's
# zsh reads under /usr/local) and its Chinese message catalogue into
# share/locale/, libcnid into include/cnid/, lib/ and share/man/man3/ (what it is
# made of, tests/package/lib_test.sh), and nothing else; make
# uninstall leaves the prefix exactly as it was: what was there before stays (empty
# folders included), what the install made goes, after one install or two.
#   install_test.sh SOURCE_DIR BUILD_DIR SCRATCH_DIR LIBDIR
# (LIBDIR: libcnid's folder under the prefix, lib or lib/<multiarch>)
set -uo pipefail
. "$(dirname "$0")/lib.sh"
tool="$1/tools/install-prefix.sh"
build="$2"
scratch="$3"
libdir="$4"
fresh_dir "$scratch"

# Every path under DIR with its type and mode, or "absent".
snapshot() {
  if [ -e "$1" ]; then (cd "$1" && find . -printf '%y %m %p\n' | sort); else echo absent; fi
}
installed() { (cd "$1" && find . -type f | sort | tr '\n' ' '); }
quietly() { "$@" >>"$scratch/log" 2>&1; }

# A prefix that has the usual folders already, one of them empty, and a page of
# another program beside ours.
prefix="$scratch/lived-in"
mkdir -p "$prefix/bin" "$prefix/share/man/man1"
echo '.TH OTHER 1' >"$prefix/share/man/man1/other.1"
before="$(snapshot "$prefix")"

check "install succeeds" quietly "$tool" install "$build" "$prefix"
check "bin/cnid is executable" [ -x "$prefix/bin/cnid" ]
check "bin/cnid is stripped" bash -c '! readelf -S "$1" | grep -q "\.symtab"' _ "$prefix/bin/cnid"
# libcnid's CMake package names its build type in one file's name.
library="./$libdir/cmake/cnid/$(cmake_targets_file "$build")"
expected="./bin/cnid ./include/cnid/cnid.h ./include/cnid/cnid.hpp"
expected+=" ./$libdir/cmake/cnid/cnid-config-version.cmake ./$libdir/cmake/cnid/cnid-config.cmake"
expected+=" $library ./$libdir/cmake/cnid/cnid-targets.cmake"
expected+=" ./$libdir/libcnid.a ./$libdir/libcnid.so.1.0.0 ./$libdir/pkgconfig/cnid.pc"
# The Python module (its file's name carries its Python's ABI) and the SQLite and
# PostgreSQL extensions, which the test build always makes.
module="$(cd "$build/lib/python/cnid" 2>/dev/null && ls _cnid*.so)"
python="./lib/python3/dist-packages/cnid"
expected+=" $python/__init__.py $python/$module $python/_cnid.pyi $python/faker.py $python/py.typed"
expected+=" ./lib/sqlite3/cnid.so"
# The PostgreSQL extension, where the server's pg_config says, under the prefix.
pg_libdir="$(pg_config --pkglibdir)"
pg_extdir="$(pg_config --sharedir)/extension"
expected+=" .${pg_libdir#/usr}/cnid.so .${pg_extdir#/usr}/cnid.control .${pg_extdir#/usr}/cnid--1.0.sql"
expected+=" ./share/bash-completion/completions/cnid"
expected+=" ./share/fish/vendor_completions.d/cnid.fish ./share/locale/zh/LC_MESSAGES/cnid.mo"
expected+=" ./share/man/man1/cnid.1"
expected+=" ./share/man/man1/other.1 ./share/man/man3/cnid.3 ./share/man/zh_CN/man1/cnid.1"
expected+=" ./share/zsh/site-functions/_cnid"
# In the order of installed(), wherever LIBDIR falls among the other folders.
expected="$(tr ' ' '\n' <<<"$expected" | sort | tr '\n' ' ')"
check "exactly the program, its manual pages, completions, catalogue, libcnid and its bindings are added (found: $(installed "$prefix"))" \
  [ "$(installed "$prefix")" = "$expected" ]
# Stripped as they are, the bindings still load and judge. The import writes its
# bytecode into the prefix, as a user's would, which uninstall must take out too.
check "the installed Python module judges" env -u PYTHONDONTWRITEBYTECODE PYTHONPATH="$prefix/lib/python3/dist-packages" \
  /usr/bin/python3 -c 'import cnid, sys; sys.exit(not cnid.is_valid("11010519491231002X"))'
check "the installed SQLite extension judges" [ "$(sqlite3 :memory: ".load $prefix/lib/sqlite3/cnid" \
  "SELECT cnid_valid('11010519491231002X');")" = 1 ]
check "a second install succeeds" quietly "$tool" install "$build" "$prefix"
check "uninstall succeeds" quietly "$tool" uninstall "$build" "$prefix"
after="$(snapshot "$prefix")"
check "the prefix is as it was, empty bin/ and the other page included" [ "$after" = "$before" ]
[ "$after" = "$before" ] || diff <(echo "$before") <(echo "$after") >&2

# A prefix that does not exist yet, under a folder that does not either: both go.
prefix="$scratch/new/prefix"
check "install into a new prefix succeeds" quietly "$tool" install "$build" "$prefix"
check "uninstall from it succeeds" quietly "$tool" uninstall "$build" "$prefix"
check "the folders the install made are gone" [ "$(snapshot "$scratch/new")" = absent ]

# Two prefixes: each uninstall takes out its own install, whichever came last.
first="$scratch/first"
second="$scratch/second"
mkdir -p "$first" "$second"
quietly "$tool" install "$build" "$first"
quietly "$tool" install "$build" "$second"
check "uninstall from the first of two prefixes succeeds" quietly "$tool" uninstall "$build" "$first"
check "the first prefix is empty again" [ -z "$(ls -A "$first")" ]
check "the second still holds its install" [ -x "$second/bin/cnid" ]
quietly "$tool" uninstall "$build" "$second"

# Nothing installed there: a clear refusal, nothing touched.
prefix="$scratch/untouched"
mkdir -p "$prefix/bin"
touch "$prefix/bin/cnid"
out="$("$tool" uninstall "$build" "$prefix" 2>&1)"
status=$?
check "uninstall where nothing was installed fails (status $status)" [ "$status" -ne 0 ]
check "and says so" grep -q "nothing was installed into $prefix" <<<"$out"
check "and leaves the file of that name alone" [ -f "$prefix/bin/cnid" ]

finish
