#!/usr/bin/env bash
# Fails when a folder includes one it must never know (the arrows named in the
# README's layout section). Reads the #include lines of the production sources.
#
#   tools/check_layout.sh
set -euo pipefail
cd "$(dirname "$0")/.."

status=0

# forbid FOLDER PATTERN WHY [EXCEPT]: no source below FOLDER but the file EXCEPT
# includes a header matching PATTERN.
forbid() {
  local folder="$1" pattern="$2" why="$3" except="${4:-}" found
  [ -d "$folder" ] || return 0
  found="$(git ls-files --cached --others --exclude-standard -- "$folder" |
    grep -E '\.(cc|h)$' | grep -vxF "${except:-/}" |
    xargs -r grep -HnE "^#include \"($pattern)" || true)"
  if [ -n "$found" ]; then
    echo "check_layout: $why:" >&2
    echo "$found" >&2
    status=1
  fi
}

forbid base/ '(app|cli|console|core|services|tools)/' "base/ includes nothing of the project above it"
forbid console/ 'core/|services/|app/|cli/' "console/ knows no identity numbers, services or menu"
forbid core/ 'services/|app/|cli/' "core/ knows no services, menu or command line"
forbid core/ 'console/(terminal/|system/(batch|current|desktop|runtime)|line_editor|whole_number|virtual|interruption)' \
  "core/ knows of console/ only the interface and the file type"
forbid services/ 'app/|cli/|console/terminal/' "services/ never call the menu or the terminal backend"
forbid cli/ 'app/|console/terminal/' "cli/ never includes the terminal backend or the menu"
# The entry point alone chooses: no arguments, the menu; any argument, the command line.
forbid app/ 'cli/' "app/ never includes the command line, but for the entry point" app/main.cc

exit "$status"
