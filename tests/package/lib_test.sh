#!/usr/bin/env bash
# libcnid as its users meet it. Installed into a scratch prefix (the library's
# part of make install), it is found by pkg-config and by CMake's find_package:
# a C program built with `pkg-config --cflags --libs cnid` and a CMake project
# linking cnid::cnid, cnid::cnid_static and the C++ layer judge the crafted cases
# right. libcnid.so.1 carries its SONAME and exports the functions of cnid.h and
# nothing else.
#   lib_test.sh SOURCE_DIR BUILD_DIR SCRATCH_DIR LIBDIR
# (LIBDIR: the library's folder under the prefix, lib or lib/<multiarch>)
set -uo pipefail
. "$(dirname "$0")/lib.sh"
source="$1"
build="$2"
scratch="$3"
libdir="$4"
fresh_dir "$scratch"
prefix="$scratch/prefix"
consumer="$source/tests/package/lib_consumer"
cases="$source/tests/data/crafted_verdicts.tsv"
quietly() { "$@" >>"$scratch/log" 2>&1; }

# Its two components: the run-time library, and what building against it needs.
for component in libcnid libcnid_dev; do
  check "the library's component $component installs into a prefix" \
    quietly cmake --install "$build" --prefix "$prefix" --component "$component"
done
for file in include/cnid/cnid.h include/cnid/cnid.hpp $libdir/libcnid.so.1.0.0 $libdir/libcnid.a \
  $libdir/pkgconfig/cnid.pc $libdir/cmake/cnid/cnid-config.cmake $libdir/cmake/cnid/cnid-config-version.cmake \
  share/man/man3/cnid.3; do
  check "$file is installed" [ -f "$prefix/$file" ]
done
check "libcnid.so.1 leads to it" [ "$(readlink "$prefix/$libdir/libcnid.so.1")" = libcnid.so.1.0.0 ]
check "libcnid.so leads to libcnid.so.1" [ "$(readlink "$prefix/$libdir/libcnid.so")" = libcnid.so.1 ]
soname="$(readelf -d "$prefix/$libdir/libcnid.so.1.0.0" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
check "its SONAME is libcnid.so.1 (found: $soname)" [ "$soname" = libcnid.so.1 ]

# What the header declares, and what the library exports (the version script's
# node CNID_1 aside, which the linker lists as a symbol of its own).
declared="$(grep -o 'CNID_API [^(]*(' "$source/lib/include/cnid/cnid.h" | grep -o 'cnid_[a-z0-9_]*(' | tr -d '(' | sort)"
exported="$(nm -D --defined-only "$prefix/$libdir/libcnid.so.1" | awk '{print $3}' | sed 's/@.*//' |
  grep -vx CNID_1 | sort)"
check "libcnid.so.1 exports exactly the functions of cnid.h (extra or missing: $(
  comm -3 <(echo "$declared") <(echo "$exported") | tr -s ' \t\n' ' '))" \
  [ -n "$declared" -a "$declared" = "$exported" ]
page="$prefix/share/man/man3/cnid.3"
out="$(groff -ww -man -z -Tutf8 "$page" 2>&1)"
check "man 3 cnid renders without a warning${out:+: $out}" [ -z "$out" ]
width="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | LC_ALL=C.UTF-8 col -bx | wc -L)"
check "within 80 columns (widest: $width)" [ "$width" -le 80 ]

export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
flags="$(pkg-config --cflags --libs cnid)"
check "pkg-config knows cnid $(pkg-config --modversion cnid 2>&1)" pkg-config --exists cnid
# shellcheck disable=SC2086 # the flags are words
check "a C program builds with pkg-config --cflags --libs cnid ($flags)" \
  quietly cc -std=c99 -Wall -Wextra -pedantic -Werror -o "$scratch/consumer" \
  "$consumer/lib_consumer.c" $flags
check "it links libcnid.so.1" bash -c 'readelf -d "$1" | grep -q "NEEDED.*\[libcnid.so.1\]"' _ \
  "$scratch/consumer"
check "it judges the crafted cases right" \
  quietly env LD_LIBRARY_PATH="$prefix/$libdir" "$scratch/consumer" "$cases"

check "a CMake project finds the package" \
  quietly cmake -S "$consumer" -B "$scratch/cmake" -DCMAKE_PREFIX_PATH="$prefix"
check "and builds against cnid::cnid and cnid::cnid_static" quietly cmake --build "$scratch/cmake"
check "linked with the shared library, it judges the crafted cases right" \
  quietly "$scratch/cmake/consumer_shared" "$cases"
check "linked with the static library, too" quietly "$scratch/cmake/consumer_static" "$cases"
check "the static one needs no libcnid.so" \
  bash -c '! readelf -d "$1" | grep -q libcnid' _ "$scratch/cmake/consumer_static"
check "the C++ layer works against the installed header" quietly "$scratch/cmake/consumer_cpp"

[ "$failures" -eq 0 ] || cat "$scratch/log" >&2
finish
