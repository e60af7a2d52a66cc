#!/usr/bin/env bash
# tools/install-deps.sh against a make-believe machine: stand-ins for dpkg-query,
# apt-cache, apt-get and id on the PATH say what is installed, what the package lists
# know and who runs it, and record every apt-get call. As root it installs exactly the
# missing packages of the job, updating the lists once and only when they lack one;
# as anyone else it prints the apt-get line and stops before any build starts.
#   install_deps_test.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
script="$1/tools/install-deps.sh"
scratch="$2"
fresh_dir "$scratch"
fakes="$scratch/bin"
mkdir -p "$fakes"

# INSTALLED: the packages dpkg knows as installed; UNKNOWN: the packages the lists
# lack until apt-get update; STALE: apt-get install fails until apt-get update.
cat >"$fakes/dpkg-query" <<'EOF'
#!/bin/bash
for package in "${@:3}"; do
  [[ " $INSTALLED " == *" $package "* ]] && printf 'ii  %s\n' "$package"
done
exit 0
EOF
cat >"$fakes/apt-cache" <<'EOF'
#!/bin/bash
[[ -f "$SCRATCH/updated" || " $UNKNOWN " != *" $2 "* ]] && echo "  Candidate: 1.0"
exit 0
EOF
cat >"$fakes/apt-get" <<'EOF'
#!/bin/bash
echo "apt-get $*" >>"$SCRATCH/apt.log"
[ "$1" = update ] && touch "$SCRATCH/updated"
[[ "$1" = update || -z "$STALE" || -f "$SCRATCH/updated" ]]
EOF
cat >"$fakes/id" <<'EOF'
#!/bin/bash
echo "$FAKE_UID"
EOF
chmod +x "$fakes"/*

build_list="cmake g++ make libncurses-dev libcli11-dev gettext"
# What make package builds the Python module and the SQLite extension with.
bindings="python3-dev pybind11-dev python3-pybind11 libsqlite3-dev postgresql-server-dev-15 emscripten nodejs npm"
everything="$(bash "$script" --list test | tr '\n' ' ')"

# run UID MODE [VAR=VALUE...]: runs the script on the make-believe machine; sets
# $out (stdout and stderr), $status and $apt (the apt-get calls, one a line).
run() {
  local uid="$1" mode="$2"
  shift 2
  rm -f "$scratch/apt.log" "$scratch/updated"
  out="$(env PATH="$fakes:$PATH" SCRATCH="$scratch" FAKE_UID="$uid" INSTALLED= UNKNOWN= STALE= \
    "$@" bash "$script" "$mode" 2>&1)"
  status=$?
  apt="$(cat "$scratch/apt.log" 2>/dev/null)"
}

run 0 test INSTALLED="$everything"
quiet=false
[ "$status" -eq 0 ] && [ -z "$apt" ] && [ -z "$out" ] && quiet=true
check "everything there: nothing to do, nothing said (status $status)" $quiet

run 1000 build
check "not root, nothing there: exit 1 (status $status)" [ "$status" -eq 1 ]
check "it prints the apt-get line for exactly the build's packages" \
  grep -qx "    apt-get install --no-install-recommends $build_list" <<<"$out"
check "it says what to do" grep -q 'Install them as root, then run the same make command again' <<<"$out"
check "it calls no apt-get" [ -z "$apt" ]

run 1000 test INSTALLED="$build_list file"
check "not root, test job: the line names the package job's and the test packages, not the build's" \
  grep -qx "    apt-get install --no-install-recommends dpkg-dev $bindings libgtest-dev libbenchmark-dev clang .*devscripts strace locales chromium fonts-wqy-microhei" <<<"$out"

run 0 build INSTALLED="g++ make"
check "root: installs the four missing ones (status $status)" [ "$status" -eq 0 ]
check "with one apt-get call and no update (calls: $apt)" \
  [ "$apt" = "apt-get install -y -qq --no-install-recommends cmake libncurses-dev libcli11-dev gettext" ]

run 0 build INSTALLED="g++ make" UNKNOWN=libncurses-dev
check "root, lists lacking a package: updates first (calls: $apt)" \
  [ "$apt" = $'apt-get update -qq\napt-get install -y -qq --no-install-recommends cmake libncurses-dev libcli11-dev gettext' ]

run 0 package INSTALLED="$build_list" STALE=yes
check "root, stale lists: updates after the failed install and succeeds (status $status)" [ "$status" -eq 0 ]
check "install, update, install (calls: $apt)" \
  [ "$apt" = "apt-get install -y -qq --no-install-recommends dpkg-dev file $bindings"$'\napt-get update -qq\n'"apt-get install -y -qq --no-install-recommends dpkg-dev file $bindings" ]

out="$(env PATH="$scratch/none" /bin/bash "$script" build 2>&1)"
status=$?
said=false
grep -q "not a Debian system.*cmake" <<<"$out" && said=true
check "without dpkg it lets the build go on (status $status)" [ "$status" -eq 0 ]
check "and names the packages to look for" $said

out="$(bash "$script" lint 2>&1)"
status=$?
check "an unknown job is a usage error (status $status)" [ "$status" -eq 2 ]

finish
