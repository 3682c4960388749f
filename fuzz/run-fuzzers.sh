#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build directory and
# runs each of them for a while from its seed corpus, JOBS at a time. A
# finding (a crash, a sanitizer report, an input that takes more than 10 s
# or 1 GB, so that a quadratic or unbounded case shows) fails the run; the
# input that caused it is kept in BUILD_DIR/findings/.
#   run-fuzzers.sh SOURCE_DIR BUILD_DIR JOBS SECONDS
set -uo pipefail

ROOT="$1"
BUILD="$2"
JOBS="${3:-2}"
SECONDS_EACH="${4:-60}"

say() { printf 'emberdrift: %s\n' "$*" >&2; }

if ! command -v clang++ >/dev/null 2>&1; then
  say "the fuzzers need clang++"
  exit 1
fi
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMBERDRIFT_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >&2 || exit 1
fi
say "building the fuzzers in $BUILD"
cmake --build "$BUILD" -j "$JOBS" --target fuzzers >&2 || { say "the fuzzer build failed"; exit 1; }

mkdir -p "$BUILD/findings" "$BUILD/logs"
fuzzers=()
for program in "$BUILD"/bin/fuzz-*; do
  [ -x "$program" ] && fuzzers+=("$program")
done
if [ "${#fuzzers[@]}" -eq 0 ]; then
  say "no fuzzer was built"
  exit 1
fi

# One fuzzer: its own growing corpus first (libFuzzer adds to the first
# directory), the seeds of the repository after it.
fuzz() {
  local program="$1" name
  name="$(basename "$program")"
  mkdir -p "$BUILD/corpus/$name"
  local seeds=()
  [ -d "$ROOT/fuzz/corpus/$name" ] && seeds=("$ROOT/fuzz/corpus/$name")
  "$program" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="$BUILD/findings/$name-" "$BUILD/corpus/$name" "${seeds[@]}" \
    >"$BUILD/logs/$name.log" 2>&1
  echo $? >"$BUILD/logs/$name.rc"
}

say "fuzzing ${#fuzzers[@]} targets for ${SECONDS_EACH} s each, $JOBS at a time"
rm -f "$BUILD"/logs/*.rc
running=0
for program in "${fuzzers[@]}"; do
  if [ "$running" -ge "$JOBS" ]; then
    wait -n
    running=$((running - 1))
  fi
  fuzz "$program" &
  running=$((running + 1))
done
wait

failed=()
for program in "${fuzzers[@]}"; do
  name="$(basename "$program")"
  log="$BUILD/logs/$name.log"
  if [ "$(cat "$BUILD/logs/$name.rc" 2>/dev/null)" = 0 ]; then
    say "$name: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second\(s\)' "$log" | tail -1), no finding"
  else
    failed+=("$name")
    tail -n 60 "$log" >&2
  fi
done
if [ "${#failed[@]}" -gt 0 ]; then
  say "fuzzers with findings: ${failed[*]} (inputs in $BUILD/findings/)"
  exit 1
fi
