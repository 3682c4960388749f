#!/usr/bin/env bash
# A real one-node Slurm cluster, started and stopped here: an array job of
# four tasks each writes its file atomically into a shared directory; the
# tasks' states and exit codes are read back without accounting; a job still
# running when the cluster stops is ended with it; nothing of the cluster is
# left running afterwards. Then a second cluster whose owner is killed
# outright (as a ctest timeout kills a test) stops by itself.
#
# Exit status 77 (ctest's SKIP_RETURN_CODE) only when the daemons cannot run
# on this machine at all; any other trouble fails.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
CLUSTER="$HERE/slurm-cluster.sh"
SKIP=77

fail() { printf 'FAILED: %s\n' "$*" >&2; exit 1; }

# Short paths: munge's socket lives in them, and unix socket paths are short.
DIR="$(mktemp -d "${TMPDIR:-/tmp}/ed-slurm.XXXXXX")"
DIR2="$(mktemp -d "${TMPDIR:-/tmp}/ed-slurm.XXXXXX")"
owner=""
# Stops the clusters whatever happens below; keeps their logs on failure.
finish() {
  local rc=$? d
  [ -z "$owner" ] || kill -KILL "$owner" 2>/dev/null || true
  for d in "$DIR" "$DIR2"; do
    "$CLUSTER" stop "$d" || rc=1
    if [ "$rc" -eq 0 ] || [ "$rc" -eq "$SKIP" ]; then rm -rf "$d"; else echo "logs kept in $d" >&2; fi
  done
  exit "$rc"
}
trap finish EXIT
trap 'exit 130' INT TERM

# Nothing of a cluster may be left: no process naming its directory (the
# daemons, the watcher), nothing the script finds of it either.
check_gone() {
  local left
  left="$(pgrep -a -f -- "$1" || true)"
  [ -z "$left" ] || fail "processes of the cluster in $1 left after stop:
$left"
  left="$("$CLUSTER" procs "$1")"
  [ -z "$left" ] || fail "processes of the cluster in $1 left after stop: $left"
}

start_rc=0
"$CLUSTER" start "$DIR" "$$" || start_rc=$?
if [ "$start_rc" -eq 3 ]; then
  echo "SKIPPED: the Slurm daemons cannot run on this machine (reason above); the cluster test did not run" >&2
  exit "$SKIP"
fi
[ "$start_rc" -eq 0 ] || fail "the cluster did not start (logs above)"
eval "$("$CLUSTER" env "$DIR")"
export SLURM_CONF

# Waits until every task of job $1 has ended; prints "TASK STATE EXIT" lines
# from the controller's records (kept MinJobAge seconds after the end).
TERMINAL='COMPLETED|FAILED|CANCELLED|TIMEOUT|NODE_FAIL|OUT_OF_MEMORY|PREEMPTED|BOOT_FAIL|DEADLINE'
wait_for_job() {
  local job="$1" deadline=$((SECONDS + 60)) states
  while :; do
    states="$(squeue -h -j "$job" --states=all -o '%T')" || fail "squeue failed for job $job"
    [ -n "$states" ] && ! grep -qvxE "$TERMINAL" <<<"$states" && break
    [ "$SECONDS" -ge "$deadline" ] && fail "job $job has not ended in 60 s: $(tr '\n' ' ' <<<"$states")"
    sleep 0.2
  done
  scontrol -o show job "$job" |
    sed -nE 's/.*ArrayTaskId=([0-9]+) .*JobState=([A-Z_]+) .* ExitCode=([0-9]+):([0-9]+).*/\1 \2 \3:\4/p' | sort -n
}

SHARED="$DIR/shared"
mkdir -p "$SHARED"

# ---- an array job: one file per task, written whole or not at all ------
cat >"$DIR/array-job.sh" <<'EOF'
#!/bin/bash
out="$SHARED/task-$SLURM_ARRAY_TASK_ID.txt"
tmp="$out.tmp.$SLURM_JOB_ID"
printf 'task %s of job %s on %s\n' "$SLURM_ARRAY_TASK_ID" "$SLURM_ARRAY_JOB_ID" "$SLURMD_NODENAME" >"$tmp"
mv -f "$tmp" "$out"
# Task 2 fails after its file is written, so that its exit code is seen.
[ "$SLURM_ARRAY_TASK_ID" != 2 ] || exit 5
EOF
job="$(SHARED="$SHARED" sbatch --parsable --array=0-3 --job-name=array-check \
         --output="$DIR/array-%a.log" "$DIR/array-job.sh")" || fail "sbatch refused the array job"
job="${job%%;*}"
results="$(wait_for_job "$job")"

expected="0 COMPLETED 0:0
1 COMPLETED 0:0
2 FAILED 5:0
3 COMPLETED 0:0"
[ "$results" = "$expected" ] ||
  fail "array job $job: tasks ended as
$results
instead of
$expected"

for task in 0 1 2 3; do
  file="$SHARED/task-$task.txt"
  [ -f "$file" ] || fail "task $task wrote no $file"
  content="$(cat "$file")"
  [ "$content" = "task $task of job $job on node0" ] || fail "$file holds '$content'"
done
leftovers="$(find "$SHARED" -name '*.tmp.*')"
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"
echo "array job $job: 4 tasks, files and exit codes as expected"

# ---- a job still running when the cluster stops ------------------------
cat >"$DIR/lingering-job.sh" <<'EOF'
#!/bin/bash
sleep 600 &
echo "$$ $!" >"$SHARED/lingering.pids.tmp"
mv "$SHARED/lingering.pids.tmp" "$SHARED/lingering.pids"
wait
EOF
SHARED="$SHARED" sbatch --parsable --job-name=lingering --output=/dev/null "$DIR/lingering-job.sh" >/dev/null ||
  fail "sbatch refused the lingering job"
deadline=$((SECONDS + 30))
until [ -s "$SHARED/lingering.pids" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the lingering job did not start in 30 s"
  sleep 0.1
done
read -r script_pid sleep_pid <"$SHARED/lingering.pids"

"$CLUSTER" stop "$DIR" || fail "stop reported an error"

check_gone "$DIR"
# An exited but not yet reaped process counts as gone.
running() { [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat"; }
for pid in "$script_pid" "$sleep_pid"; do
  ! running "$pid" || fail "process $pid of the lingering job is still running after stop"
done
echo "stopped: no daemon or job process of the cluster left"

# ---- a cluster whose owner is killed outright ---------------------------
sleep 600 &
owner=$!
"$CLUSTER" start "$DIR2" "$owner" || fail "the second cluster did not start (logs above)"
# (Quietly: bash would report the killed job on stderr.)
{ kill -KILL "$owner" && wait "$owner"; } 2>/dev/null || true
deadline=$((SECONDS + 30))
until [ -z "$("$CLUSTER" procs "$DIR2")" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the cluster in $DIR2 still runs 30 s after its owner was killed"
  sleep 0.2
done
check_gone "$DIR2"
echo "a cluster whose owner was killed stopped by itself"
