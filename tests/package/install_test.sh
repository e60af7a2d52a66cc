#!/usr/bin/env bash
# `cmake --install` puts the program into bin/, its manual page into
# share/man/man1/ and the command line's completions where bash, zsh and fish
# look for them, and nothing else.
#   install_test.sh BUILD_DIR SCRATCH_DIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
build="$1"
prefix="$2/prefix"
fresh_dir "$prefix"

check "cmake --install succeeds" cmake --install "$build" --prefix "$prefix"
check "bin/cnid is executable" [ -x "$prefix/bin/cnid" ]
check "share/man/man1/cnid.1 is there" [ -f "$prefix/share/man/man1/cnid.1" ]
files="$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
check "nothing else is installed (found: $files)" \
  [ "$files" = "./bin/cnid ./share/bash-completion/completions/cnid ./share/fish/vendor_completions.d/cnid.fish ./share/man/man1/cnid.1 ./share/zsh/vendor-completions/_cnid " ]

finish
