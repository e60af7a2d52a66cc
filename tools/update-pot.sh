#!/usr/bin/env bash
# Extracts the command line's texts (marked Mark() or Tr() in cli/, and the
# meanings of the findings, marked English() in engine/core/error_list.cc) into the
# template of its message catalogues, po/cnid.pot, or into OUTPUT. After it, merge
# the template into each translation and translate what it marks:
#
#   tools/update-pot.sh [OUTPUT]          (make pot, in a build folder)
#   msgmerge --update --no-location po/zh_CN.po po/cnid.pot
set -euo pipefail
export LC_ALL=C
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
output="$(realpath -m "${1:-$source_dir/po/cnid.pot}")"

cd "$source_dir"
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- 'cli/*.h' 'cli/*.cc' | sort)
sources+=(engine/core/error_list.cc)
xgettext --language=C++ --from-code=UTF-8 --keyword=Mark --keyword=Tr --keyword=English --no-location \
  --package-name=cnid --copyright-holder=Morvek --output="$output" "${sources[@]}"
