#!/usr/bin/env bash
# Builds the benchmarks, makes the 5-year sample database once and runs every benchmark on it.
#   scripts/bench.sh [--engine sqlite|postgresql] [benchmark flags, e.g. --benchmark_filter=Daily]
# SQLite: the sample is kept in build-bench/sample. PostgreSQL: a throw-away cluster
# (scripts/pg-cluster.sh) is started in /tmp, the sample made in it and the cluster removed at
# the end.
set -euo pipefail
cd "$(dirname "$0")/.."
engine=sqlite
if [ "${1:-}" = "--engine" ]; then
  engine=${2:-}
  shift 2
fi
case "$engine" in sqlite|postgresql) ;; *) echo "bench.sh: --engine takes sqlite or postgresql" >&2; exit 2 ;; esac
scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVORI_BUILD_TESTS=OFF -DTALVORI_BUILD_BENCH=ON
cmake --build build-bench
export QT_QPA_PLATFORM=offscreen
now="2026-06-15 19:00"
if [ "$engine" = postgresql ]; then
  cluster=/tmp/talvori-bench-pg-$$
  scripts/pg-cluster.sh start "$cluster"
  trap 'scripts/pg-cluster.sh stop "$cluster"' EXIT
  export PGHOST=$cluster PGUSER=talvori
  PGDATABASE=talvori_sample build-bench/bin/talvori-sample --engine postgresql --now "$now"
  build-bench/bin/bench_sumgrid "$@"
  # These two write to the sample (the board marks booked rooms), so each gets a fresh copy.
  for bench in bench_room_board bench_hotpaths bench_desk_feed; do
    psql -q -d postgres -c 'DROP DATABASE IF EXISTS talvori_run' -c 'CREATE DATABASE talvori_run TEMPLATE talvori_sample'
    "build-bench/bin/$bench" postgresql:talvori_run "$@"
  done
  exit 0
fi
sample=build-bench/sample
if [ ! -f "$sample/zorvadatabase" ]; then
  rm -rf "$sample"
  build-bench/bin/talvori-sample --output "$sample" --now "$now"
fi
build-bench/bin/bench_sumgrid "$@"
# The report forms only read.
build-bench/bin/bench_reports "$sample" "$@"
build-bench/bin/bench_customers "$sample" "$@"
# Reads only (auto-record off): runs on the sample itself.
build-bench/bin/bench_booking "$sample" "$@"
# Makes its own database of 60,001 customers.
build-bench/bin/bench_maintenance "$@"
# These write to the sample (the board marks booked rooms), so each gets a fresh copy.
for bench in bench_room_board bench_hotpaths bench_front_desk bench_paybill bench_desk_feed; do
  rm -rf build-bench/run && cp -r "$sample" build-bench/run
  "build-bench/bin/$bench" build-bench/run "$@"
done
