#!/usr/bin/env bash
# A wedge through a real one-node Slurm cluster, started and stopped here,
# against the same wedge run by local workers: every recording, every
# variant's picture and the contact sheet are the same bytes, and index.json
# is the same apart from times and host names. The wedge's folder is named
# so that a shell would run, split or expand it and sbatch would read it as
# a file name pattern; nothing of that may happen. Then --no-wait with
# --collect, --resume with nothing left to run, and a cancelled job whose
# variants the index lists as missing, with how Slurm ended them. Nothing
# of the cluster or the wedge is left running.
#
#   slurm-wedge-test.sh EMBERDRIFT_HOST NODE
# Exit status 77 (ctest's SKIP_RETURN_CODE) only when the daemons cannot run
# on this machine at all; any other trouble fails.
set -euo pipefail

HOST="$1"
NODE="$2"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
CLUSTER="$HERE/slurm-cluster.sh"
SKIP=77
began=$SECONDS

fail() { printf 'FAILED: %s\n' "$*" >&2; exit 1; }

# Short: munge's socket lives in it.
DIR="$(mktemp -d "${TMPDIR:-/tmp}/ed-slurm.XXXXXX")"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/ed-wedge.XXXXXX")"
finish() {
  local rc=$? left
  "$CLUSTER" stop "$DIR" || rc=1
  left="$(pgrep -a -f -- "$WORK" || true)"
  if [ -n "$left" ]; then
    printf 'FAILED: wedge processes left running:\n%s\n' "$left" >&2
    pkill -KILL -f -- "$WORK" || true
    rc=1
  fi
  if [ "$rc" -eq 0 ] || [ "$rc" -eq "$SKIP" ]; then rm -rf "$DIR" "$WORK"; else echo "kept for a look: $DIR $WORK" >&2; fi
  exit "$rc"
}
trap finish EXIT
trap 'exit 130' INT TERM

start_rc=0
"$CLUSTER" start "$DIR" "$$" || start_rc=$?
if [ "$start_rc" -eq 3 ]; then
  echo "SKIPPED: the Slurm daemons cannot run on this machine (reason above); the wedge was not run on a cluster" >&2
  exit "$SKIP"
fi
[ "$start_rc" -eq 0 ] || fail "the cluster did not start (logs above)"
eval "$("$CLUSTER" env "$DIR")"
export SLURM_CONF

AXES=(--vary RateKnob=1,3 --vary PowerKnob=0.04:0.08:3 --frames 40 --set GravityKnob=0.5)
ODD="$WORK/it's \$(touch pwned) \`touch pwned\` %a %% \\ x"
cd "$WORK"
LOCAL="$WORK/local"

run() { # EXPECTED-STATUS WHAT ARGS...
  local expected="$1" what="$2" rc=0
  shift 2
  "$HOST" wedge "$@" >"$WORK/out.txt" 2>"$WORK/err.txt" || rc=$?
  [ "$rc" -eq "$expected" ] || fail "$what: exit status $rc instead of $expected:
$(cat "$WORK/err.txt")"
}

# The same wedge as an index without times and host names, to compare.
bare_index() {
  "$NODE" -e '
    const index = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    for (const v of index.variants) for (const k of ["started", "finished", "seconds", "host"]) delete v[k];
    process.stdout.write(JSON.stringify(index, null, 1));' "$1"
}

same_wedge() { # DIR-A DIR-B
  local a="$1" b="$2" f n=0
  for f in "$a"/*.glb "$a"/*.png; do
    [ -e "$f" ] || continue
    n=$((n + 1))
    cmp -s "$f" "$b/$(basename "$f")" || fail "$(basename "$f") differs between the local wedge and the cluster's"
  done
  [ "$n" -eq 13 ] || fail "$n recordings and pictures in $a instead of 6 + 6 + the contact sheet"
  [ "$(cd "$b" && ls -- *.glb *.png | wc -l)" -eq 13 ] || fail "the cluster's wedge has other files: $(ls "$b")"
  [ "$(bare_index "$a/index.json")" = "$(bare_index "$b/index.json")" ] ||
    fail "index.json differs beyond times and host names:
$(diff <(bare_index "$a/index.json") <(bare_index "$b/index.json") || true)"
}

# ---- the wedge on the cluster and on this machine ------------------------
run 0 "the wedge on the cluster" "${AXES[@]}" --slurm --slurm-args "--comment='a wedge test' --time=10" -o "$ODD"
run 0 "the wedge on this machine" "${AXES[@]}" --jobs 3 -o "$LOCAL"
same_wedge "$LOCAL" "$ODD"
pwned="$(find "$WORK" -name pwned)"
[ -z "$pwned" ] || fail "the folder's name was run by a shell: $pwned"
[ -s "$ODD/job.sh" ] && [ -s "$ODD/slurm-job.json" ] || fail "no job script or job record in the cluster's wedge"
tasks="$(cd "$ODD" && ls slurm-*_*.out | wc -l)"
[ "$tasks" -eq 6 ] || fail "$tasks task outputs in the cluster's wedge instead of 6"
leftovers="$(find "$ODD" "$LOCAL" -name '.*' -type f)"
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"
echo "a wedge of 6 variants on the cluster: the same recordings, pictures, contact sheet and index as locally"

# ---- complete already: nothing is submitted -----------------------------
run 0 "the wedge resumed" "${AXES[@]}" --slurm --resume -o "$ODD"
grep -qx 'wedge: 6 variants are complete already; 0 variants to run' "$WORK/err.txt" ||
  fail "resume said: $(cat "$WORK/err.txt")"

# ---- submitted without waiting, collected later --------------------------
LATER="$WORK/later"
run 0 "the wedge submitted" "${AXES[@]}" --slurm --no-wait -o "$LATER"
[ ! -e "$LATER/index.json" ] || fail "--no-wait wrote an index before the tasks ran"
grep -q "wedge --collect '$LATER'" "$WORK/err.txt" || fail "--no-wait did not say how to collect: $(cat "$WORK/err.txt")"
run 0 "the wedge collected" --collect "$LATER"
same_wedge "$LOCAL" "$LATER"
echo "--no-wait, then --collect: the same wedge"

# ---- a job cancelled before its tasks end --------------------------------
CANCELLED="$WORK/cancelled"
run 0 "the long wedge submitted" --vary RateKnob=1,2 --realtime --frames 900 --slurm --no-wait -o "$CANCELLED"
job="$("$NODE" -e 'process.stdout.write(JSON.parse(require("fs").readFileSync(process.argv[1])).job)' \
         "$CANCELLED/slurm-job.json")"
deadline=$((SECONDS + 30))
until [ "$(squeue -h -j "$job" -t RUNNING | wc -l)" -eq 2 ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the tasks of job $job did not start in 30 s"
  sleep 0.2
done
sleep 1
scancel "$job"
run 1 "the cancelled wedge collected" --collect "$CANCELLED"
"$NODE" -e '
  const index = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
  const want = (v) => `Slurm task ${v.number} of job ${process.argv[2]} ended CANCELLED`;
  if (index.counts.missing !== 2) throw new Error(`counts ${JSON.stringify(index.counts)}`);
  for (const v of index.variants)
    if (v.result !== "missing" || !v.message.startsWith(want(v))) throw new Error(JSON.stringify(v));' \
  "$CANCELLED/index.json" "$job" || fail "the cancelled variants are not listed as missing with how they ended"
leftovers="$(find "$CANCELLED" -name '*.glb' -o -name '*.png' ! -name contact-sheet.png -o -name '.*' -type f)"
[ -z "$leftovers" ] || fail "the cancelled tasks left files: $leftovers"
echo "a cancelled job: its variants are missing, with how Slurm ended them, and left no file"

"$CLUSTER" stop "$DIR" || fail "stop reported an error"
left="$("$CLUSTER" procs "$DIR")"
[ -z "$left" ] || fail "processes of the cluster left after stop: $left"
echo "the cluster test took $((SECONDS - began)) s"
