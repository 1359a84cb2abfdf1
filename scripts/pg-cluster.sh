#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests and benchmarks:
#   scripts/pg-cluster.sh start DIR   creates and starts a cluster in DIR (emptied first)
#   scripts/pg-cluster.sh stop DIR    stops it and removes DIR
# It listens only on a unix socket in DIR (no TCP port), trusts local connections and has one
# superuser, talvori; connect with PGHOST=DIR PGUSER=talvori. PostgreSQL refuses to run as root:
# then the cluster belongs to the postgres user.
set -euo pipefail
action=${1:-}
dir=${2:-}
if [ -z "$action" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$bindir" ] || [ ! -x "$bindir/pg_ctl" ]; then
  echo "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/pg_ctl); run scripts/install-deps.sh" >&2
  exit 1
fi
as_owner=()
[ "$(id -u)" -ne 0 ] || as_owner=(runuser -u postgres --)

case "$action" in
start)
  if [ -f "$dir/data/postmaster.pid" ]; then
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  mkdir -p "$dir"
  [ ${#as_owner[@]} -eq 0 ] || chown postgres: "$dir"
  "${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -U talvori -A trust -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  # Throw-away data: nothing is synced. Many test programs create databases at once.
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
