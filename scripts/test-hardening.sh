#!/usr/bin/env bash
# The Linux suite once more under the sanitizers, with clang:
#   1. every test under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan);
#   2. the fuzz targets over their corpora and afresh (scripts/run-fuzz.sh);
#   3. the service's threaded tests (engine, intake, socket, number worker,
#      clocks and workers) under ThreadSanitizer (build-tsan).
# Each stage prints its minutes; any report fails the script.
#
#   scripts/test-hardening.sh [FUZZ_SECONDS]
set -uo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds="${1:-30}"
cc=clang-14
cxx=clang++-14
# -O1 with line tables only: the sanitizers' stacks still name file and line,
# and the builds take about half as long as RelWithDebInfo.
flags="-O1 -gline-tables-only -fno-omit-frame-pointer"
# What the suite needs, without the benchmarks, the screenshots and the client.
test_targets=(core_tests net_tests ui_tests service-driver)

failed=()
stage() {
    local name="$1"
    shift
    local start=$SECONDS
    echo "=== $name"
    if "$@"; then
        echo "=== $name: passed in $(((SECONDS - start + 30) / 60)) min ($((SECONDS - start)) s)"
    else
        echo "=== $name: FAILED after $(((SECONDS - start + 30) / 60)) min ($((SECONDS - start)) s)"
        failed+=("$name")
    fi
}

configure() { # build-dir, extra cmake arguments...
    local dir="$1"
    shift
    [ -f "$dir/build.ninja" ] ||
        nice -n 5 cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE= \
            -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@" >/dev/null
}

asan_suite() {
    configure build-asan -DPOOLBRIDGE_SANITIZE=ON \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" || return 1
    nice -n 5 cmake --build build-asan --target "${test_targets[@]}" -j "$(nproc)" || return 1
    # The Wine-labelled tests are left out: what they add over the ui tests is
    # the Win32 helper and the doubles, mingw-built and never instrumented,
    # and they need Xvfb, a Wine prefix and minutes of wineboot, which this
    # run's budget has not. scripts/test.sh runs them.
    # (Their executables are not built here: ctest lists them as *_NOT_BUILT.)
    ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1" \
        UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
        QT_QPA_PLATFORM=offscreen \
        ctest --test-dir build-asan --output-on-failure -j 2 --timeout 300 -LE wine -E '_NOT_BUILT$'
}

# The tests whose code runs on the engine's worker threads: the service
# from start to stop, the SMS intake from record files and the socket, the
# number worker's passes, the clocks, waiters and worker pools under them.
tsan_tests='^(Service|TurnedService|ServiceDay|ServiceDayWithoutClock|KilledClient|RecordIntake|RecordIntakePollOnly|SocketIntake|LateFeeRates|Passes|PortTable|Announce|UploadOutcome|IntakePositions|RecordFile|RecordLines|SocketSms|ServiceLog|Clock|ClockTimer|Waiter|WorkerPool|PeriodicTask|RunThenCallback|DelayWithEvents|BackgroundWork)\.'

# Left out: the tests that start the client as a process of its own
# (service-driver) and kill it. Qt 6.4's QProcess starts a child with clone()
# (forkfd), and LLVM 14's ThreadSanitizer fails its own check in the child
# after that clone ("CHECK failed: tsan_rtl.cpp:234 ((!thr->slot)) != (0)",
# in ForkAfter): the child hangs in the runtime's death path, holding ctest's
# output pipe, and the test waits out its timeout. A fault of the tool, not of
# the tests; ASan runs them.
tsan_excluded='^(ServiceDayWithoutClock\.TheLockOfAClientThatWasKilledIsTakenOver|KilledClient\.KilledMidServiceAndStartedAgainLosesNothing)$'

tsan_suite() {
    configure build-tsan -DCMAKE_C_FLAGS="$flags -fsanitize=thread" \
        -DCMAKE_CXX_FLAGS="$flags -fsanitize=thread" \
        -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread || return 1
    nice -n 5 cmake --build build-tsan --target core_tests ui_tests service-driver \
        -j "$(nproc)" || return 1
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/sanitizers/tsan.supp" \
        QT_QPA_PLATFORM=offscreen \
        ctest --test-dir build-tsan --output-on-failure -j 2 --timeout 300 -R "$tsan_tests" \
        -E "$tsan_excluded"
}

stage "ASan+UBSan suite" asan_suite
stage "fuzzing" scripts/run-fuzz.sh "$fuzz_seconds"
stage "TSan service tests" tsan_suite

if [ "${#failed[@]}" -gt 0 ]; then
    echo "failed: ${failed[*]}"
    exit 1
fi
echo "all hardening stages passed"
