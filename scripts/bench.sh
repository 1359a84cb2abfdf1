#!/usr/bin/env bash
# Builds the benchmarks, makes the 5-year sample database once (build-bench/sample) and runs
# every benchmark on it. Extra arguments go to each benchmark (e.g. --benchmark_filter=Daily).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVORI_BUILD_TESTS=OFF -DTALVORI_BUILD_BENCH=ON
cmake --build build-bench
sample=build-bench/sample
if [ ! -f "$sample/zorvadatabase" ]; then
  rm -rf "$sample"
  build-bench/bin/talvori-sample --output "$sample" --now "2026-06-15 19:00"
fi
export QT_QPA_PLATFORM=offscreen
build-bench/bin/bench_sumgrid "$@"
# The report forms only read.
build-bench/bin/bench_reports "$sample" "$@"
build-bench/bin/bench_customers "$sample" "$@"
# Reads only (auto-record off): runs on the sample itself.
build-bench/bin/bench_booking "$sample" "$@"
# Makes its own database of 60,001 customers.
build-bench/bin/bench_maintenance "$@"
# These write to the sample (the board marks booked rooms), so each gets a fresh copy.
for bench in bench_room_board bench_hotpaths bench_front_desk bench_paybill; do
  rm -rf build-bench/run && cp -r "$sample" build-bench/run
  "build-bench/bin/$bench" build-bench/run "$@"
done
