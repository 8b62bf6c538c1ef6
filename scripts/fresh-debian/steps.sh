# shellcheck shell=bash disable=SC2016,SC2154  # variables of fresh-debian.sh; code run elsewhere
# Steps of scripts/fresh-debian.sh (sourced): running one with its log and its line, entering a
# system, and stopping and cleaning up whatever happens.

# Each step runs in a session of its own, so that stopping it ends all it started on the host;
# what it started inside a system ends with the system's PID namespace (unshare --kill-child).
step() {  # step LOG TITLE COMMAND...: COMMAND with its output in LOG, then its line
  local log="$logs/$1" title="$2" status=0 began=$SECONDS pid
  shift 2
  if [ -e "$work/stopping" ]; then return 1; fi
  setsid bash -c 'set -euo pipefail; "$@"' step "$@" >"$log" 2>&1 </dev/null &
  pid=$!
  printf '%s\n' "$began" "$log" "$title" >"$work/pids/$pid"
  wait "$pid" || status=$?
  rm -f "$work/pids/$pid"
  [ -e "$work/stopping" ] && return 1
  report "$status" "$((SECONDS - began))" "$title" "$log"
  return "$status"
}

duration() { printf '%dm%02ds' "$(($1 / 60))" "$(($1 % 60))"; }

report() {  # report STATUS SECONDS TITLE LOG
  local word=ok note=""
  [ "$1" -eq 0 ] || { word=FAIL note="  (log: $4)"; }
  printf '%-5s %8s  %s%s\n' "$word" "$(duration "$2")" "$3" "$note" | tee -a "$logs/steps.txt"
  echo "$word" >>"$work/results"
  sed -n 's/^result: /        /p' "$4"
  [ "$1" -eq 0 ] || failing_lines "$4"
}

failing_lines() {  # what a failed log ends with: ctest's list of failed tests, else its last lines
  if grep -q '^The following tests FAILED:' "$1"; then
    sed -n '/^The following tests FAILED:/,/^Errors while running CTest/p' "$1" | head -n 25 |
      sed 's/^/        /'
  else
    grep -v '^result: ' "$1" | tail -n 3 | sed 's/^/        /'
  fi
}

skip() {  # skip TITLE REASON: a step that cannot run after an earlier failure
  printf '%-5s %8s  %s  (%s)\n' skip - "$1" "$2" | tee -a "$logs/steps.txt"
  echo skip >>"$work/results"
}

summary() {  # summary SECONDS: the count of the steps, and the exit code
  local ok failed skipped
  ok="$(grep -c '^ok$' "$work/results" || true)"
  failed="$(grep -c '^FAIL$' "$work/results" || true)"
  skipped="$(grep -c '^skip$' "$work/results" || true)"
  echo "$ok ok, $failed failed, $skipped skipped in $(duration "$1"); logs in $logs" |
    tee -a "$logs/steps.txt"
  [ "$failed" -eq 0 ] && [ "$skipped" -eq 0 ]
}

# Run as root inside the system, in mount, IPC and PID namespaces of its own: every mount made
# here is gone with the namespace, whether the command ends, fails or is killed. A private IPC
# namespace and /dev/shm keep JACK's registry apart from the host's, and the PID namespace keeps
# the host's processes out of sight (Orca looks for another Orca of the same user).
# The system becomes the root of its mount namespace (pivot_root, not chroot), as on a machine
# of its own: inside a chroot the kernel lets no one make a user namespace, and unshare cannot
# make the mounts of a new mount namespace private where / is no mount point, so the tests that
# run in namespaces of their own would all be skipped.
ENTER='set -euo pipefail
dir=$1; shift
mount --rbind "$dir" "$dir"
mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$dir/sys"
mount --bind /dev "$dir/dev"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$dir/dev/pts"
mount --bind "$dir/dev/pts/ptmx" "$dir/dev/ptmx"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$dir/dev/shm"
[ -f "$dir/etc/resolv.conf" ] || { rm -f "$dir/etc/resolv.conf"; : >"$dir/etc/resolv.conf"; }
mount --bind /etc/resolv.conf "$dir/etc/resolv.conf"
cd "$dir"
pivot_root . mnt
exec /usr/bin/env -i HOME=/root USER=root LOGNAME=root TERM=dumb LANG=C.UTF-8 \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  /bin/sh -c '\''umount -l /mnt && cd / && exec "$@"'\'' enter "$@"'

in_system() {  # in_system DIR COMMAND...: COMMAND as root in the system in DIR
  unshare --mount --ipc --pid --fork --kill-child --propagation private --mount-proc="$1/proc" \
    bash -c "$ENTER" enter "$@"
}

as_user() {  # as_user DIR SHELL-COMMAND: the command in a login shell of the system's user
  in_system "$1" runuser -l player -c "$2"
}

# Stopping: the systems' subshells first (so that they start nothing more), then every step's
# session; SIGKILL for what is left after 10 s.
stop_steps() {
  local f left _ began log title
  for f in "$work"/pids/*; do
    [ -e "$f" ] || continue
    { read -r began; read -r log; read -r title; } <"$f" || true
    printf '%-5s %8s  %s  (log: %s)\n' stop "$(duration "$((SECONDS - began))")" "$title" "$log" |
      tee -a "$logs/steps.txt"
    echo stop >>"$work/results"
    kill -TERM -- "-${f##*/}" 2>/dev/null || true
  done
  for _ in $(seq 50); do
    left=0
    for f in "$work"/pids/*; do
      if [ -e "$f" ] && kill -0 -- "-${f##*/}" 2>/dev/null; then left=1; fi
    done
    if [ "$left" -eq 0 ]; then break; fi
    sleep 0.2
  done
  for f in "$work"/pids/*; do
    if [ -e "$f" ]; then kill -KILL -- "-${f##*/}" 2>/dev/null || true; rm -f "$f"; fi
  done
}

interrupted() {  # interrupted SIGNAL
  trap '' INT TERM
  echo "fresh-debian.sh: $1: stopping" >&2
  : >"$work/stopping"
  [ ${#children[@]} -eq 0 ] || kill -TERM "${children[@]}" 2>/dev/null || true
  stop_steps
  exit 130
}

mounts_under() {  # the mount points under DIR, deepest first
  awk -v d="$1/" 'index($2, d) == 1 { print $2 }' /proc/mounts | sort -r
}

cleanup() {
  local status=$? m d _
  trap '' INT TERM
  : >"$work/stopping"
  stop_steps
  # The namespaces' mounts go with their last process; wait for that, then take away any other.
  for _ in $(seq 50); do
    if [ -z "$(mounts_under "$work")" ]; then break; fi
    sleep 0.2
  done
  for m in $(mounts_under "$work"); do
    echo "fresh-debian.sh: still mounted: $m; unmounting it" >&2
    umount -l "$m" || true
  done
  [ -n "$(mounts_under "$work")" ] || echo "nothing is mounted under $work"
  if [ "$keep" -eq 1 ]; then
    echo "the systems are kept in $systems"
  else
    echo "removing the systems in $systems"
    for d in "$systems"/*; do
      if [ -e "$d" ]; then drop_system "$d"; fi
    done
  fi
  exit "$status"
}

drop_system() {  # drop_system DIR: the system removed, unless --keep or something is mounted in it
  [ "$keep" -eq 0 ] || return 0
  if [ -n "$(mounts_under "$1")" ]; then
    echo "fresh-debian.sh: $1 is left: something is still mounted in it" >&2
  else
    rm -rf --one-file-system "$1"
  fi
}
