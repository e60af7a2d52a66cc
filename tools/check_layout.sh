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
    grep -E '\.(cc|h)$' | grep -vxF "${except:-/}" |
    xargs -r grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)" || true)"
  if [ -n "$found" ]; then
    echo "check_layout: $why:" >&2
    echo "$found" >&2
    status=1
  fi
}

# The layers from the bottom up: each knows only those below it.
forbid base/ '(text|core|generator|console|services|app|cli|tools)/' \
  "base/ includes nothing of the project"
forbid text/ '(core|generator|console|services|app|cli|tools)/' "text/ knows only base/"
forbid core/ '(text|generator|console|services|app|cli|tools)/' \
  "core/ knows only base/: no I/O, no terminal, no character sets"
forbid generator/ '(text|console|services|app|cli|tools)/' "generator/ knows only core/ and base/"
forbid console/ '(core|generator|services|app|cli)/' \
  "console/ knows no identity numbers, services, menu or command line"
forbid services/ 'app/|cli/|console/terminal/' \
  "services/ never call the menu, the command line or the terminal backend"
forbid libcnid/ '(console|services|cli|app)/' \
  "libcnid/ is the rules as a library: no screens, menu or command line"
forbid cli/ '(console|services|app)/' "cli/ never includes console/, services/ or app/"
# Inside the command line: bytes and texts below, records above them, commands on top.
forbid cli/stream/ 'cli/(records|commands)/' "cli/stream/ knows nothing of records or commands"
forbid cli/i18n/ 'cli/(records|commands)/' "cli/i18n/ knows nothing of records or commands"
forbid cli/records/ 'cli/commands/' "cli/records/ knows nothing of commands"
forbid python/ '(base|text|core|generator|console|services|app|cli|libcnid)/' \
  "python/ binds the C interface alone (cnid/cnid.h, cnid/cnid.hpp)"
forbid sqlite/ '(base|text|core|generator|console|services|app|cli|libcnid)/' \
  "sqlite/ binds the C interface alone (cnid/cnid.h)"
# The entry point alone chooses: no arguments, the menu; any argument, the command line.
forbid app/ 'cli/' "app/ never includes the command line, but for the entry point" app/main.cc

exit "$status"
