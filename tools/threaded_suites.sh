#!/usr/bin/env bash
# Lists the GoogleTest suites of test binaries that start a thread, as a TSAN_FILTER for tests/CMakeLists.txt:
# each suite runs alone in a process whose thread starts a preloaded library counts.
#   bash tools/threaded_suites.sh BUILD_FOLDER BINARY...   (e.g. build/asan zorbs_game_tests)
# A suite that starts no thread has nothing for ThreadSanitizer to check, so a binary whose TSAN_FILTER names
# only the suites printed here keeps every check while building and running far less under it.
set -euo pipefail
build=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/count.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
static int started;
static void report(void)
{
    const char *name = getenv("QF_THREAD_COUNT_FILE");
    FILE *out = name ? fopen(name, "w") : NULL;
    if (out) { fprintf(out, "%d\n", started); fclose(out); }
}
__attribute__((constructor)) static void init(void) { atexit(report); }
int pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*body)(void *), void *arg)
{
    static int (*real)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    if (!real) real = (int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *))dlsym(RTLD_NEXT, "pthread_create");
    __sync_fetch_and_add(&started, 1);
    return real(thread, attr, body, arg);
}
C
cc -shared -fPIC -O2 -o "$work/count.so" "$work/count.c" -ldl
for binary in "$@"; do
  suites=()
  while IFS= read -r line; do
    suites+=("${line%.}")
  done < <("$build/tests/$binary" --gtest_list_tests | grep -v '^ ' | grep '\.$')
  threaded=()
  for suite in "${suites[@]}"; do
    count="$work/$binary.count"
    rm -f "$count"
    # Only the test binary is preloaded (a wrapper like timeout would write the count file last).
    QF_THREAD_COUNT_FILE="$count" ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 LD_PRELOAD="$work/count.so" \
      ALSOFT_DRIVERS=null LP_NUM_THREADS=0 "$build/tests/$binary" --gtest_filter="$suite.*" > "$work/out.txt" 2>&1 || true
    if [ -s "$count" ] && [ "$(cat "$count")" != 0 ]; then
      threaded+=("$suite.*")
    fi
  done
  (IFS=:; echo "$binary: ${threaded[*]}")
done
