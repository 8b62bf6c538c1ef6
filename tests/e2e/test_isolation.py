"""The launcher that runs the JACK and screen reader tests in namespaces of their own
(support/isolated.py), beside what a user of the machine has running: a JACK server under the
default name with clients connected, JACK clients of the tests' names opening elsewhere (another
copy of the suite), an Orca. This module itself runs in the launcher's namespaces (see
CMakeLists.txt), so these stand-ins are private to it as well; each test's launcher makes
namespaces inside those."""

import os
import shutil
import select
import signal
import socket
import subprocess
import sys

import pytest

from support import guard
from support.jack import realtime_options
from support.jack_observer import Observer
from support.jack_peer import MidiPeer
from support.service import poll, stop

HERE = os.path.dirname(os.path.abspath(__file__))
LAUNCHER = os.path.join(HERE, "support", "isolated.py")
MIDI_SYSTEM_TESTS = os.path.join(HERE, "..", "midi", "test_midi_system.py")
SKIPPED = 77
INNER_TIMEOUT = 240.0
START_TIMEOUT = 15.0


def isolated(command, **kwargs):
    """Runs a command through the launcher, as CTest runs the tests that need it."""
    return subprocess.run([sys.executable, LAUNCHER, "--", *command], capture_output=True,
                          text=True, stdin=subprocess.DEVNULL, timeout=INNER_TIMEOUT, **kwargs)


def users_jackd():
    """A jackd under the default name, as a user starts one, once it answers."""
    env = dict(os.environ, JACK_NO_START_SERVER="1", JACK_NO_AUDIO_RESERVATION="1")
    env.pop("JACK_DEFAULT_SERVER", None)
    server = guard.start(["jackd", *realtime_options(), "-d", "dummy", "-r", "48000",
                          "-p", "1024"], env=env, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    answers = lambda: subprocess.run(["jack_lsp"], env=env,  # noqa: E731
                                     capture_output=True).returncode == 0
    if not poll(lambda: server.poll() is not None or answers(), START_TIMEOUT) \
            or server.poll() is not None:
        stop(server)
        pytest.fail("the user's jackd did not come up")
    return server


# The names the MIDI system test's clients open: its observer, the probe (the program's MIDI
# client), its keyboards.
TEST_CLIENTS = ["Beobachter", "Melvora", "Sender", "Empfaenger", "Keyboard", "Begleitung"]


@pytest.fixture
def clients_opening():
    """Sockets where JACK clients of the tests' names have theirs while they open: libjack binds
    /dev/shm/jack_<name>_<uid>_0 (unlinking what is there), whatever the server, until its server
    has connected to it. So these stand for clients of another copy of the suite, or of the
    user, caught opening; one whose socket is taken finds its open refused (status 0x21)."""
    sockets = {}
    for name in TEST_CLIENTS:
        path = f"/dev/shm/jack_{name}_{os.getuid()}_0"
        listening = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listening.bind(path)
        listening.listen(1)
        sockets[path] = (listening, inode(path))
    yield sockets
    for path, (listening, bound) in sockets.items():
        if inode(path) == bound:
            os.unlink(path)
        listening.close()


def inode(path):
    """What stands at the path, to tell it from something bound there later."""
    try:
        found = os.stat(path)
    except FileNotFoundError:
        return None
    return found.st_dev, found.st_ino


@pytest.fixture
def users_jack(monkeypatch):
    """The user's own JACK server under the default name, a keyboard "Spieler:Tasten"
    connected to "Melvora:Eingang" (the names the program and the tests' keyboards have), and an
    observer of the graph."""
    monkeypatch.delenv("JACK_DEFAULT_SERVER", raising=False)
    server = users_jackd()
    observer = Observer("default", name="Nutzer")
    env = dict(os.environ)
    ports = [MidiPeer(env, "Melvora", "Eingang", "in")]
    ports.append(MidiPeer(env, "Spieler", "Tasten", "out", connect="Melvora:Eingang"))
    yield server, observer, ports
    for port in reversed(ports):
        port.close()
    observer.close()
    stop(server)


def plays(observer, ports, note):
    """Whether the user's keyboard reaches their "Melvora" through the connection."""
    if "Melvora:Eingang" not in observer.connections("Spieler:Tasten"):
        return False
    ports[1].send([0x90, note, 99])
    return [m for m, _ in ports[0].receive(1)] == [[0x90, note, 99]]


def test_beside_the_users_jack_and_clients_opening_the_jack_tests_pass(users_jack,
                                                                       clients_opening):
    """The MIDI system test runs whole beside the user's JACK server with clients connected
    and beside clients of its names opening on another server: it passes, the user's
    connection still carries notes, and the sockets of the clients opening are still theirs."""
    server, observer, ports = users_jack
    assert plays(observer, ports, 60)
    result = isolated([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider",
                       MIDI_SYSTEM_TESTS])
    assert result.returncode == 0, result.stdout[-3000:] + result.stderr[-2000:]
    assert server.poll() is None and plays(observer, ports, 62), "the user's JACK was disturbed"
    taken = [path for path, (_, bound) in clients_opening.items() if inode(path) != bound]
    assert taken == [], f"sockets of clients opening were taken: {taken}"


def test_beside_the_users_jack_the_program_finds_no_midi_system(users_jack, program_path):
    """The program looks for JACK under the default name, and its start-up screen's MIDI status
    says what it found: the Wayland start-up test, which compares the window pixel for pixel
    with the reference picture (no MIDI system), passes beside the user's server too."""
    result = isolated([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider",
                       os.path.join(HERE, "test_wayland.py"), "-k", "test_start_up_screen",
                       "--program", program_path])
    assert result.returncode == 0 and "1 passed" in result.stdout, \
        result.stdout[-3000:] + result.stderr[-2000:]


def pgrep_orca():
    """What Orca counts as a running Orca of this user."""
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                           capture_output=True, text=True)
    return [int(p) for p in found.stdout.split()]


@pytest.fixture
def users_orca(tmp_path):
    """A process of this user named orca: a copy of sleep, which Orca's own check cannot tell
    from a screen reader."""
    stand_in = tmp_path / "orca"
    shutil.copy(shutil.which("sleep"), stand_in)
    process = guard.start([str(stand_in), "1000"])
    assert poll(lambda: pgrep_orca() == [process.pid], START_TIMEOUT), pgrep_orca()
    yield process
    stop(process)


# A screen reader test's reader: it says "reading" once its Orca has greeted, and stops when its
# input closes.
READER = r"""
import sys
sys.path.insert(0, sys.argv[1])
from support.orca import ScreenReader
from support.xserver import XServer
with XServer() as xserver, ScreenReader(xserver) as reader:
    print("reading", flush=True)
    sys.stdin.read()
"""


def test_beside_the_users_orca_the_tests_orca_reads_unseen_and_kills_nothing(users_orca):
    """Orca refuses to start beside another Orca of the user, and with --replace kills every
    process of the user named orca. The test's Orca greets beside the user's; the user's own
    look for Orcas (pgrep -x orca) does not find it meanwhile, and what orca --replace does
    (pkill -x orca for this user) finds nothing to kill from inside the namespaces."""
    reader = subprocess.Popen([sys.executable, LAUNCHER, "--", sys.executable, "-c", READER,
                               HERE], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
    try:
        said = select.select([reader.stdout], [], [], INNER_TIMEOUT)[0]
        assert said and reader.stdout.readline() == "reading\n", \
            f"no reader came up: {reader.stderr.read() if reader.poll() is not None else ''}"
        assert pgrep_orca() == [users_orca.pid], "the test's Orca shows as an Orca of the user"
        replace = isolated(["pkill", "-KILL", "-u", str(os.getuid()), "-x", "orca"])
        assert replace.returncode == 1, "pkill found an orca to kill"  # 1: nothing matched
    finally:
        reader.stdin.close()
        code = reader.wait(timeout=60)
    assert code == 0, reader.stderr.read()
    assert users_orca.poll() is None and pgrep_orca() == [users_orca.pid]


def no_user_namespace(command):
    """In a user namespace that maps no user, where no namespace can be made."""
    return ["unshare", "--user", "--", *command]


REFUSALS = [
    ("a user namespace that maps no one", no_user_namespace, None, "Operation not permitted"),
    ("no unshare program", lambda command: command, "", "no unshare program"),
]


@pytest.mark.parametrize("where, wrap, path, why", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_where_namespaces_are_refused_the_test_is_skipped_in_one_line(tmp_path, where, wrap,
                                                                       path, why):
    ran = tmp_path / "ran"
    env = dict(os.environ)
    if path is not None:
        env["PATH"] = str(tmp_path)  # an empty folder
    result = subprocess.run(wrap([sys.executable, LAUNCHER, "--", "/usr/bin/touch", str(ran)]),
                            capture_output=True, text=True, env=env, timeout=60)
    assert result.returncode == SKIPPED, result
    assert result.stderr == "" and len(result.stdout.splitlines()) == 1, result
    assert result.stdout.startswith("SKIPPED: ") and why in result.stdout, result.stdout
    assert not ran.exists(), "the command ran"


def marked(mark, only=None):
    """The processes whose command line carries `mark` (the launcher, the namespace's processes,
    the sleeps), or only those whose arguments are `only`."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                arguments = f.read().split(b"\0")[:-1]
        except OSError:
            continue
        if (only is None and any(mark.encode() in a for a in arguments)) \
                or [a.decode(errors="replace") for a in arguments] == only:
            found.append(int(pid))
    return found


# A test that leaves processes behind: a sleep beside it, and one in a session of its own that
# ignores SIGTERM and SIGHUP, out of reach of any process group it knows.
LEAVER = 'setsid sh -c "trap \\"\\" TERM HUP; exec sleep {mark}" & sleep {mark} & echo up; wait'


@pytest.mark.parametrize("number", [signal.SIGKILL, signal.SIGTERM],
                         ids=lambda n: signal.Signals(n).name)
def test_a_killed_launcher_leaves_no_process_of_its_namespace(number):
    """CTest kills a test at its timeout (SIGKILL); a user may send SIGTERM."""
    mark = f"1000.{os.getpid()}{number}"  # a sleep of about 1000 s, this test's own
    launcher = subprocess.Popen([sys.executable, LAUNCHER, "--", "sh", "-c",
                                 LEAVER.format(mark=mark)],
                                stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
    try:
        assert launcher.stdout.readline() == "up\n"
        sleeps = lambda: marked(mark, only=["sleep", mark])  # noqa: E731
        assert poll(lambda: len(sleeps()) == 2, START_TIMEOUT), sleeps()
        launcher.send_signal(number)
        launcher.wait(timeout=30)
        assert poll(lambda: not marked(mark), START_TIMEOUT), f"left behind: {marked(mark)}"
    finally:
        launcher.kill()
        launcher.wait()
        for pid in marked(mark):
            os.kill(pid, signal.SIGKILL)
