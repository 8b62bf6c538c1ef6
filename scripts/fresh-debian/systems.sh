# shellcheck shell=bash disable=SC2016,SC2154  # variables of fresh-debian.sh; code run elsewhere
# The systems of scripts/fresh-debian.sh (sourced): the base made by mmdebstrap, the repository
# to clone, and the steps of each system.

make_base() {  # make_base DIR: minbase Debian 12 from the host's mirror, with the host's CA certs
  local sources=() options=() hooks=() certs=() f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    if [ -s "$f" ]; then sources+=("$f"); fi
  done
  # The mirror may need Acquire options of the host's own (a snapshot mirror: no Valid-Until);
  # the files that packages own are what any Debian has and are left to those packages.
  for f in /etc/apt/apt.conf.d/*; do
    if grep -Eq '^[[:space:]]*Acquire([[:space:]]|:|\{|$)' "$f" && ! dpkg -S "$f" >/dev/null 2>&1
    then
      options+=("--aptopt=$f")
    fi
  done
  # Behind a proxy that opens TLS, npm trusts only what the system trusts.
  for f in /usr/local/share/ca-certificates/*; do
    if [ -e "$f" ]; then certs+=("$f"); fi
  done
  if [ ${#certs[@]} -gt 0 ]; then
    hooks+=(--customize-hook='mkdir -p "$1/usr/local/share/ca-certificates"'
            --customize-hook="copy-in ${certs[*]} /usr/local/share/ca-certificates"
            --customize-hook='chroot "$1" update-ca-certificates')
  fi
  echo "sources: ${sources[*]}; apt options: ${options[*]:-none}; certificates: ${certs[*]:-none}"
  mmdebstrap --version
  rm -rf --one-file-system "$1"
  # In a mount namespace of its own, so that nothing it mounts outlives it.
  unshare --mount --fork --kill-child --propagation private \
    mmdebstrap --mode=root --variant=minbase --include=git,ca-certificates \
    "${options[@]}" "${hooks[@]}" bookworm "$1" "${sources[@]}"
  echo "result: $(du -sh "$1" | cut -f1) in $1"
}

make_source() {  # make_source DIR: a bare repository whose default branch is the commit
  rm -rf "$1"
  git init --quiet --bare "$1"
  git -C "$repo" push --quiet "$1" "$commit:refs/heads/main"
  git -C "$1" symbolic-ref HEAD refs/heads/main
  git -C "$1" log -1 --format='result: %H %s'
  if [ -n "$(git -C "$repo" status --porcelain)" ]; then
    echo "result: note: $repo has uncommitted changes; they are not part of the check"
  fi
}

copy_base() {  # copy_base DIR: a fresh copy of the base, with the repository to clone in /srv
  rm -rf --one-file-system "$1"
  cp -a "$systems/base" "$1"
  cp -a "$work/melvora.git" "$1/srv/melvora.git"
  cache_in "$1"
}

cache_in() {  # cache_in DIR: the packages kept by --apt-cache, for the system's apt
  [ -n "$apt_cache" ] || return 0
  mkdir -p "$apt_cache"
  find "$apt_cache" -maxdepth 1 -name '*.deb' -exec cp -l -t "$1/var/cache/apt/archives" {} + \
    2>/dev/null ||
    find "$apt_cache" -maxdepth 1 -name '*.deb' -exec cp -t "$1/var/cache/apt/archives" {} +
  echo "result: $(find "$apt_cache" -maxdepth 1 -name '*.deb' | wc -l) packages from $apt_cache"
}

cache_out() {  # cache_out DIR: what the system's apt downloaded, kept for the next run
  [ -n "$apt_cache" ] && [ -d "$1/var/cache/apt/archives" ] || return 0
  find "$1/var/cache/apt/archives" -maxdepth 1 -name '*.deb' \
    -exec cp -n -l -t "$apt_cache" {} + 2>/dev/null ||
    find "$1/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec cp -n -t "$apt_cache" {} +
}

# The clone as the README has it, in the home folder, which must be 0700 (so that a process of
# another user reads nothing of it).
CLONE='set -e
cd && git clone --quiet /srv/melvora.git melvora
git -C melvora log -1 --format="result: $HOME/melvora at %H"
[ "$(stat -c %a "$HOME")" = 700 ] || { echo "$HOME is not 0700: $(stat -c %a "$HOME")"; exit 1; }'

# The test command as the README has it. It passes where the machine allows the tests no
# namespaces of their own, skipping those that need them; here that would prove nothing of them.
TEST_SH='cd ~/melvora
set -o pipefail
status=0
scripts/test.sh 2>&1 | tee ~/test-sh.out || status=$?
echo "result: $(grep -c "^skipped: " ~/test-sh.out || true) skipped tests listed"
if grep -q "allows no private namespaces" ~/test-sh.out; then
  echo "result: tests that need namespaces of their own were skipped"
  exit 1
fi
exit "$status"'

# A user of the system: the home made 0700, the repository theirs to clone.
MAKE_USER='useradd --create-home --shell /bin/bash player
chmod 0700 /home/player
chown -R player: /srv/melvora.git'

SUDO_FOR_USER='apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y sudo
echo "player ALL=(ALL:ALL) NOPASSWD: ALL" >/etc/sudoers.d/player
chmod 0440 /etc/sudoers.d/player
runuser -u player -- sudo -n true && echo "result: sudo -n works for player"'

# What the checks on the X server need, where test.sh did not bring it.
CHECK_TOOLS='if ! command -v Xvfb >/dev/null || ! /usr/bin/python3 -c "import Xlib" 2>/dev/null; then
  echo "result: installing the check'\''s own tools: xvfb python3-xlib"
  [ -n "$(ls /var/lib/apt/lists | grep -v -E "^(lock|partial|auxfiles)$")" ] || apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends xvfb python3-xlib
fi'

readme_installing() {  # the README's commands that build and check the package, up to the install
  git -C "$repo" show "$commit:README.md" |
    awk '/^## Installing/ { found = 1 } found && /^```sh/ { code = 1; next }
         code && /^```/ { exit } code' |
    grep -v '^sudo apt-get install'
}

run_sh() {  # run_sh DIR: scripts/run.sh on a private Xvfb; its window must be mapped, then closed
  local status=0
  cp "$self_dir/fresh-debian/check.py" "$1/srv/check.py"
  in_system "$1" bash -lc "$CHECK_TOOLS"'
    cd ~/melvora && /usr/bin/python3 /srv/check.py . window \
      --save /root/run-sh-window.png -- scripts/run.sh' || status=$?
  cp "$1/root/run-sh-window.png" "$logs/1-run-window.png" 2>/dev/null &&
    echo "result: the window is in $logs/1-run-window.png"
  return "$status"
}

build_deb() {  # build_deb DIR: the package, as the README's "Installing" builds it
  local commands
  commands="$(readme_installing)"
  grep -q 'cpack' <<<"$commands" || { echo "no cpack command in README's Installing"; return 1; }
  printf '%s\n' "The README's commands:" "$commands"
  rm -f "$work"/melvora_*.deb
  in_system "$1" bash -lc "set -ex; cd ~/melvora; $commands"
  cp "$1"/root/melvora/build/release/package/melvora_*.deb "$work/"
  echo "result: $(cd "$work" && ls -s --block-size=K melvora_*.deb)"
}

screen_check() {  # screen_check DIR: the installed program's start-up screen, as the user
  local status=0
  cp "$self_dir/fresh-debian/check.py" "$1/srv/check.py"
  as_user "$1" 'cd ~/melvora && /usr/bin/python3 /srv/check.py . screen \
    --reference docs/screenshot-start.png --save ~/start-up.png' || status=$?
  cp "$1/home/player/start-up.png" "$logs/3-start-up.png" 2>/dev/null &&
    echo "result: the screen is in $logs/3-start-up.png"
  return "$status"
}

system_root() {  # 1: run.sh and test.sh as root, then the package
  local sys="$systems/1"
  step 1-copy.log "system 1: a copy of the fresh system" copy_base "$sys" ||
    { skip "system 1" "no copy of the fresh system"; return 0; }
  if step 1-clone.log "git clone into /root/melvora" in_system "$sys" bash -c "$CLONE"; then
    # run.sh first, on the untouched system: it must install all that building and running
    # the program needs, and no more than that.
    step 1-run.log "run.sh as root: window mapped and closed" run_sh "$sys" || true
    step 1-test.log "test.sh as root" in_system "$sys" bash -lc "$TEST_SH" || true
    step 1-deb.log "the .deb as the README's Installing builds it" build_deb "$sys" || true
  else
    skip "system 1: test.sh, run.sh, the .deb" "no clone"
  fi
  cache_out "$sys" || echo "fresh-debian.sh: note: the packages of $sys were not kept" >&2
  drop_system "$sys"  # a system done with is several gigabytes
}

system_user() {  # 2: test.sh as a user with sudo
  local sys="$systems/2"
  step 2-copy.log "system 2: a copy of the fresh system" copy_base "$sys" ||
    { skip "system 2" "no copy of the fresh system"; return 0; }
  if step 2-user.log "a user with sudo (NOPASSWD)" in_system "$sys" \
       bash -c "set -e; $MAKE_USER; $SUDO_FOR_USER" &&
     step 2-clone.log "git clone into the user's 0700 home" as_user "$sys" "$CLONE"; then
    step 2-test.log "test.sh as a user" as_user "$sys" "$TEST_SH" || true
  else
    skip "system 2: test.sh as a user" "no user or no clone"
  fi
  cache_out "$sys" || echo "fresh-debian.sh: note: the packages of $sys were not kept" >&2
  drop_system "$sys"  # a system done with is several gigabytes
}

system_install() {  # 3: the package from system 1 installed, its start-up screen
  local sys="$systems/3" deb="$deb_given"
  [ -n "$deb" ] || deb="$(find "$work" -maxdepth 1 -name 'melvora_*.deb' | head -n 1)"
  if [ -z "$deb" ]; then
    skip "system 3: the installed package" "no .deb: system 1 built none, and no --deb"
    return 0
  fi
  step 3-copy.log "system 3: a copy of the fresh system" copy_base "$sys" ||
    { skip "system 3" "no copy of the fresh system"; return 0; }
  cp "$deb" "$sys/var/tmp/"
  if step 3-install.log "apt-get install ./${deb##*/}" in_system "$sys" bash -c 'set -e
       cd /var/tmp && apt-get update
       DEBIAN_FRONTEND=noninteractive apt-get install -y ./melvora_*.deb
       dpkg-query -W -f="result: installed \${Package} \${Version}\n" melvora' &&
     step 3-user.log "a user, and the check's Xvfb and python3-xlib" in_system "$sys" \
       bash -c "set -e; $MAKE_USER; $CHECK_TOOLS" &&
     step 3-clone.log "git clone into the user's home (for the check)" as_user "$sys" "$CLONE"; then
    step 3-screen.log "the installed program's start-up screen" screen_check "$sys" || true
  else
    skip "system 3: the start-up screen" "the package, the user or the clone is missing"
  fi
  cache_out "$sys" || echo "fresh-debian.sh: note: the packages of $sys were not kept" >&2
  drop_system "$sys"  # a system done with is several gigabytes
}
