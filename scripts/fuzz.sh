#!/usr/bin/env bash
# Builds the fuzzers of fuzz/ with clang's libFuzzer in build-fuzz/ and runs each for a while:
#   scripts/fuzz.sh [SECONDS [KIND...]]     (KIND: xlsx xls callerid modem; default all, 600 s)
# Each fuzzer starts from fuzz/corpus/KIND and keeps what it learns in build-fuzz/corpus/KIND;
# an input that crashes, leaks, runs out of memory or breaks an entry's promise is written to
# build-fuzz/artifacts/KIND/ (add it to fuzz/corpus/KIND once the fault is mended). The fuzzers
# run side by side, each at low priority.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(xlsx xls callerid modem)
have_fuzzer() { ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; }
if ! command -v clang++ >/dev/null || ! have_fuzzer; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends clang
  # libFuzzer comes with clang's runtime package of the same version.
  have_fuzzer || "${sudo_cmd[@]}" apt-get install -y --no-install-recommends \
    "libclang-rt-$(clang --version | sed -n 's/.*version \([0-9]*\).*/\1/p' | head -1)-dev"
fi
if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTALVORI_FUZZ=ON -DTALVORI_BUILD_TESTS=OFF -DTALVORI_PCH=OFF
fi
cmake --build build-fuzz --target "${kinds[@]/#/fuzz_}"
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
pids=()
for kind in "${kinds[@]}"; do
  mkdir -p "build-fuzz/corpus/$kind" "build-fuzz/artifacts/$kind"
  # Memory: far more than any accepted input needs, far less than a bomb would take. Time: a
  # legacy sheet of the 4,000,000 cells allowed takes a second to read under the sanitizers.
  nice -n 10 "build-fuzz/bin/fuzz_$kind" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=1024 \
    -malloc_limit_mb=512 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$kind/" \
    "build-fuzz/corpus/$kind" "fuzz/corpus/$kind" >"build-fuzz/fuzz-$kind.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz_${kinds[$i]}: nothing found ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/fuzz-${kinds[$i]}.log" || true))"
  else
    echo "fuzz_${kinds[$i]}: FOUND something, see build-fuzz/fuzz-${kinds[$i]}.log and build-fuzz/artifacts/${kinds[$i]}/"
    status=1
  fi
done
exit $status
