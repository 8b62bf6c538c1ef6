#!/usr/bin/python3
"""Runs a test command in private mount, IPC and PID namespaces, with a tmpfs of its own on
/dev/shm and /proc mounted anew:

    /usr/bin/python3 tests/e2e/support/isolated.py -- CMD ARGS...

JACK and Orca keep state that every process of a user shares, whatever the server:
- a JACK client binds its notification socket /dev/shm/jack_<client name>_<uid>_0 while it
  opens, unlinking what is there: a test's "Melvora" takes the socket of another "Melvora"
  opening at the same time (the user's own, or another test's), whose open then fails;
- JACK's registry of servers is /dev/shm/jack-shm-registry with a SysV semaphore, eight
  servers for all who share them;
- Orca runs once per user: it finds the others with `pgrep -u UID -x orca`, refuses to start
  beside one, and with --replace kills them.
Inside the namespaces /dev/shm and SysV IPC are empty, and /proc lists only the command's own
processes: its JACK servers and clients neither see nor are seen by the user's own, nor by
another copy of the suite's, and its Orca sees no other. (A process list outside still shows
the processes inside; orca.py says how the user's own Orca is kept from counting the test's.)
The network namespace stays shared: X display numbers are taken by
binding abstract sockets there, so two suites' Xvfb still choose different displays.

The command's processes end with the namespace: its first process (the reaper below) is killed
by the kernel when `unshare` goes (--kill-child), `unshare` when this launcher goes (its
parent-death signal), and the kernel then kills every process left in the namespace. So a test
killed by CTest's timeout leaves nothing running.

As root the namespaces are made directly. A user needs a user namespace for them, in which it
is root (to mount), and a second one inside it that maps it back to its own uid and gid: the
command runs as the user, and Orca's pgrep for that uid sees only the namespace's processes.
Where the machine allows neither, one line says why and the exit code is SKIPPED (CTest's
SKIP_RETURN_CODE), before anything of the command ran.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys

SKIPPED = 77
PROBE_TIMEOUT = 30.0  # seconds; making the namespaces takes some milliseconds
NAMESPACES = ["--mount", "--ipc", "--pid", "--fork", "--mount-proc", "--kill-child"]
AS_USER = ["--user", "--map-root-user"]
PR_SET_PDEATHSIG = 1
MS_NOSUID, MS_NODEV = 0x2, 0x4
# Signals passed on to the command. ^C and ^\ of a terminal reach its whole process group, the
# command included, by themselves.
FORWARDED = (signal.SIGTERM, signal.SIGHUP)
FROM_TERMINAL = (signal.SIGINT, signal.SIGQUIT)


def _die_with_parent():
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def _inside_command(unshare, as_user, command):
    """The reaper, started in the namespaces, and what it runs."""
    ids = [str(os.getuid()), str(os.getgid())] if as_user else []
    return [unshare, *((AS_USER if as_user else []) + NAMESPACES), sys.executable,
            os.path.abspath(__file__), "--inside", unshare, *ids, "--", *command]


def _refusal(unshare, as_user):
    """None when the namespaces can be made this way (tried with `true`), else why not."""
    try:
        probe = subprocess.run(_inside_command(unshare, as_user, ["true"]),
                               stdin=subprocess.DEVNULL, capture_output=True, text=True,
                               timeout=PROBE_TIMEOUT, preexec_fn=_die_with_parent)
    except subprocess.TimeoutExpired:
        sys.exit(f"isolated: making the namespaces took over {PROBE_TIMEOUT:.0f} s")
    if probe.returncode == 0:
        return None
    said = (probe.stderr.strip() or probe.stdout.strip()).splitlines()
    return said[-1] if said else f"exit code {probe.returncode}"


def _ways():
    """Root makes the namespaces directly, keeping its real-time scheduling; anyone may try
    through a user namespace."""
    return [False, True] if os.geteuid() == 0 else [True]


def launch(command):
    unshare = shutil.which("unshare")
    if unshare is None:
        return _skip("no unshare program (util-linux) on PATH")
    why = None
    for as_user in _ways():
        why = _refusal(unshare, as_user)
        if why is None:
            return _run(_inside_command(unshare, as_user, command))
    return _skip(why)


def _skip(why):
    print(f"SKIPPED: this machine allows no private namespaces for the test's JACK and Orca "
          f"({why})", flush=True)
    return SKIPPED


def _run(command):
    child = subprocess.Popen(command, preexec_fn=_die_with_parent)

    def end_at_once(signum, frame):
        child.kill()  # unshare: the kernel then ends the whole namespace

    for signum in FORWARDED:
        signal.signal(signum, end_at_once)
    for signum in FROM_TERMINAL:
        signal.signal(signum, signal.SIG_IGN)
    return _code(child.wait())


def _code(status):
    return 128 - status if status < 0 else status


# -- inside: the first process of the PID namespace

def _mount_private_shm():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.mount(b"tmpfs", b"/dev/shm", b"tmpfs", MS_NOSUID | MS_NODEV, b"mode=1777") != 0:
        error = ctypes.get_errno()
        sys.exit(f"isolated: mounting a private /dev/shm failed: {os.strerror(error)}")


def reap(arguments):
    """Mounts the private /dev/shm, runs the command (as the user again, when given its uid and
    gid), passes signals on to it, and reaps every process orphaned into the namespace, as a
    namespace's first process must, until the command ends; then ends with its code."""
    unshare, rest = arguments[0], arguments[1:]
    split = rest.index("--")
    ids, command = rest[:split], rest[split + 1:]
    _mount_private_shm()
    if ids:
        command = [unshare, "--user", f"--map-user={ids[0]}", f"--map-group={ids[1]}", "--",
                   *command]
    child = subprocess.Popen(command)
    for signum in FORWARDED:
        signal.signal(signum, lambda signum, frame: child.send_signal(signum))
    for signum in FROM_TERMINAL:
        signal.signal(signum, signal.SIG_IGN)
    while True:
        try:
            pid, status = os.wait()
        except ChildProcessError:
            return 1
        if pid == child.pid:
            return _ended(status)


def _ended(status):
    """The command's exit code, or 128 + the signal that ended it, which is also said: the
    namespace's first process cannot die of it as CTest would see."""
    if not os.WIFSIGNALED(status):
        return os.WEXITSTATUS(status)
    number = os.WTERMSIG(status)
    print(f"isolated: the command was ended by signal {number} ({signal.Signals(number).name})",
          file=sys.stderr, flush=True)
    return 128 + number


def main(argv):
    if argv[:1] == ["--inside"]:
        return reap(argv[1:])
    if argv[:1] != ["--"] or len(argv) < 2:
        sys.exit("usage: isolated.py -- COMMAND [ARGUMENTS...]")
    return launch(argv[1:])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
