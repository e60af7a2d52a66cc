#!/usr/bin/env bash
# Runs COMMAND in a throw-away PostgreSQL cluster (pg_virtualenv, which sets
# PGHOST, PGPORT, PGUSER and PGPASSWORD for it, and stops and drops the cluster
# after it) with the built extension installed where the server looks:
# pg_config's pkglibdir and sharedir/extension, and the zh_CN.UTF-8 locale that
# lc_messages = 'zh_CN.UTF-8' needs, made with localedef where the machine has
# none. What it installed is removed on the way out, whatever COMMAND did.
#   with_extension.sh MODULE COMMAND...    (MODULE: the built cnid.so)
# As root: the server's folders are the system's.
set -euo pipefail
sources="$(cd "$(dirname "$0")/../../../lib/postgres" && pwd)"
module="$1"
shift
if [ "$(id -u)" -ne 0 ]; then
  echo "with_extension: installs into the server's folders, so it runs as root" >&2
  exit 1
fi

libdir="$(pg_config --pkglibdir)"
extdir="$(pg_config --sharedir)/extension"
installed=("$libdir/cnid.so" "$extdir/cnid.control" "$extdir/cnid--1.0.sql")
for file in "${installed[@]}"; do
  if [ -e "$file" ]; then
    echo "with_extension: $file is there already (the package postgresql-15-cnid?);" \
      "not replacing it" >&2
    exit 1
  fi
done
chinese=/usr/lib/locale/zh_CN.utf8
if locale -a | grep -qix 'zh_CN.utf-\?8'; then
  chinese=""
fi
trap 'rm -f "${installed[@]}"; [ -z "$chinese" ] || rm -rf "$chinese"' EXIT
[ -z "$chinese" ] || localedef -i zh_CN -f UTF-8 "$chinese"
install -m 644 "$module" "$libdir/cnid.so"
install -m 644 "$sources/cnid.control" "$sources/cnid--1.0.sql" "$extdir/"
pg_virtualenv -v "$(pg_config --version | sed 's/^PostgreSQL \([0-9]*\).*/\1/')" "$@"
