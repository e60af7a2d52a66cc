#!/usr/bin/env bash
# The manual page renders without a single warning, in groff's strictest mode and
# through man as a user reads it, and it has the sections and names a reader looks for.
#   manual_test.sh PAGE VERSION
set -uo pipefail
. "$(dirname "$0")/lib.sh"
page="$1"
version="$2"

out="$(groff -ww -man -z "$page" 2>&1)"
check "groff -ww -man -z gives no warning" [ -z "$out" ]
[ -z "$out" ] || echo "$out" >&2

out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
check "man --warnings -l gives no warning" [ -z "$out" ]
[ -z "$out" ] || echo "$out" >&2

text="$(LC_ALL=C.UTF-8 MANWIDTH=80 MAN_KEEP_FORMATTING= man -l "$page" 2>/dev/null | col -b)"
for section in NAME SYNOPSIS DESCRIPTION FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
  check "section $section" grep -qx "$section" <<<"$text"
done
for name in SIDS.Txt Error.Txt open.bat Open.bat GBK LC_ALL DISPLAY WAYLAND_DISPLAY PAGER \
            PATH xdg-open "printf ' 0x' | cnid" "iconv -f GBK -t UTF-8 SIDS.Txt"; do
  check "mentions $name" grep -qF -- "$name" <<<"$text"
done
# What a user cannot guess: how Esc and Alt are told apart, when the pager stands in
# for the desktop, how the percentage rounds. Words may break, hyphenated, across lines.
flat="$(sed -z 's/\xe2\x80\x90[ \t]*\n[ \t]*//g' <<<"$text" | tr -s ' \t\n' '   ')"
for phrase in "Esc followed within 50 milliseconds by another key is read as Alt" \
              "is missing or cannot be started, a text file is shown with this pager" \
              "at an exact tie to the even one (as %.2f rounds: 12.125 shows as 12.12)"; do
  check "explains: $phrase" grep -qF -- "$phrase" <<<"$flat"
done
for status in 0 2 3 5 101 130 150; do
  check "exit status $status listed" grep -qE "^ {7}$status( |$)" <<<"$text"
done
check "title carries the version $version" grep -qE "^\.TH CNID 1 .*\"cnid $version\"" "$page"
check "source is plain ASCII" bash -c "! LC_ALL=C grep -q '[^[:print:][:space:]]' '$page'"

finish
