#!/usr/bin/env bash
# A one-node Slurm cluster that lives in one directory, for tests.
#
#   slurm-cluster.sh start DIR [PID]
#                                make DIR's munge key and slurm.conf, start
#                                munged, slurmctld and slurmd, wait for the
#                                node to be idle; with PID, stop the cluster
#                                when that process ends, however it ends
#   slurm-cluster.sh env DIR     print what a client needs (KEY=VALUE lines,
#                                safe to eval)
#   slurm-cluster.sh stop DIR    stop the daemons and whatever of the
#                                cluster's jobs still runs; nothing is left
#   slurm-cluster.sh procs DIR   list the processes of this cluster still
#                                alive (pid and name), if any
#
# Everything the cluster writes is inside DIR: its own munge key, socket and
# logs, so the system's munge is never used, and free ports chosen at start,
# so that several clusters can run side by side. README.md beside this file
# tells how a test uses it.
#
# Exit status of start: 0 up; 1 it should have come up and did not (the logs'
# tails are printed); 3 the daemons cannot run on this machine at all (the
# programs are missing or refuse to start for want of privileges).
set -euo pipefail
# munged refuses a log or key that others may write.
umask 022

say() { printf 'slurm-cluster: %s\n' "$*" >&2; }
die() { say "$*"; exit 1; }
cannot_run() { say "$*"; exit 3; }

# How long the node may take to come up, and the daemons to go away.
START_SECONDS="${SLURM_CLUSTER_START_SECONDS:-60}"
STOP_SECONDS="${SLURM_CLUSTER_STOP_SECONDS:-20}"
SELF="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
NODE=node0
PROGRAMS=(munged mungekey slurmctld slurmd slurmstepd scontrol sinfo sbatch squeue scancel)
# The daemons' names as /proc shows them (comm is cut at 15 characters).
DAEMONS=(munged slurmctld slurmd slurmstepd)

layout() {
  DIR="$(cd "$1" && pwd)"
  CONF="$DIR/slurm.conf"
  MUNGE_DIR="$DIR/munge"
  MUNGE_SOCKET="$MUNGE_DIR/munge.socket"
  MUNGE_PID="$MUNGE_DIR/munged.pid"
  MUNGE_LOG="$MUNGE_DIR/munged.log"
  CTLD_PID="$DIR/run/slurmctld.pid"
  SLURMD_PID="$DIR/run/slurmd.pid"
  WATCH_PID="$DIR/run/watch.pid"
  CTLD_LOG="$DIR/log/slurmctld.log"
  SLURMD_LOG="$DIR/log/slurmd.log"
}

# ---- the processes of this cluster -------------------------------------

# Every live process that belongs to the cluster in DIR: the daemons (their
# command lines name files in DIR), the steps and job tasks they started
# (their environment names DIR's slurm.conf, which the daemons and the
# submitting client pass down), and the watcher of its owner. The client
# running this script is none of them.
cluster_pids() {
  local p comm word job conf watcher
  local -a words
  watcher="$(pid_from "$WATCH_PID" || true)"
  if [ -n "$watcher" ] && [ "$watcher" != "$$" ] && alive "$watcher"; then
    printf '%s watcher\n' "$watcher"
  fi
  for p in /proc/[0-9]*; do
    p="${p#/proc/}"
    [ "$p" = "$$" ] || [ "$p" = "$watcher" ] && continue
    read -r comm 2>/dev/null <"/proc/$p/comm" || continue
    if is_daemon "$comm"; then
      mapfile -d '' -t words 2>/dev/null <"/proc/$p/cmdline" || continue
      for word in "${words[@]}"; do
        case "$word" in "$DIR"/*|*"=$DIR"/*) printf '%s %s\n' "$p" "$comm"; continue 2 ;; esac
      done
    fi
    mapfile -d '' -t words 2>/dev/null <"/proc/$p/environ" || continue
    job=0 conf=0
    for word in "${words[@]}"; do
      case "$word" in
        "SLURM_CONF=$CONF") conf=1 ;;
        SLURM_JOB_ID=*) job=1 ;;
      esac
    done
    if [ "$conf" = 1 ] && { [ "$job" = 1 ] || is_daemon "$comm"; }; then
      printf '%s %s\n' "$p" "$comm"
    fi
  done
}

is_daemon() {
  local d
  for d in "${DAEMONS[@]}"; do [ "$1" = "$d" ] && return 0; done
  return 1
}

pid_from() { [ -s "$1" ] && tr -dc '0-9' <"$1"; }

# A process that has exited but is not yet reaped (its parent, for a daemon
# init, may take its time) counts as gone.
alive() {
  local stat
  [ -n "$1" ] && kill -0 "$1" 2>/dev/null || return 1
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  stat="${stat##*) }"
  [ "${stat%% *}" != Z ]
}

# Waits up to $2 seconds for process $1 to end.
wait_gone() {
  local pid="$1" deadline=$((SECONDS + $2))
  while alive "$pid"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# ---- starting ----------------------------------------------------------

check_programs() {
  local p missing=()
  for p in "${PROGRAMS[@]}"; do command -v "$p" >/dev/null 2>&1 || missing+=("$p"); done
  [ "${#missing[@]}" -eq 0 ] ||
    cannot_run "missing programs: ${missing[*]} (Debian's slurm-wlm, slurm-client and munge; ./emberdrift build installs them)"
  # slurmd starts every job step as the job's user and must be root to do so.
  [ "$(id -u)" -eq 0 ] || cannot_run "slurmd needs root to start job steps; this is uid $(id -u)"
}

# A port nobody listens on, below Linux's ephemeral range so that outgoing
# connections do not take it meanwhile. Two clusters starting at once may
# still draw the same one: start_daemons tries again on "Address in use".
free_port() {
  local port tries=0
  while [ "$tries" -lt 200 ]; do
    port=$((20000 + RANDOM % 12000))
    tries=$((tries + 1))
    [ "$port" = "${1:-}" ] && continue
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return 0; }
  done
  die "found no free port"
}

start_munge() {
  # munged wants every directory above its socket searchable by all, and
  # the key's directory writable by its owner alone.
  chmod a+x "$DIR"
  mkdir -p "$MUNGE_DIR"
  chmod 0711 "$MUNGE_DIR"
  # munged insists that its key be the daemon user's alone: 0400 or 0600.
  mungekey --create --force --keyfile="$MUNGE_DIR/munge.key" || die "mungekey could not make a key"
  chown "$(id -u):$(id -g)" "$MUNGE_DIR/munge.key"
  chmod 0400 "$MUNGE_DIR/munge.key"
  if ! munged --socket="$MUNGE_SOCKET" --key-file="$MUNGE_DIR/munge.key" \
              --pid-file="$MUNGE_PID" --log-file="$MUNGE_LOG" \
              --seed-file="$MUNGE_DIR/munged.seed" --num-threads=2 </dev/null >>"$MUNGE_LOG" 2>&1; then
    tail_log "$MUNGE_LOG"
    die "munged did not start"
  fi
  local deadline=$((SECONDS + 10))
  until [ -S "$MUNGE_SOCKET" ] && alive "$(pid_from "$MUNGE_PID")"; do
    [ "$SECONDS" -ge "$deadline" ] && { tail_log "$MUNGE_LOG"; die "munged made no socket in 10 s"; }
    sleep 0.1
  done
}

# The node as this machine's slurmd sees it, so that its registration is
# valid: "CPUs=15 Boards=1 SocketsPerBoard=1 ... RealMemory=24099".
node_hardware() {
  slurmd -C 2>/dev/null | sed -n 's/^NodeName=[^ ]* //p' | head -n 1
}

write_conf() {
  local ctld_port="$1" slurmd_port="$2" hardware host
  hardware="$(node_hardware)"
  # slurmctld runs only where its short host name is the controller's; the
  # clients and slurmd reach it and the node by address, so the name need
  # not resolve.
  host="$(uname -n)"
  host="${host%%.*}"
  [ -n "$hardware" ] || die "slurmd -C printed no node line"
  mkdir -p "$DIR/state" "$DIR/spool" "$DIR/log" "$DIR/run"
  : >"$DIR/plugstack.conf"
  cat >"$CONF.tmp" <<EOF
# A one-node cluster made by slurm-cluster.sh for a test; everything in $DIR.
ClusterName=emberdrift
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=$(id -un)
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$MUNGE_SOCKET
StateSaveLocation=$DIR/state
SlurmdSpoolDir=$DIR/spool
SlurmctldPidFile=$CTLD_PID
SlurmdPidFile=$SLURMD_PID
SlurmctldLogFile=$CTLD_LOG
SlurmdLogFile=$SLURMD_LOG
SlurmctldDebug=info
SlurmdDebug=info
PlugStackConfig=$DIR/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/backfill
# A submitted job is scheduled at the next pass (about 1 s), not up to 3 s later.
SchedulerParameters=batch_sched_delay=0
ReturnToService=2
SlurmdTimeout=30
SlurmctldTimeout=30
InactiveLimit=0
KillWait=2
MinJobAge=300
MailProg=/bin/true
NodeName=$NODE NodeAddr=127.0.0.1 NodeHostname=$host $hardware State=UNKNOWN
PartitionName=main Nodes=$NODE Default=YES MaxTime=INFINITE State=UP
EOF
  mv "$CONF.tmp" "$CONF"
}

# Starts slurmctld, then slurmd, on fresh ports; 0 when the node is idle, 2
# when a port was taken meanwhile (the caller draws new ones), 1 on other
# failures.
start_daemons() {
  local ctld_port slurmd_port
  ctld_port="$(free_port)"
  slurmd_port="$(free_port "$ctld_port")"
  write_conf "$ctld_port" "$slurmd_port"
  rm -f "$CTLD_PID" "$SLURMD_PID"
  : >"$CTLD_LOG"
  : >"$SLURMD_LOG"
  SLURM_CONF="$CONF" slurmctld -f "$CONF" </dev/null >>"$CTLD_LOG" 2>&1 || true
  wait_for_daemon slurmctld "$CTLD_PID" "$CTLD_LOG" 10 controller_up || return $?
  SLURM_CONF="$CONF" slurmd -f "$CONF" -N "$NODE" </dev/null >>"$SLURMD_LOG" 2>&1 || true
  wait_for_daemon slurmd "$SLURMD_PID" "$SLURMD_LOG" "$START_SECONDS" node_idle || return $?
}

# The controller answers, with this cluster's munge key: a controller of
# another cluster on the same port would fail the credential check.
controller_up() {
  SLURM_CONF="$CONF" scontrol ping 2>/dev/null | grep -q ' is UP$'
}

node_state() {
  SLURM_CONF="$CONF" sinfo -h -N -n "$NODE" -o '%T' 2>/dev/null | head -n 1
}

# 0 idle, 1 not yet, 3 the controller refused the node for good (a node
# that reports less memory or fewer CPUs than slurm.conf says is INVAL and
# stays so).
node_idle() {
  case "$(node_state || true)" in
    idle) return 0 ;;
    inval|drain*) return 3 ;;
    *) return 1 ;;
  esac
}

# A daemon forks into the background, writes its pid file, binds its port
# and gets to work; $5 tells when it has. It failed when its log says so (a
# port another process took between the choice and the bind, a fatal error),
# when it exited, when $5 says it never will (3), or when $4 seconds pass
# without $5 coming true.
wait_for_daemon() {
  local name="$1" pidfile="$2" log="$3" deadline=$((SECONDS + $4)) ready="$5" pid state
  while :; do
    pid="$(pid_from "$pidfile" || true)"
    if grep -qiE 'address already in use' "$log"; then
      say "$name: its port was taken meanwhile; trying others"
      return 2
    fi
    if grep -qE 'fatal' "$log" || { [ -n "$pid" ] && ! alive "$pid"; }; then
      tail_logs
      say "$name did not start"
      return 1
    fi
    if alive "$pid"; then
      state=0
      "$ready" || state=$?
      [ "$state" -eq 0 ] && return 0
      if [ "$state" -eq 3 ]; then
        tail_logs
        say "$name: the controller refused node $NODE: $(SLURM_CONF="$CONF" sinfo -h -N -n "$NODE" -o '%T: %E' 2>&1)"
        return 1
      fi
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      tail_logs
      [ "$name" = slurmd ] && SLURM_CONF="$CONF" scontrol show node "$NODE" >&2 2>&1
      say "$name: not ready after $4 s (node $NODE is '$(node_state || true)')"
      return 1
    fi
    sleep 0.1
  done
}

tail_logs() {
  tail_log "$MUNGE_LOG"
  tail_log "$CTLD_LOG"
  tail_log "$SLURMD_LOG"
}

tail_log() {
  [ -f "$1" ] || return 0
  say "---- last lines of $1"
  tail -n 20 "$1" >&2
  say "----"
}

start() {
  [ -d "$1" ] || die "no directory $1"
  local owner="${2:-}"
  [ -z "$owner" ] || alive "$owner" || die "no process $owner to tie the cluster to"
  layout "$1"
  [ -e "$CONF" ] && die "$DIR already holds a cluster; stop it first or use a fresh directory"
  # A unix socket's path may not exceed 107 bytes.
  [ "${#MUNGE_SOCKET}" -le 100 ] || die "$DIR is too long a path for munge's socket; use a shorter one"
  check_programs
  # A start that fails leaves nothing running, whoever calls it.
  trap 'stopped_after_failure $?' EXIT
  start_munge
  local attempt rc
  for attempt in 1 2 3 4 5; do
    rc=0
    start_daemons || rc=$?
    [ "$rc" -eq 0 ] && break
    [ "$rc" -eq 2 ] || die "the cluster in $DIR did not start"
    stop_daemons
  done
  [ "$rc" -eq 0 ] || die "no free pair of ports after 5 tries"
  [ -z "$owner" ] || start_watch "$owner"
  trap - EXIT
  say "up in $DIR: node $NODE idle, slurmctld on port $(sed -n 's/^SlurmctldPort=//p' "$CONF")"
}

stopped_after_failure() {
  trap - EXIT
  [ "$1" -eq 0 ] || stop "$DIR" || true
  exit "$1"
}

# A test killed outright (a ctest timeout sends SIGKILL) runs no trap; the
# daemons, which left its process group, would live on. A watcher, detached
# like them, stops the cluster once the owner is gone.
start_watch() {
  setsid bash "$SELF" watch "$DIR" "$1" </dev/null >>"$DIR/log/watch.log" 2>&1 &
  echo "$!" >"$WATCH_PID"
}

watch() {
  layout "$1"
  while alive "$2"; do sleep 0.5; done
  say "process $2 ended; stopping the cluster in $DIR"
  stop "$DIR"
}

# ---- stopping ----------------------------------------------------------

stop_pid() {
  local pid="$1"
  alive "$pid" || return 0
  kill -TERM "$pid" 2>/dev/null || true
  wait_gone "$pid" "$STOP_SECONDS" && return 0
  say "process $pid did not end in $STOP_SECONDS s after SIGTERM; killing it"
  kill -KILL "$pid" 2>/dev/null || true
  wait_gone "$pid" 5 || say "process $pid survives SIGKILL"
}

# Cancels every job and gives the running ones KillWait (2 s) and a little
# more to end as a cancelled job does, SIGTERM first; what is left then is
# killed with the daemons.
cancel_jobs() {
  SLURM_CONF="$CONF" scancel --quiet --user="$(id -un)" >/dev/null 2>&1 || return 0
  local deadline=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ -z "$(SLURM_CONF="$CONF" squeue -h --states=RUNNING,COMPLETING,SUSPENDED -o %i 2>/dev/null)" ] && return 0
    sleep 0.2
  done
}

stop_daemons() {
  # slurmd first: it ends the job steps it runs; then the controller.
  stop_pid "$(pid_from "$SLURMD_PID" || true)"
  stop_pid "$(pid_from "$CTLD_PID" || true)"
}

stop() {
  [ -d "$1" ] || return 0
  layout "$1"
  # Jobs still running are cancelled while the controller can still do so
  # (a client facing no controller retries for many seconds).
  if alive "$(pid_from "$CTLD_PID" || true)"; then
    cancel_jobs
  fi
  stop_daemons
  stop_pid "$(pid_from "$MUNGE_PID" || true)"
  local watcher
  watcher="$(pid_from "$WATCH_PID" || true)"
  [ -z "$watcher" ] || [ "$watcher" = "$$" ] || stop_pid "$watcher"
  # Whatever the pid files did not name: a daemon that lost its pid file, a
  # step or a job task that outlived its slurmd.
  local left pid
  left="$(cluster_pids)"
  if [ -n "$left" ]; then
    say "still running after the daemons stopped, ending: $(tr '\n' ' ' <<<"$left")"
    while read -r pid _; do kill -KILL "$pid" 2>/dev/null || true; done <<<"$left"
    while read -r pid _; do wait_gone "$pid" 5 || true; done <<<"$left"
  fi
  left="$(cluster_pids)"
  [ -z "$left" ] || die "could not end: $(tr '\n' ' ' <<<"$left")"
}

client_env() {
  layout "$1"
  [ -e "$CONF" ] || die "no cluster in $DIR"
  # The clients find the controller and the munge socket in slurm.conf.
  printf 'SLURM_CONF=%q\n' "$CONF"
}

usage() {
  echo "usage: slurm-cluster.sh start DIR [PID] | stop DIR | env DIR | procs DIR" >&2
  exit 2
}

[ $# -ge 2 ] || usage
[ $# -eq 2 ] || { [ $# -eq 3 ] && [ "$1" = start -o "$1" = watch ]; } || usage
case "$1" in
  start) start "$2" "${3:-}" ;;
  watch) watch "$2" "$3" ;;
  stop) stop "$2" ;;
  env) client_env "$2" ;;
  procs) layout "$2"; cluster_pids ;;
  *) usage ;;
esac
