#!/usr/bin/env bash
# CPack builds the Debian package. lintian finds nothing wrong with it, its program
# carries the hardening of Debian packages, it holds the program, both manual pages,
# the Chinese message catalogue, the copyright file and a changelog of its version,
# and it names the packages of every library the program needs. dpkg installs it
# into a scratch root, where the installed program runs a scripted session and
# gives its help in Chinese in a Chinese locale, and removes it without a trace. Without
# dpkg-shlibdeps no package is made at all.
#   deb_test.sh BUILD_DIR SCRATCH_DIR VERSION
set -uo pipefail
. "$(dirname "$0")/lib.sh"
build="$1"
scratch="$2"
version="$3"
fresh_dir "$scratch"

# The package goes to the scratch directory, so the test leaves the build as it was.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB"
  finish
fi
mapfile -t debs < <(find "$scratch/out" -maxdepth 1 -name '*.deb')
[ ${#debs[@]} -eq 1 ] || { fail "one .deb made (found ${#debs[@]})"; finish; }
deb="${debs[0]}"
pass "built $(basename "$deb"), $(stat -c %s "$deb") bytes"

field() { dpkg-deb -f "$deb" "$1"; }
check "Package is cnid" [ "$(field Package)" = cnid ]
check "Version is $version" [ "$(field Version)" = "$version" ]
check "Section is utils" [ "$(field Section)" = utils ]
check "Maintainer is set" grep -qE '^.+ <.+@.+>$' <<<"$(field Maintainer)"
check "Description has a summary and a long text" [ "$(field Description | wc -l)" -ge 2 ]
check "Description names the command line and its commands" \
  bash -c 'grep -q "command line" <<<"$1" && grep -q "cnid check" <<<"$1"' _ "$(field Description)"
depends="$(field Depends)"
echo "Depends: $depends"

# Errors and warnings fail; the informational tags are shown for the record.
out="$(lintian --allow-root --display-info --fail-on error,warning "$deb" 2>&1)"
status=$?
[ -z "$out" ] || echo "$out"
check "lintian reports no error and no warning (status $status)" [ "$status" -eq 0 ]
check "lintian output holds no E: or W: line" bash -c "! grep -qE '^[EW]: ' <<<\"\$1\"" _ "$out"

unpacked="$scratch/unpacked"
check "dpkg-deb -x unpacks it" dpkg-deb -x "$deb" "$unpacked"
files="$(cd "$unpacked" && find . -type f | sort | tr '\n' ' ')"
expected="./usr/bin/cnid ./usr/share/bash-completion/completions/cnid"
expected+=" ./usr/share/doc/cnid/changelog.gz ./usr/share/doc/cnid/copyright"
expected+=" ./usr/share/fish/vendor_completions.d/cnid.fish"
expected+=" ./usr/share/locale/zh/LC_MESSAGES/cnid.mo ./usr/share/man/man1/cnid.1.gz"
expected+=" ./usr/share/man/zh_CN/man1/cnid.1.gz ./usr/share/zsh/vendor-completions/_cnid "
check "the package holds the program, its manual pages, completions, catalogue and documents (found: $files)" \
  [ "$files" = "$expected" ]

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
zcat "$unpacked/usr/share/doc/cnid/changelog.gz" >"$scratch/changelog"
check "the changelog's latest entry is version $version" \
  [ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version 2>&1)" = "$version" ]

for page in man1/cnid.1.gz zh_CN/man1/cnid.1.gz; do
  out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$unpacked/usr/share/man/$page" 2>&1 >/dev/null)"
  check "the packed manual page $page renders without warnings" [ -z "$out" ]
done

# Every shared library the program needs belongs to a package that Depends names.
depended="$(sed 's/([^)]*)//g; s/|/,/g' <<<"$depends" | tr ',' '\n' | tr -d ' ')"
for lib in $(objdump -p "$unpacked/usr/bin/cnid" | awk '$1 == "NEEDED" { print $2 }'); do
  path="$(ldd "$unpacked/usr/bin/cnid" | awk -v l="$lib" '$1 == l { print $3; exit }')"
  pkg="$(dpkg -S "$(realpath "$path")" 2>/dev/null | head -1 | cut -d: -f1)"
  [ -n "$pkg" ] || pkg="$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1)"
  check "$lib (package ${pkg:-unknown}) is in Depends" grep -qxF -- "${pkg:-unknown}" <<<"$depended"
done

# dpkg installs it into a scratch root with a database of its own, so the machine's
# packages are left alone; the libraries it depends on are the machine's.
root="$scratch/root"
admin="$scratch/dpkg"
mkdir -p "$root" "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/status" "$admin/available"
dpkg_scratch=(dpkg --instdir="$root" --admindir="$admin" --log="$scratch/dpkg.log"
  --force-depends --force-script-chrootless)
[ "$(id -u)" -eq 0 ] || dpkg_scratch+=(--force-not-root)
# dpkg's notes (the machine's libraries are not in this database) go to a log.
check "dpkg -i installs it" "${dpkg_scratch[@]}" -i "$deb" >>"$scratch/dpkg.out" 2>&1
check "dpkg lists it as installed" \
  grep -q '^install ok installed$' <<<"$(dpkg-query --admindir="$admin" -W -f='${Status}' cnid)"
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

check "dpkg --purge removes it" "${dpkg_scratch[@]}" --purge cnid >>"$scratch/dpkg.out" 2>&1
left="$(cd "$root" && find . -mindepth 1 | tr '\n' ' ')"
check "nothing of it is left in the scratch root (found: $left)" [ -z "$left" ]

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
