#!/usr/bin/env bash
# Fails when a folder includes one it must never know (the arrows named in the
# README's layout section). Reads the #include lines of the production sources.
#
#   tools/check_layout.sh
set -euo pipefail
cd "$(dirname "$0")/.."

status=0

# forbid FOLDER PATTERN WHY [EXCEPT]: no source below FOLDER but the file EXCEPT
# includes a header matching PATTERN (a path from the project root).
forbid() {
  local folder="$1" pattern="$2" why="$3" except="${4:-}" found
  [ -d "$folder" ] || return 0
  found="$(git ls-files --cached --others --exclude-standard -- "$folder" |
    grep -E '\.(c|cc|h)$' | grep -vxF "${except:-/}" |
    xargs -r grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)" || true)"
  if [ -n "$found" ]; then
    echo "check_layout: $why:" >&2
    echo "$found" >&2
    status=1
  fi
}

# The products: the engine below, three front ends over it that never know each
# other, and the one entry point above them all (main.cc) that chooses.
forbid engine/ '(menu|cli|lib)/|cnid/' \
  "engine/ knows no front end: no menu, command line or library interface"
forbid menu/ '(cli|lib)/|cnid/' "menu/ never includes the command line or the library"
forbid cli/ '(menu|lib)/|cnid/' "cli/ never includes the menu or the library"
forbid lib/ '(menu|cli)/' "lib/ never includes the menu or the command line"

# Inside the engine, from the bottom up: each layer knows only those below it.
forbid engine/base/ 'engine/(text|core|generator|entry)/|tools/' "engine/base/ includes nothing of the project"
forbid engine/text/ 'engine/(core|generator|entry)/|tools/' "engine/text/ knows only engine/base/"
forbid engine/core/ 'engine/(text|generator|entry)/|tools/' \
  "engine/core/ knows only engine/base/: no I/O, no terminal, no character sets"
forbid engine/generator/ 'engine/(text|entry)/|tools/' \
  "engine/generator/ knows only engine/core/ and engine/base/"

# Inside the menu: the console below, the services' screens on it, the menu on top.
forbid menu/console/ 'engine/(core|generator|entry)/|menu/(services|app)/' \
  "menu/console/ knows no identity numbers, services or menu"
forbid menu/services/ 'menu/app/|menu/console/terminal/' \
  "menu/services/ never call the menu or the terminal backend"

# Inside the command line: bytes and texts below, records above them, commands on top.
forbid cli/stream/ 'cli/(records|commands)/' "cli/stream/ knows nothing of records or commands"
forbid cli/i18n/ 'cli/(records|commands)/' "cli/i18n/ knows nothing of records or commands"
forbid cli/records/ 'cli/commands/' "cli/records/ knows nothing of commands"

# The bindings bind the C interface alone.
forbid lib/python/ 'engine/|lib/capi/' \
  "lib/python/ binds the C interface alone (cnid/cnid.h, cnid/cnid.hpp)"
forbid lib/sqlite/ 'engine/|lib/capi/' "lib/sqlite/ binds the C interface alone (cnid/cnid.h)"
forbid lib/postgres/ 'engine/|lib/capi/|cnid/cnid\.hpp' \
  "lib/postgres/ binds the C interface alone (cnid/cnid.h)"
forbid lib/js/ 'engine/|lib/capi/' "lib/js/ binds the C interface alone (cnid/cnid.h)"

exit "$status"
