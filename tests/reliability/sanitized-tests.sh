#!/usr/bin/env bash
# The engine's, the host's, the panel's, the metaball library's and the reliability tests built a
# second time with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer, and run there: any report fails the run. Then the host
# application itself with the real module, both built with the sanitizers,
# end to end: a recording, a preview, a shatter, metaballs (previewed, and
# recorded as their surfaces) and the panel's pictures. Of what
# LeakSanitizer reports there, only what the module keeps on purpose while
# it is loaded may remain (module-leaks.supp, judged by leak-report.js);
# anything else fails.
#   sanitized-tests.sh SOURCE_DIR BUILD_DIR JOBS
set -uo pipefail

ROOT="$1"
BUILD="$2"
JOBS="${3:-2}"
TESTS=(test-engine test-host test-panel test-metaball test-reliability test-reliability-soak)
HOST_TARGETS=(emberdrift-host Emberdrift2)

say() { printf 'emberdrift: %s\n' "$*" >&2; }

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMBERDRIFT_SANITIZE=ON >&2 || exit 1
fi
say "building the sanitizer configuration in $BUILD"
cmake --build "$BUILD" -j "$JOBS" --target "${TESTS[@]}" "${HOST_TARGETS[@]}" >&2 ||
  { say "the sanitizer build failed"; exit 1; }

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

# The host runs: each in a scratch folder, its standard error (the
# sanitizers' reports) and the loader's log of where it put each library
# (for the module's frames, gone from memory by the time of the leak
# report) kept there for the judge.
RUNS="$BUILD/host-runs"
rm -rf "$RUNS"
mkdir -p "$RUNS"
# A small mesh for the shatter: a 2 × 2 grid of quads.
cat >"$RUNS/grid.obj" <<'EOF'
v 0 0 0
v 1 0 0
v 2 0 0
v 0 1 0
v 1 1 0
v 2 1 0
v 0 2 0
v 1 2 0
v 2 2 0
f 1 2 5 4
f 2 3 6 5
f 4 5 8 7
f 5 6 9 8
EOF
cat >"$RUNS/shatter.json" <<'EOF'
{"objects": [{"import": "grid.obj", "select": true}], "actions": [{"frame": 2, "click": "Shatter"}]}
EOF
cat >"$RUNS/metaballs.json" <<'EOF'
{"settings": {"ParticleCombo": "Metaballs"}}
EOF

# host_run NAME OUTPUT ARGS...: OUTPUT is the file or the folder the run
# writes, which must be there afterwards, so that a run that did nothing
# cannot pass.
host_run() {
  local name="$1" output="$2"
  shift 2
  say "sanitized: emberdrift-host $*"
  local status=0
  # A sanitizer's report ends the run with 23, told apart from the
  # command's own statuses (0, 1, 2): the judge decides on it.
  ASAN_OPTIONS=detect_leaks=1:exitcode=23 LD_DEBUG=files LD_DEBUG_OUTPUT="$RUNS/$name.loader" \
    timeout 900 "$BUILD/bin/emberdrift-host" "$@" >"$RUNS/$name.out" 2>"$RUNS/$name.err" || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 23 ]; then
    tail -n 40 "$RUNS/$name.err" >&2
    say "emberdrift-host $1 exited with $status"
    failed+=("host $name")
    return
  fi
  if [ ! -s "$output" ] && [ -z "$(ls -A "$output" 2>/dev/null)" ]; then
    say "emberdrift-host $1 wrote nothing to $output"
    failed+=("host $name")
  fi
  node "$ROOT/tests/reliability/leak-report.js" "$RUNS/$name.err" "$RUNS/$name.loader".* -- \
    "$ROOT/tests/reliability/module-leaks.supp" >&2 || failed+=("host $name")
}

host_run record "$RUNS/record.glb" record --quiet --frames 30 -o "$RUNS/record.glb"
host_run preview "$RUNS/preview" preview --quiet --frames 10 --every 5 --png "$RUNS/preview"
host_run shatter "$RUNS/shatter" preview --quiet --frames 6 --every 5 --scenario "$RUNS/shatter.json" --png "$RUNS/shatter"
host_run metaballs "$RUNS/metaballs" preview --quiet --frames 6 --every 5 --scenario "$RUNS/metaballs.json" --png "$RUNS/metaballs"
host_run metaball-surfaces "$RUNS/metaballs.glb" record --quiet --frames 8 --scenario "$RUNS/metaballs.json" -o "$RUNS/metaballs.glb"
host_run panel "$RUNS/panel" panel --png "$RUNS/panel"

if [ "${#failed[@]}" -gt 0 ]; then
  say "sanitized tests failed: ${failed[*]}"
  exit 1
fi
say "sanitized tests passed"
