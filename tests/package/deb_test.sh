#!/usr/bin/env bash
# CPack builds the Debian package; unpacked into a scratch root, it holds the
# program and its manual page, names the packages of every library the program
# needs, and its program runs a scripted session.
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
depends="$(field Depends)"
echo "Depends: $depends"

root="$scratch/root"
check "dpkg-deb -x unpacks it" dpkg-deb -x "$deb" "$root"
cnid="$root/usr/bin/cnid"
check "usr/bin/cnid is executable" [ -x "$cnid" ]
check "usr/share/man/man1/cnid.1.gz is there" [ -f "$root/usr/share/man/man1/cnid.1.gz" ]
out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/cnid.1.gz" 2>&1 >/dev/null)"
check "the packed manual page renders without warnings" [ -z "$out" ]
files="$(cd "$root" && find . -type f | sort | tr '\n' ' ')"
check "the package holds the program, its manual and its completions only (found: $files)" \
  [ "$files" = "./usr/bin/cnid ./usr/share/bash-completion/completions/cnid ./usr/share/fish/vendor_completions.d/cnid.fish ./usr/share/man/man1/cnid.1.gz ./usr/share/zsh/vendor-completions/_cnid " ]

# Every shared library the program needs belongs to a package that Depends names.
depended="$(sed 's/([^)]*)//g; s/|/,/g' <<<"$depends" | tr ',' '\n' | tr -d ' ')"
if [ -x "$cnid" ]; then
  for lib in $(objdump -p "$cnid" | awk '$1 == "NEEDED" { print $2 }'); do
    path="$(ldd "$cnid" | awk -v l="$lib" '$1 == l { print $3; exit }')"
    pkg="$(dpkg -S "$(realpath "$path")" 2>/dev/null | head -1 | cut -d: -f1)"
    [ -n "$pkg" ] || pkg="$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1)"
    check "$lib (package ${pkg:-unknown}) is in Depends" grep -qxF -- "${pkg:-unknown}" <<<"$depended"
  done
fi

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

finish
