#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the library tests, in a folder of its own, reached only
# through a Unix socket in that folder (no TCP port).
#   scripts/postgres-cluster.sh start DIR   starts it and prints its address for VX_TEST_POSTGRESQL
#   scripts/postgres-cluster.sh stop DIR    stops it and removes DIR
# PostgreSQL refuses to run as root: then the cluster belongs to the "postgres" user (Debian's
# postgresql package makes it), or to "nobody".
set -euo pipefail
action=${1:?start or stop}
dir=${2:?folder}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -x "$bin/initdb" ] || { echo "postgres-cluster: PostgreSQL is not installed (Debian: postgresql)" >&2; exit 1; }

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  id -u "$owner" >/dev/null 2>&1 || owner=nobody
  as_owner=(runuser -u "$owner" --)
fi

case "$action" in
start)
  mkdir -p "$dir"
  [ ${#as_owner[@]} -eq 0 ] || chown "$owner" "$dir"
  chmod 0755 "$dir"
  "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  # A cluster for tests: no TCP, its socket in its own folder, no waiting for the disk.
  "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-c listen_addresses='' -k $dir -c fsync=off -c synchronous_commit=off -c max_connections=200" start >/dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
  encoded=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$dir")
  echo "postgresql://postgres@$encoded/postgres"
  ;;
stop)
  if [ -d "$dir/data" ]; then
    "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 1
  ;;
esac
