"""The screen reader Orca with its default settings, run on a private D-Bus session beside a
private X server, its speech written to a file instead of a sound card:

    with ScreenReader(xserver) as reader:          # openbox must already run on xserver
        program = Program(path, xserver, title, env=reader.env())
        mark = reader.mark()
        reader.key("Down")                         # through xdotool, as a user types
        reader.wait_for(mark, lambda text: "CASIO" in text, timeout=5)

speech-dispatcher runs with a generic output module whose "synthesis" appends each utterance,
with the time it was handed over, to a file; that file is what Orca spoke. Everything (bus,
accessibility bus, speech server, Orca) lives in a folder of its own and is stopped on close,
also when the test fails, and by the guard when the test process is killed.

Orca allows one instance per user: on start it refuses to run beside another process of this
user named "orca" (the user's own screen reader, or another copy of the suite's), and with
--replace it kills them all. So the tests that start a reader run in namespaces of their own
(isolated.py), where Orca's look for others (pgrep -u UID -x orca) sees only the test's
processes. The other way round the namespaces hide nothing (a process list outside shows the
processes inside), so the test's Orca runs under another name (orca_name/setproctitle.py): the
user's own Orca neither refuses to start beside it nor kills it.
"""

import os
import shutil
import subprocess
import tempfile
import time

from . import guard
from .service import poll, read_log, without_displays
from .xserver import START_TIMEOUT, StartError

AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
ORCA_NAME = os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_name")

SPEECHD_CONF = """\
AudioOutputMethod "alsa"
AddModule "logger" "sd_generic" "logger.conf"
DefaultModule logger
DefaultLanguage "de"
LogLevel 3
"""
DEBIAN_SPEECHD_CONF = "/etc/speech-dispatcher/speechd.conf"


def debian_symbol_settings(path=DEBIAN_SPEECHD_CONF):
    """The symbol processing lines of Debian's own speechd.conf (the level up to which the
    server says signs in words, and its tables): what the voice gets is the text after them."""
    with open(path, encoding="utf-8") as f:
        lines = [line.strip() for line in f if line.startswith("SymbolsPreproc")]
    if not any(line.startswith("SymbolsPreprocFile") for line in lines):
        raise StartError(f"{path} names no symbol tables")
    return "\n".join(lines) + "\n"

# One line per utterance: the wall-clock time it reached the module, a blank, the text. The
# delimiter is a tab, which Orca never speaks: the module would otherwise cut an utterance into a
# line per clause.
LOGGER_CONF = """\
GenericExecuteSynth "echo $(date +%s.%N) \\'$DATA\\' >> {spoken}"
GenericDelimiters "	"
GenericMaxChunkLength 10000
AddVoice "de" "MALE1" "de"
AddVoice "en" "MALE1" "en"
GenericLanguage "de" "de" "utf-8"
GenericLanguage "en" "en" "utf-8"
"""


class Utterance:
    def __init__(self, at, text):
        self.at, self.text = at, text

    def __repr__(self):
        return f"{self.text!r}@{self.at:.3f}"


class ScreenReader:
    def __init__(self, xserver):
        self.xserver = xserver
        self.tmp = tempfile.mkdtemp(prefix="melvora-orca-")
        self.processes = []
        self.spoken_path = os.path.join(self.tmp, "spoken.txt")
        open(self.spoken_path, "w").close()
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    # -- start-up

    def _folder(self, *parts, mode=0o755):
        path = os.path.join(self.tmp, *parts)
        os.makedirs(path, mode=mode, exist_ok=True)
        return path

    def _base_env(self):
        env = without_displays()
        env.update(DISPLAY=self.xserver.name, HOME=self._folder("home"),
                   XDG_RUNTIME_DIR=self._folder("runtime", mode=0o700),
                   XDG_CONFIG_HOME=self._folder("config"), XDG_DATA_HOME=self._folder("data"),
                   XDG_CACHE_HOME=self._folder("cache"), LANG="C.UTF-8",
                   NO_AT_BRIDGE="0", GTK_MODULES="")
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "SPEECHD_ADDRESS"):
            env.pop(name, None)
        return env

    def _spawn(self, name, command, env, **kwargs):
        log = open(os.path.join(self.tmp, name + ".log"), "wb")
        try:
            process = guard.start(command, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                  stderr=subprocess.STDOUT, **kwargs)
        finally:
            log.close()
        self.processes.append(process)
        return process

    def _start(self):
        env = self._base_env()
        os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
        with open(os.path.join(env["HOME"], ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        self.bus_address = self._start_bus(env)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        subprocess.run(["gsettings", "set", "org.gnome.desktop.interface",
                        "toolkit-accessibility", "true"], env=env, check=True, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._spawn("at-spi-bus", [AT_SPI_BUS_LAUNCHER, "--launch-immediately"], env)
        env["SPEECHD_ADDRESS"] = self._start_speech(env)
        self.env_ = env
        debug = os.environ.get("MELVORA_ORCA_DEBUG")  # a file for Orca's own debug output
        # Orca asks the speech server for its locale's language, German as a German player's
        # (LC_CTYPE, which Orca reads for it; its own messages follow LANG and stay English):
        # the German symbol table and voice get the text. No German locale need be installed:
        # Python is kept from replacing the unknown one.
        self.orca = self._spawn("orca", ["orca"]
                                + (["--debug", f"--debug-file={debug}"] if debug else []),
                                dict(env, PYTHONPATH=ORCA_NAME, LC_CTYPE="de_DE.UTF-8",
                                     PYTHONCOERCECLOCALE="0"))
        # Orca greets once it listens; before that keys and events pass unheard.
        if not self.wait_for(0, lambda text: bool(text), START_TIMEOUT):
            raise StartError(f"Orca said nothing at start-up; its log: {self.log('orca')!r}; "
                             f"speech-dispatcher: {self.log('speechd')!r}")

    def _start_bus(self, env):
        # dbus-run-session ends the bus when its child ends; the child tells the address.
        bus = self._spawn_bus(env)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise StartError("dbus-run-session gave no bus address")
        return address

    def _spawn_bus(self, env):
        process = guard.start(
            ["dbus-run-session", "--", "sh", "-c",
             'echo "$DBUS_SESSION_BUS_ADDRESS"; exec sleep 1000000'],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def _start_speech(self, env):
        conf = self._folder("speechd")
        self._folder("speechd", "modules")
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write(SPEECHD_CONF + debian_symbol_settings())
        with open(os.path.join(conf, "modules", "logger.conf"), "w") as f:
            f.write(LOGGER_CONF.format(spoken=self.spoken_path))
        socket = os.path.join(env["XDG_RUNTIME_DIR"], "speechd.sock")
        self._spawn("speechd", ["speech-dispatcher", "-s", "-t", "0", "-C", conf, "-S", socket,
                                "-L", self._folder("speechd-log")], env)
        if not poll(lambda: os.path.exists(socket), START_TIMEOUT):
            raise StartError(f"speech-dispatcher did not open its socket: {self.log('speechd')!r}")
        return "unix_socket:" + socket

    # -- use

    def env(self):
        """The environment for the program: this bus, this display, accessibility on."""
        env = dict(self.env_)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"
        env["XDG_CONFIG_HOME"] = self._folder("program-config")
        return env

    def log(self, name):
        return read_log(os.path.join(self.tmp, name + ".log"))

    def spoken(self):
        """Every utterance so far, in order."""
        utterances = []
        with open(self.spoken_path, "rb") as f:
            for line in f.read().decode("utf-8", "replace").splitlines():
                at, _, text = line.partition(" ")
                try:
                    utterances.append(Utterance(float(at), text))
                except ValueError:
                    if utterances:  # a line break inside an utterance
                        utterances[-1].text += " " + line
        return utterances

    def mark(self):
        """A point in the speech: the number of utterances so far."""
        return len(self.spoken())

    def since(self, mark):
        return self.spoken()[mark:]

    def wait_for(self, mark, heard, timeout):
        """Waits until the speech after `mark`, joined, satisfies heard(text); returns the
        utterances after the mark (true when heard, else the list of what was heard is
        returned as it stands, for the message)."""
        result = poll(lambda: heard(" ".join(u.text for u in self.since(mark))), timeout,
                      interval=0.02)
        return result

    def quiet(self, seconds=0.6, timeout=20.0):
        """Waits until Orca has said nothing for `seconds`."""
        def settled():
            said = self.spoken()
            last = said[-1].at if said else 0.0
            return time.time() - last > seconds
        return poll(settled, timeout, interval=0.05)

    def key(self, *names):
        """Types keys (xdotool key names such as "Down", "shift+g", "space"), 30 ms apart, on
        the display; returns the time the first was sent."""
        sent = time.time()
        subprocess.run(["xdotool", "key", "--delay", "30", *names], env=self.env_, check=True,
                       timeout=30)
        return sent

    def close(self):
        for process in reversed(self.processes):
            try:
                os.killpg(process.pid, 15)
            except (ProcessLookupError, PermissionError):
                pass
        for process in reversed(self.processes):
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, 9)
                except ProcessLookupError:
                    pass
                process.wait()
            guard.forget(process)
            if process.stdout:
                process.stdout.close()
        self.processes = []
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False
