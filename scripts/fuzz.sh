#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs every fuzz/<subsystem>/fuzz_<name>.cpp for the
# given number of seconds (default 20), several side by side (JOBS, default 8), each starting from
# its seed folder fuzz/<subsystem>/fuzz_<name>/. Prints each target's executions a second and the
# coverage it reached (cov: code edges, ft: features, of libFuzzer's last stats line) at the end;
# fails when a target finds a fault (undefined behaviour included), whose input and log are kept in
# build-fuzz/artifacts/. An input is a hang after 30 s: a busy machine can stall a target for
# several seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
jobs=${JOBS:-8}
bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DGILD_FUZZ=ON -DGILD_TESTS=OFF -DGILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j8
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1

# Each run fuzzes a copy of its seeds, so the tree keeps only the seeds; the copies and the logs
# go when the script ends, but for the log of a target that found a fault.
work=$(mktemp -d "${TMPDIR:-/tmp}/gild-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
artifacts=build-fuzz/artifacts
mkdir -p "$artifacts"

run_target() {
  local src=$1 name seeds status=0
  name=$(basename "$src" .cpp)
  seeds="$(dirname "$src")/$name"
  mkdir -p "$work/$name"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work/$name"/
  "build-fuzz/fuzz/$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$name-" "$work/$name" >"$work/$name.log" 2>&1 || status=$?
  echo "$status" >"$work/$name.status"
}

targets=$(find fuzz -name 'fuzz_*.cpp' | sort)
echo "fuzzing $(echo "$targets" | wc -l) targets for ${seconds}s each, $jobs at a time"
for src in $targets; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$src" &
done
wait

failed=0
printf '%-24s %12s %10s %6s %7s\n' target executions 'per second' cov ft
for src in $targets; do
  name=$(basename "$src" .cpp)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$name.log" | tail -n 1)
  stats=$(grep -E '^#[0-9]+.* cov: [0-9]+ ft: [0-9]+' "$work/$name.log" | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$stats")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$stats")
  note=""
  if [ "$(cat "$work/$name.status")" != 0 ]; then
    note="FAULT"
    failed=1
  elif [ "${rate:-0}" -lt 1000 ]; then
    note="(below 1,000 a second)"
  fi
  printf '%-24s %12s %10s %6s %7s %s\n' "$name" "${runs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$note"
  if [ "$note" = FAULT ]; then
    tail -n 40 "$work/$name.log"
    cp "$work/$name.log" "$artifacts/$name.log"
    echo "kept: $artifacts/$name.log $(ls "$artifacts/$name"-* 2>/dev/null | tr '\n' ' ')"
  fi
done
[ "$failed" = 0 ] && echo "fuzzing done" || { echo "fuzzing found faults (inputs and logs in $artifacts)"; exit 1; }
