#!/usr/bin/env bash
# Takes the screenshots of docs/ from the real program in a real terminal: tmux runs
# build/cnid at 80x25 in a UTF-8 locale, the script types what a user would, and
# tools/render_pane.py draws each captured screen as a PNG image.
#
#   tools/screenshots.sh [BUILD_DIR]     (BUILD_DIR defaults to build; run `make` first)
#
# Writes:
#   docs/menu.png             the main menu, the cursor waiting after its second line
#   docs/holder-report.png    the holder report of 11010519491231002X (menu key 1)
#
# Needs these Debian packages (apt-get update && apt-get install -y PACKAGES):
#   tmux imagemagick fonts-wqy-zenhei fonts-dejavu-core python3
# and the C.UTF-8 locale, which Debian always has.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
cnid="$build/cnid"
docs="$root/docs"
number="11010519491231002X"

missing=()
command -v tmux >/dev/null || missing+=(tmux)
command -v python3 >/dev/null || missing+=(python3)
[ -e /usr/bin/convert ] || missing+=(imagemagick)
[ -e /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc ] || missing+=(fonts-wqy-zenhei)
[ -e /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ] || missing+=(fonts-dejavu-core)
if [ ${#missing[@]} -gt 0 ]; then
  echo "screenshots: missing packages; install them with:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 2
fi
[ -x "$cnid" ] || { echo "screenshots: no $cnid; build it first (make)" >&2; exit 2; }

# A server of our own, so that no other tmux session is touched, and a scratch
# directory as the program's current directory, for any file it writes.
socket="cnid-screenshots-$$"
work="$(mktemp -d)"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
tmx() { tmux -L "$socket" "$@"; }

export LC_ALL=C.UTF-8
tmx -u -f /dev/null new-session -d -s shots -x 80 -y 25 \
  "cd '$work' && exec env LC_ALL=C.UTF-8 TERM=tmux-256color '$cnid'"

# wait_for TEXT: waits until TEXT is on the screen (10 seconds at most).
wait_for() {
  for _ in $(seq 100); do
    if tmx capture-pane -p -t shots 2>/dev/null | grep -qF -- "$1"; then
      sleep 0.3  # let the rest of the screen arrive
      return 0
    fi
    sleep 0.1
  done
  echo "screenshots: '$1' did not appear; the screen shows:" >&2
  tmx capture-pane -p -t shots >&2 || true
  exit 1
}

# shot NAME: renders the screen as it is now into docs/NAME.png.
shot() {
  tmx capture-pane -e -p -t shots >"$work/$1.ans"
  local cursor
  cursor="$(tmx display-message -p -t shots '#{cursor_x},#{cursor_y}')"
  python3 "$root/tools/render_pane.py" "$work/$1.ans" "$docs/$1.png" --size 80x25 --cursor "$cursor"
  echo "wrote docs/$1.png"
}

wait_for "1.0.2.6"                 # the version screen
tmx send-keys -t shots " "
wait_for "[0]:"                    # the seven menu lines
shot menu

tmx send-keys -t shots 1
wait_for "[E]"                     # the number prompt
tmx send-keys -t shots "$number" Enter
wait_for "同年同月同日生"            # the last line of the holder report
shot holder-report

# Leave as a user would: a key after the report, E at the prompt, 0 and any key.
tmx send-keys -t shots " "
wait_for "[E]"
tmx send-keys -t shots e Enter
wait_for "[0]:"
tmx send-keys -t shots 0
wait_for "Morvek"
tmx send-keys -t shots x
