#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: every test in clang's
# ASan+UBSan build, the build-dependent ones again in GCC's optimised build (which
# also makes the program and the benchmarks), the threaded tests under clang's
# TSan, and a short run of each fuzz target from clang's fuzz build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

jobs=$(nproc)
# Tests spend part of their time waiting (servers, other threads, a device's pace): twice as many run at once as
# there are cores, as far as memory allows (a launch test under the sanitizers holds about a gigabyte).
memory_gb=$(awk '/^MemAvailable:/ { printf "%d", $2 / 1048576 }' /proc/meminfo)
test_jobs=$((jobs * 2))
[ "$test_jobs" -gt $((memory_gb * 2 / 3)) ] && test_jobs=$((memory_gb * 2 / 3))
[ "$test_jobs" -lt "$jobs" ] && test_jobs=$jobs
# Let ccache reuse objects built in another checkout of the same sources.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Tests never need a sound card; OpenAL's loopback device still renders.
export ALSOFT_DRIVERS=null
logs=$(mktemp -d)
# A build running beside a test stage (its subshell's pid) is stopped with its compilers when the run stops.
beside_build=
stop_tree() {
  local child
  for child in $(pgrep -P "$1" || true); do
    stop_tree "$child"
  done
  kill "$1" 2>/dev/null || true
}
stop_beside_build() {
  [ -n "$beside_build" ] && stop_tree "$beside_build"
  beside_build=
}
trap 'stop_beside_build; rm -rf "$logs"' EXIT
# With QF_PRUNE_BUILDS=1 (CI) a build folder is emptied, its test results kept, once its tests have run: the
# four builds together need about 15 GB, one at a time about 8.
prune_build() {
  [ "${QF_PRUNE_BUILDS:-0}" = 1 ] || return 0
  find "$1" -mindepth 1 -maxdepth 1 ! -name test-results -exec rm -rf {} +
}
echo "== disk: $(df -h --output=avail . | tail -1 | tr -d ' ') free"
# Debug information in the sanitizer builds is line tables only: their reports keep files, lines and
# functions, and compiling costs 15-30% less than with full debug information. The optimised build, which
# reports nothing of the kind, has none.
line_tables=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
             -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1)
# The optimised build links with the system linker: GCC's -O2 objects linked by LLVM's linker end in
# terminate() on exceptions thrown through the JSON parser. The unoptimised sanitizer and fuzz builds link with
# LLVM's linker, three times faster there, with their exceptions caught as they should be. Their programs are
# not position-independent: the sanitizers' metadata made a test program carry some nine million relocations,
# which each process applied at start and each link wrote (links half as long, starts 0.2-0.4 s shorter).
configure() { cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE="$2" "${line_tables[@]}" \
  -DCMAKE_EXE_LINKER_FLAGS= -DCMAKE_SHARED_LINKER_FLAGS= "${@:3}" >/dev/null; }
fast_link=(-DCMAKE_EXE_LINKER_FLAGS="-fuse-ld=lld -no-pie")

# Wall time and CPU seconds (user + system, of the processes each stage waited for) of each stage, printed at
# the end: half the CPU seconds of a build stage is about its time on two cores, on any machine.
# `times` runs in this shell (a subshell's children are not this shell's); its second line is the children's
# user and system time, e.g. "12m3.456s 0m45.678s".
cpu_seconds() {
  times > "$logs/times"
  awk 'NR == 2 { t = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] } printf "%d", t }' "$logs/times"
}
# ctest over a build, its output kept in a log; when it fails, the failed GoogleTest cases are named last, each
# with a command that runs it alone, and the run stops.
run_ctest() {
  local build=$1 log=$2 status=0
  shift 2
  # Each run starts without the results and the tests' saved data of a run before.
  rm -rf "$build/test-results" "$build/test-home"
  ctest --test-dir "$build" "$@" | tee "$log" || status=$?
  if [ "$status" != 0 ]; then
    python3 tools/test_results.py --failed "$log" "$build/test-results" "$build"
    exit "$status"
  fi
}
stages=()
stage_start=$SECONDS
stage_cpu=0
# Two cores' estimate in seconds: per stage the larger of its wall time and half its CPU seconds.
two_cores=0
stage() {
  local now=$SECONDS cpu wall used
  cpu_seconds > "$logs/cpu"
  cpu=$(< "$logs/cpu")
  wall=$((now - stage_start))
  used=$((cpu - stage_cpu))
  if [ -n "${stage_name:-}" ]; then
    stages+=("$(printf '%-44s %5ds %6d' "$stage_name" "$wall" "$used")")
    two_cores=$((two_cores + (wall > used / 2 ? wall : used / 2)))
    echo "== done in ${wall}s wall, ${used} CPU s: $stage_name"
  fi
  stage_name=$1
  stage_start=$now
  stage_cpu=$cpu
  [ -n "$1" ] && echo "== $1"
  return 0
}

# The generators use one core: they run beside the optimised build, and the run stops after it if they fail.
stage "normal build, asset generators beside it"
bash tools/check_assets.sh > "$logs/assets" 2>&1 &
assets_pid=$!

# The optimised build makes the program, the benchmarks and the tests whose outcome depends on the build
# (label "plain": golden floating-point bits, match hashes and brackets at -O2, and the launch walks that once
# failed only there; with QF_PLAIN_LAUNCH_TESTS=1 every launch test); every test runs under ASan+UBSan below.
plain_launch=OFF
[ "${QF_PLAIN_LAUNCH_TESTS:-0}" = 1 ] && plain_launch=ON
configure build/normal RelWithDebInfo -DQF_WERROR=ON -DQF_PLAIN_LAUNCH_TESTS="$plain_launch"
python3 tools/check_layering.py build/normal
cmake --build build/normal -j "$jobs" --target zorbstdvorn zg_loopback_servers qf_benchmarks qf_plain_tests \
  zg_match_runner zg_profile_values
assets_status=0
wait "$assets_pid" || assets_status=$?
cat "$logs/assets"
[ "$assets_status" = 0 ] || exit 1
# The optimised build's tests, its damaged-assets check and the end-to-end run of its shipped program and servers
# (two players through the UI scripts: the tutorial, then whole online matches against each other, over the legacy
# network manager and again over the connection manager) mostly wait: they run beside the ASan+UBSan build, which
# gives way to them (nice). Their output follows the build's; a failure among them stops the run there. The
# shipped program's peak memory over the tutorial (start, the first match, back to the menu) is printed after
# them.
stage "normal tests and end-to-end run, ASan+UBSan build beside them"
(
  run_ctest build/normal "$logs/normal" -j "$test_jobs" -L plain --no-tests=error --output-on-failure
  bash tools/check_damaged_assets.sh build/normal/platform/desktop/zorbstdvorn
  bash tools/play_end_to_end.sh --game build/normal/platform/desktop/zorbstdvorn
  # The same program and servers over the connection manager: a new player's tutorial, then a match on lives.
  bash tools/play_end_to_end.sh --game build/normal/platform/desktop/zorbstdvorn --networking transitional \
    --output build/end-to-end-transitional --scripts "tutorial winone"
  python3 tools/peak_memory.py --game build/normal/platform/desktop/zorbstdvorn
) > "$logs/beside" 2>&1 &
beside_pid=$!
build_status=0
# clang builds it: the same tree costs it about a third of GCC's compiling with these sanitizers, and the match
# hashes recorded at -O0 then replay from clang's code here and from GCC's at -O2 in the optimised build.
CC=clang CXX=clang++ configure build/asan Debug -DQF_SANITIZE=address,undefined -DQF_BUILD_BENCH=OFF -DQF_WERROR=ON \
  "${fast_link[@]}" &&
  nice -n 10 cmake --build build/asan -j "$jobs" || build_status=$?
beside_status=0
wait "$beside_pid" || beside_status=$?
echo "== normal tests and end-to-end run"
cat "$logs/beside"
[ "$beside_status" = 0 ] || exit "$beside_status"
[ "$build_status" = 0 ] || exit "$build_status"
prune_build build/normal

# The ASan+UBSan tests leave the cores idle for about a third of their time (their servers, other threads and a
# device's pace): the TSan build runs beside them and gives way to them (nice), with as many compile jobs as
# the memory the tests hold leaves room for (two gigabytes a job). When the tests end first and the build ran
# with fewer jobs than cores, it is stopped and goes on with every core (ninja keeps what it finished). clang
# builds it: its ThreadSanitizer build of the threaded tests costs 40% less compiling than GCC's.
stage "ASan+UBSan tests, TSan build beside them"
beside_jobs=$(((memory_gb - test_jobs) / 2))
[ "$beside_jobs" -gt "$jobs" ] && beside_jobs=$jobs
[ "$beside_jobs" -lt 1 ] && beside_jobs=1
(
  CC=clang CXX=clang++ configure build/tsan Debug -DQF_SANITIZE=thread -DQF_BUILD_BENCH=OFF "${fast_link[@]}" &&
    nice -n 10 cmake --build build/tsan -j "$beside_jobs" --target qf_threaded_tests
) > "$logs/tsan_build" 2>&1 &
beside_build=$!
rm -rf build/asan/test-output
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_ctest build/asan "$logs/asan" -j "$test_jobs" --no-tests=error --output-on-failure
# No picture the launch tests saved may show the missing-texture checker.
/usr/bin/python3 tools/check_launch_pictures.py build/asan/test-output
prune_build build/asan
if [ "$beside_jobs" -lt "$jobs" ] && kill -0 "$beside_build" 2>/dev/null; then
  stop_beside_build
  wait || true
  echo "== TSan build: the rest with $jobs jobs"
  CC=clang CXX=clang++ configure build/tsan Debug -DQF_SANITIZE=thread -DQF_BUILD_BENCH=OFF "${fast_link[@]}"
fi
build_status=0
if [ -n "$beside_build" ]; then
  wait "$beside_build" || build_status=$?
  beside_build=
fi
[ "$build_status" = 0 ] || { cat "$logs/tsan_build"; exit "$build_status"; }
tail -1 "$logs/tsan_build"
cmake --build build/tsan -j "$jobs" --target qf_threaded_tests
stage "TSan tests"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp" \
  run_ctest build/tsan "$logs/tsan" -j "$test_jobs" -L threaded --no-tests=error --output-on-failure
prune_build build/tsan

# The fuzz targets, built by clang with libFuzzer's coverage and its sanitizers.
stage "fuzz build (libFuzzer targets)"
CC=clang CXX=clang++ configure build/fuzz Debug -DQF_BUILD_FUZZ=ON -DQF_BUILD_BENCH=OFF "${fast_link[@]}"
cmake --build build/fuzz -j "$jobs" --target qf_fuzzers
stage "fuzz runs, a short run each"
# One short run of a target: its corpus replayed, then fuzzed for the rest of $fuzz_seconds seconds; its output
# goes to $2/output.txt, a failing input is shown by report_fuzzer.
# Four seconds a target: with 91 targets, about four minutes on two cores (each run also takes about a second
# to start, replay its corpus and end).
fuzz_seconds=4
run_fuzzer() {
  local fuzzer=$1 work=$2 corpus=fuzz/corpus/$1
  mkdir "$work/corpus"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work/corpus"/
  local dict=()
  [ -f "fuzz/dict/$fuzzer.dict" ] && dict=(-dict="fuzz/dict/$fuzzer.dict")
  "build/fuzz/fuzz/$fuzzer" -seed=1 -max_total_time=$fuzz_seconds -rss_limit_mb=2048 -artifact_prefix="$work/" \
    "${dict[@]}" "$work/corpus" > "$work/output.txt" 2>&1
}
# The run's exit status goes to $2/status: waiting on a saved process id can fail once the shell's many short
# children have reused that id (ids wrap within a run on a busy machine), which reported a passing target failed.
run_fuzzer_recorded() {
  local status=0
  run_fuzzer "$1" "$2" || status=$?
  echo "$status" > "$2/status"
}
report_fuzzer() {
  local fuzzer=$1 work=$2 status=$3
  echo "-- $fuzzer"
  if [ "$status" != 0 ]; then
    [ "$status" = missing ] && echo "$fuzzer left no exit status"
    [ -f "$work/output.txt" ] || echo "$fuzzer left no output" > "$work/output.txt"
    tail -60 "$work/output.txt"
    echo "$fuzzer failed; the input that failed:"
    for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
      [ -f "$artifact" ] && base64 -w 0 "$artifact" && echo
    done
    return 1
  fi
  tail -1 "$work/output.txt"
}
# Targets run $jobs at a time, each for its full time on its own core; results are reported in target order.
fuzz_work=$(mktemp -d)
trap 'rm -rf "$logs" "$fuzz_work"' EXIT
fuzzers=($(tr ';' ' ' < build/fuzz/fuzzers.txt))
for fuzzer in "${fuzzers[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  mkdir "$fuzz_work/$fuzzer"
  run_fuzzer_recorded "$fuzzer" "$fuzz_work/$fuzzer" &
done
wait
fuzz_failed=0
for fuzzer in "${fuzzers[@]}"; do
  status=missing
  [ -f "$fuzz_work/$fuzzer/status" ] && status=$(< "$fuzz_work/$fuzzer/status")
  report_fuzzer "$fuzzer" "$fuzz_work/$fuzzer" "$status" || fuzz_failed=1
done
[ "$fuzz_failed" = 0 ] || exit 1
prune_build build/fuzz

stage ""
echo "== wall time and CPU seconds per stage"
printf '%-44s %6s %6s\n' "stage" "wall" "CPU s"
printf '%s\n' "${stages[@]}"
cpu_seconds > "$logs/cpu"
printf '%-44s %5ds %6d\n' "total" "$SECONDS" "$(< "$logs/cpu")"
printf '%-44s %5dm\n' "on 2 cores, about" $((two_cores / 60))
if [ "$two_cores" -gt $((45 * 60)) ]; then
  echo "== warning: on 2 cores this run would take about $((two_cores / 60)) minutes, over the 45-minute goal"
fi

# One closing line over the three ctest runs, counting the test cases of each binary.
python3 tools/test_results.py "$logs/normal" build/normal/test-results "$logs/asan" build/asan/test-results \
  "$logs/tsan" build/tsan/test-results
