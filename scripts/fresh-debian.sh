#!/usr/bin/env bash
# Proves that the README's commands pass on a truly fresh Debian 12: makes a minimal system with
# mmdebstrap from the host's own package mirror, and in fresh copies of it runs what a new user
# would. Run by hand as root on a Debian 12 host before a release; not part of scripts/test.sh.
set -euo pipefail

usage() {
  cat <<'EOF'
Usage: scripts/fresh-debian.sh [OPTION]...

Makes a minimal Debian 12 with mmdebstrap and, each in a fresh copy of it and in private
mount, IPC and PID namespaces, with the project cloned into a 0700 folder:
  1, root     scripts/run.sh on a private Xvfb on the untouched system (its window must be
              mapped; it is then closed); scripts/test.sh as root; the .deb built as the
              README's "Installing" says
  2, user     a user with sudo (NOPASSWD), the clone in the user's 0700 home: scripts/test.sh
  3, install  apt-get install ./melvora_*.deb (from system 1, or --deb), then the installed
              program's start-up screen compared with docs/screenshot-start.png
Prints one line per step with its time (also kept in LOGS/steps.txt) and keeps every step's log
in LOGS. Exit code 1 if a step failed, 2 if it cannot start, 130 when stopped.

  --only SYSTEM,...  run these systems only (1, 2, 3 or root, user, install)
  --jobs N           with 2 or more, systems 1 and 2 run side by side (default 1)
  --workdir DIR      where the systems and the logs go (default: a new /var/tmp/melvora-fresh.*)
  --repo PATH        the repository to clone (default: the one this script is in)
  --commit REV       the commit to clone (default: HEAD of that repository)
  --deb FILE         the package for system 3 when system 1 does not run
  --apt-cache DIR    keep downloaded packages in DIR between runs (saves time while working on
                     this script; a run without it downloads everything as a fresh system does)
  --keep             keep the systems (they are removed at the end by default)
EOF
}

fail_early() { echo "fresh-debian.sh: $*" >&2; exit 2; }

self_dir="$(cd "$(dirname "$0")" && pwd)"
keep=0 jobs=1 only="1,2,3" workdir="" repo="" commit="HEAD" deb_given="" apt_cache=""
while [ $# -gt 0 ]; do
  case "$1" in
    --only|--jobs|--workdir|--repo|--commit|--deb|--apt-cache)
      [ $# -ge 2 ] || fail_early "$1 needs a value" ;;
  esac
  case "$1" in
    --keep) keep=1 ;;
    --only) only="$2"; shift ;;
    --jobs) jobs="$2"; shift ;;
    --workdir) workdir="$2"; shift ;;
    --repo) repo="$2"; shift ;;
    --commit) commit="$2"; shift ;;
    --deb) deb_given="$(realpath "$2")"; shift ;;
    --apt-cache) apt_cache="$(realpath "$2")"; shift ;;
    -h|--help) usage; exit 0 ;;
    *) echo "fresh-debian.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
  shift
done

want() {  # want NUMBER NAME: whether --only asks for that system
  [[ ",$only," == *",$1,"* || ",$only," == *",$2,"* ]]
}

for system in ${only//,/ }; do
  case "$system" in
    1|2|3|root|user|install) ;;
    *) fail_early "--only takes 1, 2, 3, root, user or install, not $system" ;;
  esac
done
[ "$(id -u)" -eq 0 ] || fail_early "needs root (mmdebstrap, chroot, mounts)"
command -v mmdebstrap >/dev/null ||
  fail_early "needs mmdebstrap: apt-get install mmdebstrap"
grep -q '^VERSION_ID="12"' /etc/os-release ||
  echo "fresh-debian.sh: note: the host is not Debian 12; the systems are made from its mirror" >&2
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || fail_early "--jobs takes a number, not $jobs"

repo="$(git -C "${repo:-$self_dir}" rev-parse --show-toplevel)"
commit="$(git -C "$repo" rev-parse --verify "$commit^{commit}")"
work="${workdir:-$(mktemp -d /var/tmp/melvora-fresh.XXXXXX)}"
mkdir -p "$work"
work="$(realpath "$work")"
# Everything in the folder is this script's to remove; so it must be empty or an earlier run's.
if [ -n "$(ls -A "$work")" ] && [ ! -e "$work/.fresh-debian" ]; then
  fail_early "$work is neither empty nor the folder of an earlier run"
fi
: >"$work/.fresh-debian"
systems="$work/systems" logs="$work/logs"
rm -rf --one-file-system "$logs" "$work/pids" "$work/results" "$work/stopping"
for f in "$work"/melvora_*.deb; do  # an earlier run's package is not this run's
  if [ -e "$f" ] && [ "$f" != "$deb_given" ]; then rm -f "$f"; fi
done
mkdir -p "$systems" "$logs" "$work/pids"
: >"$work/results"

# shellcheck source=scripts/fresh-debian/steps.sh
. "$self_dir/fresh-debian/steps.sh"
# shellcheck source=scripts/fresh-debian/systems.sh
. "$self_dir/fresh-debian/systems.sh"
# The steps run in shells of their own (see step), which take these along.
# shellcheck disable=SC2046
export -f $(compgen -A function)
# shellcheck disable=SC2090  # the shell code in them runs in the systems
export self_dir work systems logs repo commit apt_cache ENTER CLONE MAKE_USER SUDO_FOR_USER CHECK_TOOLS

children=()  # the systems' subshells, when they run side by side
trap cleanup EXIT
trap 'interrupted INT' INT
trap 'interrupted TERM' TERM

echo "commit $commit of $repo"
echo "logs in $logs, systems in $systems"
start=$SECONDS
step 0-mmdebstrap.log "mmdebstrap: a minimal Debian 12" make_base "$systems/base" || exit 1
step 0-source.log "the repository to clone" make_source "$work/melvora.git" || exit 1

if [ "$jobs" -ge 2 ] && want 1 root && want 2 user; then
  ( system_root; want 3 install && system_install ) &
  children+=($!)
  ( system_user ) &
  children+=($!)
  wait "${children[@]}" || true
else
  if want 1 root; then system_root; fi
  if want 2 user; then system_user; fi
  if want 3 install; then system_install; fi
fi
summary "$((SECONDS - start))"
