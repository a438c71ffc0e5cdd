#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) in build-fuzz with clang's libFuzzer,
# runs each over its corpus, then fuzzes it afresh for SECONDS (default 30),
# two targets at a time (libFuzzer is single-threaded). Fresh inputs go to a
# scratch folder, never into the repository's corpus. Fails when any target
# finds a crash, a sanitizer report or a broken property; the input is printed.
#
#   scripts/run-fuzz.sh [SECONDS]
#   FUZZ_TARGETS="reply gbk" scripts/run-fuzz.sh 300   # some targets only
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
build=build-fuzz
cc=clang-14
cxx=clang++-14

if [ ! -f "$build/build.ninja" ]; then
    nice -n 5 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
        -DPOOLBRIDGE_FUZZ=ON -DPOOLBRIDGE_BUILD_TESTS=OFF >/dev/null || exit 1
fi
nice -n 5 cmake --build "$build" --target fuzz_targets -j "$(nproc)" || exit 1

targets="${FUZZ_TARGETS:-$(ls tests/fuzz/corpus)}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/pb-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:symbolize=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# One target: the corpus once (every seed and regression must pass), then a
# fresh run that starts from the corpus and writes what it learns to scratch.
run_target() {
    local name="$1" binary="$build/tests/fuzz/fuzz_$1" log="$scratch/$1.log"
    local fresh="$scratch/$1.corpus" found="$scratch/$1.found/"
    mkdir -p "$fresh" "$found"
    {
        "$binary" -runs=0 -timeout=20 -rss_limit_mb=2048 -artifact_prefix="$found" \
            "tests/fuzz/corpus/$name" &&
            "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=16384 \
                -print_final_stats=1 -artifact_prefix="$found" "$fresh" "tests/fuzz/corpus/$name"
    } >"$log" 2>&1
    echo $? >"$scratch/$1.rc"
}

running=0
for name in $targets; do
    run_target "$name" &
    running=$((running + 1))
    if [ "$running" -ge 2 ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

failed=0
printf '%-16s %12s %10s  %s\n' target executions exec/s result
for name in $targets; do
    log="$scratch/$name.log"
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
    if [ "$(cat "$scratch/$name.rc")" = 0 ]; then
        printf '%-16s %12s %10s  %s\n' "$name" "${runs:-?}" "${speed:-?}" ok
        continue
    fi
    failed=1
    printf '%-16s %12s %10s  %s\n' "$name" "${runs:-?}" "${speed:-?}" FAILED
    grep -a -m1 -E 'property broken|ERROR: (Address|Undefined|libFuzzer)|runtime error' -A3 "$log" |
        sed 's/^/    /'
    for input in "$scratch/$name.found/"*; do
        [ -f "$input" ] || continue
        echo "    input $(basename "$input") ($(stat -c %s "$input") bytes):"
        head -c 512 "$input" | od -An -c | head -12 | sed 's/^/      /'
        mkdir -p "$build/fuzz-findings/$name"
        cp "$input" "$build/fuzz-findings/$name/"
    done
    [ -d "$build/fuzz-findings/$name" ] &&
        echo "    kept in $build/fuzz-findings/$name; replay: $build/tests/fuzz/fuzz_$name <input>"
done
exit "$failed"
