#!/usr/bin/env bash
# CPack builds the six Debian packages: the program (cnid), the library (libcnid1),
# its development files (libcnid-dev), the Python module (python3-cnid), the
# SQLite extension (libsqlite3-mod-cnid) and the PostgreSQL extension
# (postgresql-15-cnid). lintian finds nothing wrong with them;
# each holds exactly its files, its copyright file and a changelog of its version,
# and names the packages of every library its ELF files need; the program carries
# the hardening of Debian packages. dpkg installs all six into a scratch root,
# where the installed program runs a scripted session and gives its help in Chinese
# in a Chinese locale, a C program builds against the installed library, Python
# imports the module and the sqlite3 shell loads the extension, and removes them
# without a trace. Without dpkg-shlibdeps no package is made at all.
#   deb_test.sh BUILD_DIR SCRATCH_DIR VERSION LIBDIR
# (LIBDIR: libcnid's folder under /usr, lib/<multiarch> on Debian)
set -uo pipefail
. "$(dirname "$0")/lib.sh"
build="$1"
scratch="$2"
version="$3"
libdir="$4"
fresh_dir "$scratch"

# The packages go to the scratch directory, so the test leaves the build as it was.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB"
  finish
fi
# CPack says nothing a packager must look into: no warning, for a developer or not
# (such as a shared object without a SONAME, which the two modules are by design).
check "cpack gives no warning (found: $(grep -m1 -i warning "$scratch/cpack.log"))" \
  bash -c '! grep -qi warning "$1"' _ "$scratch/cpack.log"

# What each package is: its section, its files and links (as find lists them in
# the unpacked package), and fragments of its Depends, one a line: a package name
# alone matches any version of it.
# The module is built for Debian's Python 3 and for no later one.
read -r python next_python < <(/usr/bin/python3 -c \
  'import sys; v = sys.version_info; print("%d.%d %d.%d" % (v[0], v[1], v[0], v[1] + 1))')
module="$(cd "$build/lib/python/cnid" 2>/dev/null && ls _cnid*.so)"
# libcnid's CMake package names its build type in one file's name.
targets="$(cmake_targets_file "$build")"
# The server's extension is named after its major version, and lies where its pg_config says.
pg_major="$(pg_config --version | sed 's/^PostgreSQL \([0-9]*\).*/\1/')"
postgres="postgresql-$pg_major-cnid"
pg_libdir="$(pg_config --pkglibdir)"
pg_extdir="$(pg_config --sharedir)/extension"
packages=(cnid libcnid1 libcnid-dev python3-cnid libsqlite3-mod-cnid "$postgres")
declare -A section=([cnid]=utils [libcnid1]=libs [libcnid-dev]=libdevel [python3-cnid]=python
  [libsqlite3-mod-cnid]=libs [$postgres]=database)
docs() { echo "./usr/share/doc/$1/changelog.gz ./usr/share/doc/$1/copyright"; }
declare -A files=(
  [cnid]="./usr/bin/cnid ./usr/share/bash-completion/completions/cnid $(docs cnid)
    ./usr/share/fish/vendor_completions.d/cnid.fish ./usr/share/locale/zh/LC_MESSAGES/cnid.mo
    ./usr/share/man/man1/cnid.1.gz ./usr/share/man/zh_CN/man1/cnid.1.gz
    ./usr/share/zsh/vendor-completions/_cnid"
  [libcnid1]="./usr/$libdir/libcnid.so.1 ./usr/$libdir/libcnid.so.1.0.0 $(docs libcnid1)"
  [libcnid-dev]="./usr/include/cnid/cnid.h ./usr/include/cnid/cnid.hpp
    ./usr/$libdir/cmake/cnid/cnid-config-version.cmake ./usr/$libdir/cmake/cnid/cnid-config.cmake
    ./usr/$libdir/cmake/cnid/$targets ./usr/$libdir/cmake/cnid/cnid-targets.cmake
    ./usr/$libdir/libcnid.a ./usr/$libdir/libcnid.so ./usr/$libdir/pkgconfig/cnid.pc
    $(docs libcnid-dev)
    ./usr/share/man/man3/cnid.3.gz"
  [python3-cnid]="./usr/lib/python3/dist-packages/cnid/__init__.py
    ./usr/lib/python3/dist-packages/cnid/$module ./usr/lib/python3/dist-packages/cnid/_cnid.pyi
    ./usr/lib/python3/dist-packages/cnid/faker.py ./usr/lib/python3/dist-packages/cnid/py.typed
    $(docs python3-cnid)"
  [libsqlite3-mod-cnid]="./usr/lib/sqlite3/cnid.so $(docs libsqlite3-mod-cnid)"
  [$postgres]=".$pg_libdir/cnid.so .$pg_extdir/cnid.control .$pg_extdir/cnid--1.0.sql
    $(docs "$postgres")"
)
declare -A depends=(
  [cnid]=libc6
  [libcnid1]=$'libc6\nlibstdc++6'
  [libcnid-dev]="libcnid1 (= $version)"
  [python3-cnid]="python3 (>= $python~)"$'\n'"python3 (<< $next_python)"$'\npython3-numpy\nlibc6\nlibstdc++6'
  [libsqlite3-mod-cnid]=$'libsqlite3-0 (>= 3.31.0)\nlibc6\nlibstdc++6'
  [$postgres]="postgresql-$pg_major"$'\nlibc6\nlibstdc++6'
)

mapfile -t debs < <(cd "$scratch/out" && find . -maxdepth 1 -name '*.deb' | sort)
check "six packages made (found: ${debs[*]})" [ ${#debs[@]} -eq 6 ]
declare -A deb=()
for package in "${packages[@]}"; do
  deb[$package]="$scratch/out/${package}_${version}_$(dpkg --print-architecture).deb"
  [ -f "${deb[$package]}" ] || { fail "$package's .deb is made"; finish; }
done

# Errors and warnings fail; the informational tags are shown for the record.
out="$(lintian --allow-root --display-info --fail-on error,warning "${deb[@]}" 2>&1)"
status=$?
[ -z "$out" ] || echo "$out"
check "lintian reports no error and no warning in the six (status $status)" [ "$status" -eq 0 ]
check "lintian output holds no E: or W: line" bash -c "! grep -qE '^[EW]: ' <<<\"\$1\"" _ "$out"

summaries=""
for package in "${packages[@]}"; do
  field() { dpkg-deb -f "${deb[$package]}" "$1"; }
  check "$package: Package, Version $version, Section ${section[$package]}, Source cnid" \
    [ "$(field Package)/$(field Version)/$(field Section)/$(field Source)" = \
    "$package/$version/${section[$package]}/cnid" ]
  check "$package: Maintainer is set" grep -qE '^.+ <.+@.+>$' <<<"$(field Maintainer)"
  check "$package: Description has a summary and a long text" [ "$(field Description | wc -l)" -ge 3 ]
  summaries+="$(field Description | head -1)"$'\n'
  # Each Depends item, one a line, its version left out when the fragment has none.
  items="$(field Depends | sed 's/, */\n/g')"
  echo "$package Depends: $(field Depends)"
  while IFS= read -r fragment; do
    check "$package: Depends names $fragment" \
      bash -c 'grep -qxF -- "$1" <<<"$2" || sed "s/ (.*//" <<<"$2" | grep -qxF -- "$1"' _ \
      "$fragment" "$items"
  done <<<"${depends[$package]}"

  unpacked="$scratch/unpacked/$package"
  mkdir -p "$unpacked"
  check "$package: dpkg-deb -x unpacks it" dpkg-deb -x "${deb[$package]}" "$unpacked"
  found="$(cd "$unpacked" && find . -type f -o -type l | sort | tr '\n' ' ')"
  expected="$(tr -s ' \n' '\n' <<<"${files[$package]}" | grep . | sort | tr '\n' ' ')"
  check "$package holds exactly its files (found: $found)" [ "$found" = "$expected" ]
  check "$package: the copyright file is cnid's" \
    cmp -s "$unpacked/usr/share/doc/$package/copyright" \
    "$scratch/unpacked/cnid/usr/share/doc/cnid/copyright"
  zcat "$unpacked/usr/share/doc/$package/changelog.gz" >"$scratch/changelog"
  check "$package: the changelog's latest entry is version $version" \
    [ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version 2>&1)" = "$version" ]

  # Every shared library that an ELF file of the package needs belongs to a package
  # that Depends names.
  depended="$(field Depends | sed 's/([^)]*)//g; s/|/,/g' | tr ',' '\n' | tr -d ' ')"
  while IFS= read -r elf; do
    for lib in $(objdump -p "$elf" | awk '$1 == "NEEDED" { print $2 }'); do
      # (ldd names the dynamic loader by its path alone.)
      path="$(ldd "$elf" |
        awk -v l="$lib" '$1 == l { print $3; exit } $1 ~ "/" l "$" { print $1; exit }')"
      owner="$(dpkg -S "$(realpath "$path")" 2>/dev/null | head -1 | cut -d: -f1)"
      [ -n "$owner" ] || owner="$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1)"
      check "$package: ${elf##*/} needs $lib (package ${owner:-unknown}), which Depends names" \
        grep -qxF -- "${owner:-unknown}" <<<"$depended"
    done
  done < <(find "$unpacked" -type f -exec file {} + | awk -F: '/ ELF / { print $1 }')
done
# cnid carries the C++ run-time (a faster start-up); the library and the bindings do not.
check "cnid does not depend on libstdc++6 (Depends: $(dpkg-deb -f "${deb[cnid]}" Depends))" \
  bash -c '! grep -q "libstdc++" <<<"$1"' _ "$(dpkg-deb -f "${deb[cnid]}" Depends)"
check "the six summaries differ" [ "$(sort -u <<<"$summaries" | grep -c .)" -eq 6 ]
check "cnid's Description names the command line and its commands" \
  bash -c 'grep -q "command line" <<<"$1" && grep -q "cnid check" <<<"$1"' _ \
  "$(dpkg-deb -f "${deb[cnid]}" Description)"
check "cnid Suggests the opener and the pager" \
  [ "$(dpkg-deb -f "${deb[cnid]}" Suggests)" = "xdg-utils, less" ]
check "libsqlite3-mod-cnid Suggests the sqlite3 shell, which loads it" \
  [ "$(dpkg-deb -f "${deb[libsqlite3-mod-cnid]}" Suggests)" = "sqlite3" ]
# A program linked against libcnid.so.1 gets a Depends on libcnid1 through its shlibs
# file; dpkg tells the dynamic linker's cache once it is installed.
check "libcnid1's shlibs file names it for libcnid.so.1" \
  [ "$(dpkg-deb -I "${deb[libcnid1]}" shlibs)" = "libcnid 1 libcnid1 (>= $version)" ]
check "libcnid1 activates the ldconfig trigger" \
  grep -qx 'activate-noawait ldconfig' <<<"$(dpkg-deb -I "${deb[libcnid1]}" triggers)"
# The trigger, not a maintainer script, refreshes the loader's cache. The one script
# is python3-cnid's prerm, which takes out the bytecode that imports left.
declare -A scripts_expected=([python3-cnid]="./prerm ")
for package in "${packages[@]}"; do
  scripts="$(dpkg-deb --ctrl-tarfile "${deb[$package]}" | tar -t | grep -E 'pre|post' | tr '\n' ' ')"
  check "$package has the maintainer scripts it needs (found: $scripts)" \
    [ "$scripts" = "${scripts_expected[$package]:-}" ]
done
check "libcnid.so.1 leads to libcnid.so.1.0.0, libcnid.so to libcnid.so.1" \
  [ "$(readlink "$scratch/unpacked/libcnid1/usr/$libdir/libcnid.so.1")/$(
    readlink "$scratch/unpacked/libcnid-dev/usr/$libdir/libcnid.so")" = libcnid.so.1.0.0/libcnid.so.1 ]
unpacked="$scratch/unpacked/cnid"

# The hardening: hardening-check reads the ELF for PIE, stack protector, fortified
# calls, read-only relocations and immediate binding. Its control-flow check wants
# the IBT/SHSTK note, which the linker sets only when every object has it, and the C
# library's start files of this Debian release come without; so the branch
# protection of the program's own code is read from its entry instead.
out="$(hardening-check --nocfprotection "$unpacked/usr/bin/cnid" 2>&1)"
status=$?
echo "$out"
check "hardening-check passes (status $status)" [ "$status" -eq 0 ]
check "PIE, stack protector, fortify, RELRO and BIND_NOW all found" \
  [ "$(grep -cE ': yes' <<<"$out")" -ge 5 ]
first="$(objdump -d --no-show-raw-insn --disassemble=main "$build/cnid" |
  awk '/<main>:/ { getline; print $2; exit }')"
check "main begins with endbr64 (-fcf-protection; found: $first)" [ "$first" = endbr64 ]
check "the packed program is stripped" \
  bash -c "! readelf -S '$unpacked/usr/bin/cnid' | grep -q '\\.symtab'"

check "copyright is machine-readable" \
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$unpacked/usr/share/doc/cnid/copyright"
copyright="$(cat "$unpacked/usr/share/doc/cnid/copyright")"
check "copyright gives the MIT (Expat) licence of Morvek" \
  bash -c 'grep -qx "License: Expat" <<<"$1" && grep -qx "Copyright: [0-9]* Morvek" <<<"$1"' _ "$copyright"
check "copyright gives the region data's source and terms" \
  bash -c 'grep -q "^Files: data/gb2260" <<<"$1" && grep -q "GB/T 2260" <<<"$1"' _ "$copyright"
for page in cnid/usr/share/man/man1/cnid.1.gz cnid/usr/share/man/zh_CN/man1/cnid.1.gz \
  libcnid-dev/usr/share/man/man3/cnid.3.gz; do
  out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$scratch/unpacked/$page" 2>&1 >/dev/null)"
  check "the packed manual page $page renders without warnings" [ -z "$out" ]
done

# dpkg installs the six into a scratch root with a database of its own, so the
# machine's packages are left alone; the libraries they depend on are the machine's.
root="$scratch/root"
admin="$scratch/dpkg"
mkdir -p "$root" "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/status" "$admin/available"
dpkg_scratch=(dpkg --instdir="$root" --admindir="$admin" --log="$scratch/dpkg.log"
  --force-depends --force-script-chrootless)
[ "$(id -u)" -eq 0 ] || dpkg_scratch+=(--force-not-root)
# dpkg's notes (the machine's libraries are not in this database) go to a log.
check "dpkg -i installs the six" "${dpkg_scratch[@]}" -i "${deb[@]}" >>"$scratch/dpkg.out" 2>&1
for package in "${packages[@]}"; do
  check "dpkg lists $package as installed" \
    grep -q '^install ok installed$' <<<"$(dpkg-query --admindir="$admin" -W -f='${Status}' "$package")"
done
cnid="$root/usr/bin/cnid"
check "the installed usr/bin/cnid is executable" [ -x "$cnid" ]
# (MANPATH rather than -M: man looks into the language folders of MANPATH only.)
found() { MANPATH="$root/usr/share/man" man -L "$1" -w cnid 2>&1; }
check "man -L zh_CN cnid finds the Chinese manual page" \
  [ "$(found zh_CN)" = "$root/usr/share/man/zh_CN/man1/cnid.1.gz" ]
check "man -L C cnid finds the English manual page" \
  [ "$(found C)" = "$root/usr/share/man/man1/cnid.1.gz" ]

out="$("$cnid" --version 2>&1)"
check "the installed cnid --version says cnid $version (found: $out)" [ "$out" = "cnid $version" ]
out="$(printf '11010519491231002X\n110105194912310021\n' | "$cnid" check 2>&1)"
status=$?
check "the installed cnid check judges a valid and an invalid number (status $status)" \
  bash -c '[ "$1" -eq 1 ] && grep -q "^11010519491231002X	valid" <<<"$2" &&
    grep -q "^110105194912310021	invalid	7" <<<"$2"' _ "$status" "$out"

# Its help follows the locale: Chinese from the installed catalogue in a Chinese
# locale (made here from the definitions of the locales package), English in C.
locales="$scratch/locales"
mkdir -p "$locales"
localedef -i zh_CN -f UTF-8 "$locales/zh_CN.UTF-8" >"$scratch/localedef.log" 2>&1
check "localedef makes a zh_CN.UTF-8 locale" [ -f "$locales/zh_CN.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES" ]
out="$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LOCPATH="$locales" LANG=zh_CN.UTF-8 "$cnid" help check 2>&1)"
check "the installed cnid help check is Chinese under LANG=zh_CN.UTF-8" \
  bash -c 'grep -q "^用法: cnid check \[选项\]" <<<"$1" && grep -q "^退出状态：" <<<"$1"' _ "$out"
out="$(LC_ALL=C "$cnid" help check 2>&1)"
check "and English under LC_ALL=C" grep -q '^Usage: cnid check \[OPTIONS\]' <<<"$out"

# The installed program, driven through standard input from an empty directory:
# past the version screen, 0 at the menu, x at the exit screen.
run="$scratch/run"
fresh_dir "$run"
out="$(cd "$run" && printf ' 0x' | LC_ALL=C.UTF-8 "$cnid" 2>&1)"
status=$?
check "printf ' 0x' | cnid exits 0 (status $status)" [ "$status" -eq 0 ]
check "its output shows the exit screen (Morvek)" grep -q Morvek <<<"$out"
check "the exit screen wrote no file on x" [ -z "$(ls -A "$run")" ]

# A generation of 5 bare numbers: 5 lines of 18 characters and CR LF.
out="$(cd "$run" && printf ' 45\n00 0x' | LC_ALL=C.UTF-8 "$cnid" 2>&1)"
status=$?
check "a scripted generation exits 0 (status $status)" [ "$status" -eq 0 ]
check "SIDS.Txt holds 5 numbers, 100 bytes" [ "$(stat -c %s "$run/SIDS.Txt" 2>/dev/null)" = 100 ]
check "every line is 18 characters and CR LF" \
  [ "$(LC_ALL=C grep -cE $'^[0-9]{17}[0-9X]\r$' "$run/SIDS.Txt" 2>/dev/null)" = 5 ]

# A C program built against the installed header and library with the installed
# cnid.pc (which finds its prefix from where it lies) judges a number.
cat >"$scratch/judge.c" <<'EOF_C'
#include <cnid/cnid.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  cnid_table* table = cnid_table_open("all", 0);
  cnid_verdict verdict;
  int valid;
  if (table == NULL || argc != 2) return 2;
  valid = cnid_check(table, argv[1], strlen(argv[1]), CNID_RULES_STRICT, &verdict);
  printf("%d %ld\n", valid, verdict.region_code);
  cnid_table_close(table);
  return 0;
}
EOF_C
flags="$(PKG_CONFIG_LIBDIR="$root/usr/$libdir/pkgconfig" pkg-config --cflags --libs cnid 2>&1)"
# shellcheck disable=SC2086 # the flags are words
check "a C program builds against the installed libcnid ($flags)" \
  cc -std=c89 -Wall -Werror -o "$scratch/judge" "$scratch/judge.c" $flags
out="$(LD_LIBRARY_PATH="$root/usr/$libdir" ldd "$scratch/judge" 2>&1 | awk '$1 == "libcnid.so.1" { print $3 }')"
check "it runs with the installed libcnid.so.1 (found: $out)" [ "$out" = "$root/usr/$libdir/libcnid.so.1" ]
out="$(LD_LIBRARY_PATH="$root/usr/$libdir" "$scratch/judge" 11010519491231002X 2>&1)"
check "and judges a valid number (found: $out)" [ "$out" = "1 110105" ]

# The import writes its bytecode beside the module, as it does on a user's machine;
# the purge below must take it out too.
out="$(cd / && env -u PYTHONDONTWRITEBYTECODE PYTHONPATH="$root/usr/lib/python3/dist-packages" /usr/bin/python3 -c '
import cnid
print(cnid.__file__)
print(cnid.check("11010519491231002X").valid, [code for code, _ in cnid.check("110105194912310021").errors])
' 2>&1)"
check "Python imports the installed module (found: $out)" \
  [ "$(head -1 <<<"$out")" = "$root/usr/lib/python3/dist-packages/cnid/__init__.py" ]
check "and it judges a valid and an invalid number" [ "$(tail -1 <<<"$out")" = "True [7]" ]

out="$(sqlite3 :memory: ".load $root/usr/lib/sqlite3/cnid" \
  "SELECT cnid_valid('11010519491231002X'), cnid_valid('110105194912310021'), cnid_valid(NULL) IS NULL;" 2>&1)"
check "sqlite3 loads the installed extension, and cnid_valid answers (found: $out)" [ "$out" = "1|0|1" ]

check "dpkg --purge removes the six" "${dpkg_scratch[@]}" --purge "${packages[@]}" >>"$scratch/dpkg.out" 2>&1
left="$(cd "$root" && find . -mindepth 1 | tr '\n' ' ')"
check "nothing of them is left in the scratch root (found: $left)" [ -z "$left" ]

# Where dpkg-shlibdeps cannot be run (hidden here in a mount namespace of its own),
# CPack would pack without Depends; the build must fail and leave no package.
masked="$scratch/masked"
if unshare --mount true 2>/dev/null; then
  out="$(unshare --mount sh -c 'mount --bind /dev/null "$(command -v dpkg-shlibdeps)" &&
    exec cpack -G DEB --config "$0/CPackConfig.cmake" -B "$1"' "$build" "$masked" 2>&1)"
  status=$?
  check "without dpkg-shlibdeps cpack fails (status $status)" [ "$status" -ne 0 ]
  check "and says why" grep -q 'dpkg-shlibdeps is missing' <<<"$out"
  check "and leaves no package" [ -z "$(find "$masked" -name '*.deb' 2>/dev/null)" ]
else
  echo "skipped: no mount namespaces here to hide dpkg-shlibdeps in"
fi

finish
