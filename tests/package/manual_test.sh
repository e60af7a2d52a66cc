#!/usr/bin/env bash
# A manual page renders without a single warning, in groff's strictest mode and
# through man as a user reads it, within the width of the terminal, and it has the
# sections and names a reader looks for. A translation has the English page's
# headings, in the same order, each in its language.
#   manual_test.sh PAGE VERSION                 the English page
#   manual_test.sh PAGE VERSION ENGLISH_PAGE    its Simplified Chinese translation
set -uo pipefail
. "$(dirname "$0")/lib.sh"
page="$1"
version="$2"
english="${3:-}"

out="$(groff -ww -man -z -Tutf8 -Kutf8 "$page" 2>&1)"
check "groff -ww -man -z gives no warning" [ -z "$out" ]
[ -z "$out" ] || echo "$out" >&2

out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
check "man --warnings -l gives no warning" [ -z "$out" ]
[ -z "$out" ] || echo "$out" >&2
if [ -z "$english" ]; then
  # A fresh system sets no locale: the English page renders there too, so it holds no
  # character beyond ASCII, written or escaped (the Chinese texts are the translation's).
  out="$(env -u LANG -u LANGUAGE LC_ALL=C MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  check "man --warnings -l in the POSIX locale gives no warning" [ -z "$out" ]
  [ -z "$out" ] || echo "$out" >&2
fi

text="$(LC_ALL=C.UTF-8 MANWIDTH=80 MAN_KEEP_FORMATTING= man -l "$page" 2>/dev/null | LC_ALL=C.UTF-8 col -bx)"
# wc -L counts the columns a line takes: two for a Chinese character.
width="$(LC_ALL=C.UTF-8 wc -L <<<"$text")"
check "no line is wider than the 80 columns it was set for (widest: $width)" [ "$width" -le 80 ]

headings() { sed -n 's/^\.S[HS] //p' "$1" | tr -d '"'; }
if [ -z "$english" ]; then
  for section in NAME SYNOPSIS DESCRIPTION FILES ENVIRONMENT "EXIT STATUS" EXAMPLES COPYRIGHT; do
    check "section $section" grep -qx "$section" <<<"$text"
  done
  check "source is plain ASCII" bash -c "! LC_ALL=C grep -q '[^[:print:][:space:]]' '$page'"
else
  declare -A chinese=(
    [NAME]=名称 [SYNOPSIS]=概述 [DESCRIPTION]=描述 [Keys]=按键 ["Scripted use"]=脚本使用
    [FILES]=文件 [ENVIRONMENT]=环境 ["EXIT STATUS"]=退出状态 [EXAMPLES]=示例
    [COPYRIGHT]=版权 ["SEE ALSO"]=参见 ["COMMAND LINE"]=命令行 [Records]=记录 ["Region codes"]=地区代码
    ["Error numbers"]=错误编号
    ["check [OPTIONS] [FILE...]"]="check [选项] [文件...]" ["info [OPTIONS] NUMBER..."]="info [选项] 号码..."
    ["convert [OPTIONS] [FILE...]"]="convert [选项] [文件...]" ["generate [OPTIONS]"]="generate [选项]"
    ["regions [OPTIONS]"]="regions [选项]")
  expected=()
  while IFS= read -r heading; do
    expected+=("${chinese[$heading]:-(no Chinese heading known for '$heading')}")
  done < <(headings "$english")
  found="$(headings "$page" | tr '\n' '|')"
  wanted="$(printf '%s|' "${expected[@]}")"
  check "the headings of the English page, in order (wanted: $wanted found: $found)" \
    [ "$found" = "$wanted" ]
  check "source is valid UTF-8" iconv -f UTF-8 -t UTF-8 -o /dev/null "$page"
fi

for name in SIDS.Txt Error.Txt open.bat Open.bat GBK LC_ALL DISPLAY WAYLAND_DISPLAY PAGER \
            PATH xdg-open "printf ' 0x' | cnid" "iconv -f GBK -t UTF-8 SIDS.Txt" MIT Morvek \
            LICENSE "GB/T 2260"; do
  check "mentions $name" grep -qF -- "$name" <<<"$text"
done
# What a user cannot guess: how Esc and Alt are told apart, when the pager stands in
# for the desktop, how the percentage rounds. Words may break, hyphenated, across
# lines; Chinese breaks between any two characters, so it is compared without blanks.
if [ -z "$english" ]; then
  flat="$(sed -z 's/\xe2\x80\x90[ \t]*\n[ \t]*//g' <<<"$text" | tr -s ' \t\n' '   ')"
  phrases=("Esc followed within 50 milliseconds by another key is read as Alt"
    "is missing or cannot be started, a text file is shown with this pager"
    "at an exact tie to the even one (as %.2f rounds: 12.125 shows as 12.12)")
else
  flat="$(tr -d ' \t\n' <<<"$text")"
  phrases=("Esc之后50毫秒内又按了另一个键时，读作Alt加该键"
    "xdg-open不存在或无法启动时，文本文件用这个分页程序显示"
    "恰好在中间时取偶数（与%.2f的舍入相同：12.125显示为12.12）")
fi
for phrase in "${phrases[@]}"; do
  check "explains: $phrase" grep -qF -- "$phrase" <<<"$flat"
done
for status in 0 2 3 5 101 130 150; do
  check "exit status $status listed" grep -qE "^ {7}$status( |$)" <<<"$text"
done
check "title carries the version $version" grep -qE "^\.TH CNID 1 .*\"cnid $version\"" "$page"

finish
