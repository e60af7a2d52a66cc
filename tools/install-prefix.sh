#!/usr/bin/env bash
# Installs the program and libcnid into a prefix, and takes them out again leaving
# the prefix as it was before (make install, make uninstall).
#
#   tools/install-prefix.sh install BUILD_DIR PREFIX
#   tools/install-prefix.sh uninstall BUILD_DIR PREFIX
#
# CMake lists the files it installed in BUILD_DIR/install_manifest.txt, but not the
# folders it had to create for them, and the next install or package build from the
# same build overwrites the list. So the install is first made into an empty staging
# folder, whose tree shows every folder it needs; then into the prefix; and a record
# of its own for each prefix, in BUILD_DIR/install-records/, keeps the manifest's
# files and the folders that the prefix lacked before (written with a final /).
# Uninstall removes those files, then those folders once empty: a folder that was
# there before (bin/ of /usr/local, say) stays, even when empty.
set -euo pipefail
export LC_ALL=C

usage() {
  echo "usage: $0 install|uninstall BUILD_DIR PREFIX" >&2
  exit 2
}
[ $# -eq 3 ] || usage
action="$1"
build="$2"
prefix="$(realpath -m "$3")"
records="$build/install-records"
record="$records/$(tr / % <<<"$prefix").txt"

install() {
  stage="$(mktemp -d)"
  trap 'rm -rf "$stage"' EXIT
  DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" --strip >/dev/null

  local created=() dir
  while IFS= read -r dir; do
    [ -d "$dir" ] || created+=("$dir/")
  done < <(cd "$stage" && find . -mindepth 1 -type d | cut -c2-)

  cmake --install "$build" --prefix "$prefix" --strip

  # An earlier install into this prefix found by now its folders in place, and may
  # have put files that this one no longer has: its record stays part of the new one.
  mkdir -p "$records"
  {
    cat "$build/install_manifest.txt"
    echo
    [ ${#created[@]} -eq 0 ] || printf '%s\n' "${created[@]}"
    [ ! -f "$record" ] || cat "$record"
  } | grep -v '^$' | sort -u >"$record.new"
  mv "$record.new" "$record"
}

uninstall() {
  if [ ! -f "$record" ]; then
    echo "uninstall: nothing was installed into $prefix from $build" >&2
    exit 1
  fi
  local path
  while IFS= read -r path; do
    if [[ "$path" != */ ]] && { [ -e "$path" ] || [ -L "$path" ]; }; then
      echo "-- Removing: $path"
      rm -f "$path"
    fi
    # Importing the installed Python module leaves its bytecode beside it, in
    # __pycache__/NAME.cpython-311.pyc and the like, which no manifest lists.
    if [[ "$path" == *.py ]]; then
      rm -f "$(dirname "$path")/__pycache__/$(basename "$path" .py)".*.pyc
      rmdir "$(dirname "$path")/__pycache__" 2>/dev/null || true
    fi
  done <"$record"
  # Deepest first, so that a folder's new subfolders are gone before it is looked at.
  while IFS= read -r path; do
    if [[ "$path" == */ ]] && [ -d "$path" ] && [ -z "$(ls -A "$path")" ]; then
      echo "-- Removing: $path"
      rmdir "$path"
    fi
  done < <(sort -r "$record")
  rm -f "$record"
  rmdir "$records" 2>/dev/null || true
}

case "$action" in
  install) install ;;
  uninstall) uninstall ;;
  *) usage ;;
esac
