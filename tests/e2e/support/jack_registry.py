"""JACK's registry of servers, and what a server of the tests leaves behind when it dies.

jackd registers itself in /dev/shm/jack-shm-registry, which has room for eight servers of all
users that share that /dev/shm and SysV IPC (the tests that start servers have their own, see
isolated.py), and unregisters at a clean stop. A jackd that dies (SIGKILL, or SIGPIPE while it
stops after a client died under it) keeps its entry; JACK reclaims an entry only when a server
of the same name starts again, and the tests' names are never used twice, so every such death
would take one of the eight places for good: later servers fail with "Too many servers already
active". Its semaphores and sockets stay in /dev/shm as well. A registry file that is not there
is an empty registry, also where JACK's semaphore exists.

forget_dead_servers() clears the entries and files of dead servers whose names the tests gave
(PREFIX), under the registry's own lock, exactly as JACK reclaims an entry; nothing of a
running server and nothing of other names is touched. Nor is anything of a server whose test
process still runs, unless that process asks: a test may look at what its own killed server
left (its socket), and another process of the run (the guard of a test process that ended, or
a test's helper starting a server) must not take it away. So each server's name carries its
test process (new_name()).
"""

import ctypes
import errno
import os
import re
import uuid

PREFIX = "melvora-e2e-"  # the name of every server the tests start begins so
SHM = "/dev/shm"
REGISTRY = os.path.join(SHM, "jack-shm-registry")
LOCK_KEY = 0x282929  # the SysV semaphore with which JACK serialises changes of the registry
LOCK_TIMEOUT = 10.0
SEM_UNDO = 0x1000
# The registry's header: magic, protocol, type, size, header and entry lengths (24 bytes), then
# eight entries of the server's pid (4 bytes) and its name (257 bytes, padded to 264).
MAGIC = b"KCAJ"
SERVERS_AT = 24
SERVER_ENTRY = 264
SERVER_NAME_BYTES = 257
MAX_SERVERS = 8


class _SemBuf(ctypes.Structure):
    _fields_ = [("sem_num", ctypes.c_ushort), ("sem_op", ctypes.c_short),
                ("sem_flg", ctypes.c_short)]


class _TimeSpec(ctypes.Structure):
    _fields_ = [("tv_sec", ctypes.c_long), ("tv_nsec", ctypes.c_long)]


class _RegistryLock:
    """JACK's registry lock, taken with SEM_UNDO as JACK takes it (released by the kernel should
    this process die holding it). Without the semaphore no server has run in this IPC namespace,
    and there is nothing to clear; nor is there with the semaphore but without the registry file
    (a /dev/shm of its own beside the IPC of other servers)."""

    def __init__(self):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.id = self.libc.semget(LOCK_KEY, 0, 0)

    def _add(self, value, timeout=None):
        op = _SemBuf(0, value, SEM_UNDO)
        limit = None
        if timeout is not None:
            limit = ctypes.byref(_TimeSpec(int(timeout), int(timeout % 1 * 1e9)))
        while self.libc.semtimedop(self.id, ctypes.byref(op), 1, limit) != 0:
            if ctypes.get_errno() != errno.EINTR:
                raise OSError(ctypes.get_errno(), "JACK's registry lock")

    def __enter__(self):
        if self.id < 0:
            return None
        self._add(-1, LOCK_TIMEOUT)
        return self

    def __exit__(self, *exc):
        if self.id >= 0:
            self._add(1)
        return False


def _process_start(pid):
    """When process `pid` started (clock ticks since boot), or None when it is gone or a zombie;
    with the pid it names one process for good."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            fields = f.read().rsplit(b")", 1)[1].split()
    except (OSError, IndexError):
        return None
    return None if fields[0] == b"Z" else int(fields[19])


def new_name():
    """A server name of the tests, never used before: the prefix, the test process (its pid and
    start), and a random part."""
    return f"{PREFIX}{os.getpid()}-{_process_start(os.getpid())}-{uuid.uuid4().hex[:8]}"


def _owner_gone(name, gone):
    """Whether the test process that started server `name` has ended (or is `gone`, a process
    that is ending); a name without one is from before names carried it."""
    match = re.match(rf"{re.escape(PREFIX)}(\d+)-(\d+)-", name)
    if not match:
        return True
    pid = int(match.group(1))
    return pid == gone or _process_start(pid) != int(match.group(2))


def _prefix_of_ours():
    return f"jack-{os.getuid()}:{PREFIX}".encode()


def _runs(pid, name):
    """Whether process `pid` is the jackd serving `name` (a pid may have been given anew)."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return name.encode() in f.read().split(b"\0")
    except OSError:
        return False


def entries():
    """The registry's servers as (slot, pid, registered name), or [] without a registry."""
    try:
        with open(REGISTRY, "rb") as f:
            head = f.read(SERVERS_AT + MAX_SERVERS * SERVER_ENTRY)
    except OSError:
        return []
    if head[:4] != MAGIC or len(head) < SERVERS_AT + MAX_SERVERS * SERVER_ENTRY:
        return []
    found = []
    for slot in range(MAX_SERVERS):
        at = SERVERS_AT + slot * SERVER_ENTRY
        pid = int.from_bytes(head[at:at + 4], "little")
        name = head[at + 4:at + 4 + SERVER_NAME_BYTES].split(b"\0")[0]
        if pid:
            found.append((slot, pid, name))
    return found


def _server_name(registered):
    """"jack-UID:NAME:" back to NAME."""
    return registered.decode(errors="replace").split(":")[1]


def _clear_dead_entries(may_go):
    """Clears the entries of our dead servers that `may_go`; returns the names of those kept:
    our servers that still run, and dead ones that must stay."""
    ours, kept = _prefix_of_ours(), set()
    with _RegistryLock() as lock:
        if lock is None:
            return kept
        try:
            registry = open(REGISTRY, "r+b")
        except FileNotFoundError:  # a semaphore without its file: no server registered here
            return kept
        with registry as f:
            for slot, pid, registered in entries():
                if not registered.startswith(ours):
                    continue
                name = _server_name(registered)
                if _runs(pid, name) or not may_go(name):
                    kept.add(name)
                else:
                    f.seek(SERVERS_AT + slot * SERVER_ENTRY)
                    f.write(bytes(4 + SERVER_NAME_BYTES))
    return kept


def _files_of_ours():
    """/dev/shm files of our servers: {server name: [paths]} (semaphores "jack_sem.UID_NAME_…",
    sockets "jack_NAME_…")."""
    pattern = re.compile(
        rf"^jack(?:_sem\.{os.getuid()})?_({re.escape(PREFIX)}(?:\d+-\d+-)?[0-9a-f]+)_")
    found = {}
    for entry in os.listdir(SHM):
        match = pattern.match(entry)
        if match:
            found.setdefault(match.group(1), []).append(os.path.join(SHM, entry))
    return found


def forget_dead_servers(own=(), gone=None):
    """Clears what dead servers of ours left, their registry entries and /dev/shm files: of the
    servers named in `own` (the caller's), and of those whose test process has ended (or is the
    process `gone`). The files are listed before the registry is read: a server registers before
    it makes any, so a file listed belongs to a server that is registered by the time the
    registry is read, or dead."""
    def may_go(name):
        return name in own or _owner_gone(name, gone)

    files = _files_of_ours()
    kept = _clear_dead_entries(may_go)
    for name, paths in files.items():
        if name in kept or not may_go(name):
            continue
        for path in paths:
            try:
                os.unlink(path)
            except OSError:
                pass
