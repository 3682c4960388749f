#!/usr/bin/env bash
# The engine's, the host's, the panel's and the reliability tests built a
# second time with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer, and run there: any report fails the run.
#   sanitized-tests.sh SOURCE_DIR BUILD_DIR JOBS
set -uo pipefail

ROOT="$1"
BUILD="$2"
JOBS="${3:-2}"
TESTS=(test-engine test-host test-panel test-metaball test-reliability test-reliability-soak)

say() { printf 'emberdrift: %s\n' "$*" >&2; }

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMBERDRIFT_SANITIZE=ON >&2 || exit 1
fi
say "building the sanitizer configuration in $BUILD"
cmake --build "$BUILD" -j "$JOBS" --target "${TESTS[@]}" >&2 || { say "the sanitizer build failed"; exit 1; }

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen

failed=()
for test in "${TESTS[@]}"; do
  options=(--gtest_brief=1)
  # The long soak is for ./emberdrift test -L soak in the main build.
  [ "$test" = test-reliability-soak ] && options+=(--gtest_filter=SoakTest.ShortRun)
  say "sanitized: $test"
  # A hang fails instead of stalling the run.
  timeout 900 "$BUILD/bin/$test" "${options[@]}" || failed+=("$test")
done

if [ "${#failed[@]}" -gt 0 ]; then
  say "sanitized tests failed: ${failed[*]}"
  exit 1
fi
say "sanitized tests passed"
