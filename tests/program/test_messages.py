"""What the program says when the environment is not as it should be: each line names what was
wrong, in German and in the locale's encoding, and no library's own line reaches the terminal
where the program says the same in its own words.

    MELVORA_PROGRAM=build/dev/src/program/melvora \\
    /usr/bin/python3 -m pytest tests/program/test_messages.py
"""
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import uuid

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from support.xserver import XServer  # noqa: E402
from support.service import poll, stop, without_displays  # noqa: E402

PROGRAM = os.path.abspath(os.environ.get("MELVORA_PROGRAM", "build/dev/src/program/melvora"))
LATIN1_LOCALE = "de_DE.ISO-8859-1"


def private_env(folder, **changes):
    """No display, a runtime folder and settings of the test's own; `changes` set or (None)
    remove variables."""
    runtime = folder / "runtime"
    runtime.mkdir(mode=0o700, exist_ok=True)
    env = without_displays()
    env.pop("QT_QPA_PLATFORM", None)
    env.update(XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=str(folder / "config"))
    for name, value in changes.items():
        env.pop(name, None)
        if value is not None:
            env[name] = value
    return env


@pytest.fixture(scope="module")
def latin1_locale(tmp_path_factory):
    """A de_DE.ISO-8859-1 locale compiled into a folder of the tests' own (LOCPATH)."""
    if not shutil.which("localedef") or not os.path.isdir("/usr/share/i18n/locales"):
        pytest.skip("no localedef or locale sources to make an ISO-8859-1 locale with")
    folder = tmp_path_factory.mktemp("locale")
    subprocess.run(["localedef", "-i", "de_DE", "-f", "ISO-8859-1", str(folder / LATIN1_LOCALE)],
                   check=True, capture_output=True)
    return {"LOCPATH": str(folder), "LC_ALL": LATIN1_LOCALE}


# The arguments (as bytes), which stream answers, and a line of the answer as text. In the
# ISO-8859-1 locale the answer must come in that encoding, the argument's own bytes included.
LOCALE_CASES = {
    "help": ([b"--help"], "stdout", "Aufruf: melvora [QT-OPTION ...]"),
    "help-umlauts": ([b"--help"], "stdout",
                     "F\u00fcr das Fenster gelten die \u00fcblichen Qt-Optionen, z. B. "
                     "-platform NAME,"),
    "unknown-family": ([b"--tabelle", "b\u00f6sendorfer".encode("latin-1"), b"x.pdf"], "stderr",
                       "melvora: unbekannte Familie \u00bbb\u00f6sendorfer\u00ab (bekannt: "
                       "yamaha, casio, roland, honer)"),
    "missing-folder": ([b"--tabelle", b"casio", "fehlt/\u00e4.pdf".encode("latin-1")], "stderr",
                       "melvora: den Ordner \u00bb{cwd}/fehlt\u00ab gibt es nicht"),
}


@pytest.mark.parametrize("case", list(LOCALE_CASES))
def test_answers_come_in_the_locales_encoding(tmp_path, latin1_locale, case):
    args, stream, expected = LOCALE_CASES[case]
    env = private_env(tmp_path, **latin1_locale)
    result = subprocess.run([PROGRAM.encode()] + args, env=env, cwd=tmp_path,
                            capture_output=True, timeout=60)
    output = result.stderr if stream == "stderr" else result.stdout
    assert expected.format(cwd=tmp_path).encode("latin-1") in output.splitlines(), output
    assert result.returncode == (2 if stream == "stderr" else 0)


def unused_display():
    return next(f":{n}" for n in range(9800, 9900)
                if not os.path.exists(f"/tmp/.X11-unix/X{n}")
                and not os.path.exists(f"/tmp/.X{n}-lock"))


# The platforms named, the displays set, and the display the one line must name.
DISPLAY_CASES = {
    "wayland-without-its-display": ("wayland", {"DISPLAY": "X"}, "wayland-0"),
    "wayland-display-not-there": ("wayland", {"WAYLAND_DISPLAY": "melvora-fehlt-1"},
                                  "melvora-fehlt-1"),
    "x-display-not-there": ("xcb", {"DISPLAY": "X"}, "X"),
    "wayland-then-x-with-x-named": ("wayland;xcb", {"DISPLAY": "X"}, "X"),
}


@pytest.mark.parametrize("case", list(DISPLAY_CASES))
def test_unreachable_display_is_the_one_tried(tmp_path, case):
    platform, displays, named = DISPLAY_CASES[case]
    display = unused_display()
    env = private_env(tmp_path, QT_QPA_PLATFORM=platform,
                      **{k: v.replace("X", display) for k, v in displays.items()})
    result = subprocess.run([PROGRAM], env=env, cwd=tmp_path, capture_output=True, text=True,
                            timeout=60, stdin=subprocess.DEVNULL)
    assert (result.returncode, result.stdout) == (1, "")
    assert result.stderr.splitlines() == [
        f"melvora: grafische Anzeige \u00bb{named.replace('X', display)}\u00ab nicht erreichbar"]


# ------------------------------------------------------------------------------------------
# The window on a private X server.

class Window:
    """The program on `server`, its standard error read at the end."""

    def __init__(self, server, env):
        self.server = server
        self.process = subprocess.Popen([PROGRAM], env=env, cwd=env["XDG_RUNTIME_DIR"],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)

    def mapped(self):
        def probe():
            for child in self.server.root.query_tree().children:
                if child.get_wm_name() == " Melvora":
                    return True
            return self.process.poll() is not None
        return poll(probe, 30) and self.process.poll() is None

    def end(self):
        """Ends the program as a logout does; its exit code and lines."""
        stop(self.process)
        return self.process.returncode, self.process.stderr.read().decode().splitlines()


def settings_with_sound_on(folder):
    config = folder / "config" / "Melvora"
    config.mkdir(parents=True)
    (config / "Melvora.conf").write_text("[Ton]\nan=true\n")


# A HOME that is set but names no folder by an absolute path. The sound is on from the last run,
# so its server's client library looks for the home many times as the window opens.
@pytest.mark.parametrize("home", ["", "rel/home"], ids=["empty-home", "relative-home"])
def test_home_that_is_no_path_gives_only_the_programs_lines(tmp_path, home):
    settings_with_sound_on(tmp_path)
    with XServer() as server:
        env = private_env(tmp_path, DISPLAY=server.name, HOME=home)
        window = Window(server, env)
        assert window.mapped()
        # The sound is opened once the window shows; its outcome is said in a line, unless it
        # plays (a machine with a sound server).
        poll(lambda: window.process.poll() is not None, 3)
        code, lines = window.end()
    assert code == -signal.SIGTERM
    assert [line for line in lines if not line.startswith("melvora: ")] == [], lines


def test_display_server_that_goes_away_is_named(tmp_path):
    server = XServer()
    try:
        window = Window(server, private_env(tmp_path, DISPLAY=server.name))
        assert window.mapped()
        server.process.send_signal(signal.SIGKILL)
        server.process.wait(timeout=30)
        assert poll(lambda: window.process.poll() is not None, 30)
        code, lines = window.end()
    finally:
        server.close()
    assert code == 1
    assert lines == [f"melvora: Verbindung zur grafischen Anzeige \u00bb{server.name}\u00ab "
                     "abgebrochen"]


def processes_with(marker):
    """The processes whose environment holds `marker` (a variable only this test's program and
    what it starts have: a display number may have served another run before)."""
    found = []
    for entry in pathlib.Path("/proc").iterdir():
        try:
            environ = (entry / "environ").read_bytes().split(b"\0")
            command = (entry / "cmdline").read_bytes().replace(b"\0", b" ").decode()
        except (OSError, ValueError):
            continue
        if marker.encode() in environ:
            found.append(command)
    return found


# No session bus: unset, or set empty (libdbus takes both for none). The program must start
# none (libdbus would start dbus-launch and a dbus-daemon that stay until the X server ends,
# and write ~/.dbus) and leave nothing behind.
@pytest.mark.parametrize("address", [None, ""], ids=["unset", "empty"])
def test_without_session_bus_none_is_started(tmp_path, address):
    home = tmp_path / "home"
    home.mkdir()
    with XServer() as server:
        marker = f"MELVORA_TEST_RUN={uuid.uuid4()}"
        env = private_env(tmp_path, DISPLAY=server.name, HOME=str(home),
                          DBUS_SESSION_BUS_ADDRESS=address, **dict([marker.split("=")]))
        window = Window(server, env)
        assert window.mapped()
        during = processes_with(marker)
        code, lines = window.end()
        after = processes_with(marker)
    assert (code, lines) == (-signal.SIGTERM, [])
    assert [c for c in during if "dbus" in c] == [] and after == []
    assert list(home.iterdir()) == []
