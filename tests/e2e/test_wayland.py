"""The program as a native Wayland client on a real compositor: a private headless Weston, the
program started with only WAYLAND_DISPLAY (no X display, Qt left to pick its platform), read
back with weston-screenshooter, and driven through the accessibility bus, since X input tools do
not reach a Wayland client. The compositor places the window, so its inner area is found in the
screenshot by its pictures. The accessibility bus is the suite's one private session bus."""
import os
import subprocess
import tempfile

import pytest

from screen import (SETTLE_TIMEOUT, SPOKEN_KEYS, WINDOW_SIZE, WINDOW_TITLE, field_problems,
                    keyboard_problems)
from support import fonts, png
from support.wayland import Weston, find_area, wait_for
from support.program import Program
from support.xserver import START_TIMEOUT

from support.service import poll, stop

SOURCE = os.path.join(os.path.dirname(__file__), "..", "..")
REFERENCE = os.path.join(SOURCE, "docs", "screenshot-start.png")
# The menu entry's id: the name of the one desktop file the program installs.
DESKTOP_ID = next(name.removesuffix(".desktop")
                  for name in os.listdir(os.path.join(SOURCE, "assets", "desktop"))
                  if name.endswith(".desktop"))


class NativeProgram:
    """The program on Weston, on the private accessibility bus, and its tree there; stderr kept
    for failure messages."""

    def __init__(self, path, weston, bus, client, tmp_path):
        self.weston = weston
        self.stderr_path = tmp_path / "melvora.stderr"
        env = weston.env()
        env.update(bus.env())
        with open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen([path], env=env, cwd=tmp_path, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=err)
        try:
            self.app = client.application("melvora", pid=self.proc.pid)
        except BaseException:
            self.close()
            raise

    def stderr_text(self):
        return self.stderr_path.read_bytes().decode("latin-1")

    def close(self):
        stop(self.proc)


@pytest.fixture
def weston():
    with Weston() as compositor:
        yield compositor


@pytest.fixture
def native(program_path, weston, bus, client, tmp_path):
    program = NativeProgram(program_path, weston, bus, client, tmp_path)
    yield program
    program.close()


@pytest.fixture
def keep(pytestconfig, request):
    """keep(picture, what) writes a picture of a failed check into the artifacts folder and
    returns a note naming it."""
    folder = pytestconfig.getoption("artifacts")

    def save(picture, what):
        if not folder:
            return ""
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, f"{request.node.name}-{what}.png")
        picture.save_png(path)
        return f" (picture: {path})"

    return save


def window_place(native, reference, keep):
    """Where the window's inner area stands on the compositor's output, once it shows
    `reference` exactly."""
    problem = fonts.reference_font_problem(native.weston.env())
    assert problem is None, problem
    shots = []

    def probe():
        shots.append(native.weston.screenshot())
        return find_area(shots[-1], reference)

    place = wait_for(probe, SETTLE_TIMEOUT)
    assert native.proc.poll() is None, f"the program ended: {native.stderr_text()!r}"
    assert place, ("the start-up screen is nowhere on the output" + keep(shots[-1], "output")
                   + f"; stderr: {native.stderr_text()!r} (the reference is {REFERENCE}, which "
                   "scripts/screenshots.sh takes again after a change of the window's looks)")
    return place


def test_start_up_screen(native, keep):
    """A native desktop window of the program's own process, named by the menu entry's id (by
    which the desktop shows its icon), whose inner area equals the X11 start-up screen pixel
    for pixel under Qt's own title bar; and Qt has nothing to complain of on the way (a missing
    Wayland plugin or protocol would be said on stderr)."""
    x, y = window_place(native, png.read(REFERENCE), keep)
    windows = [w for w in native.weston.toplevels() if w["pid"] == native.proc.pid]
    assert len(windows) == 1, f"the compositor shows {windows} for the program"
    window = windows[0]
    assert window["title"] == WINDOW_TITLE
    assert window["app_id"] == DESKTOP_ID
    # The compositor takes the inner area as the opaque part; around it are Qt's title bar
    # (above) and its frame.
    width, height = WINDOW_SIZE
    assert window["opaque"] == (x, y, x + width, y + height)
    sx0, sy0, sx1, sy1 = window["surface"]
    assert sx0 < x and sy0 < y and sx1 > x + width and sy1 > y + height
    assert native.stderr_text() == ""


# "Moll" ticked at start-up: YAMAHA/Technics, root c, C minor, whose keys the chord table gives
# as ais and c' (the Yamaha octave rule); the X11 suite's road of one click sees the same.
C_MINOR_LIT = ["ais", "c'"]


def keys_named(text):
    """The key names of a keys field text as read, "Tasten ahis, c" (shown "Taste(n) ais,c",
    without the apostrophe of the upper octave)."""
    prefix = "Tasten "
    return set(text[len(prefix):].split(", ")) if text and text.startswith(prefix) else None


def tick_moll(app):
    moll = app.find("check box", "Moll")
    app.act(moll, "Toggle")
    assert app.wait_states(moll, present={"checked"}), "Moll is not ticked"


def test_chord_through_accessibility(native, keep, bus, client, program_path, xserver):
    """Toggling "Moll" by its accessible action resolves Cm: the fields say so over the bus,
    the keys and fields on screen show it, and the inner area equals the X11 window after the
    same action."""
    place = window_place(native, png.read(REFERENCE), keep)
    app = native.app
    tick_moll(app)
    title = app.find("label", name_prefix="QTB-Akkord")
    assert app.wait_text(title, "QTB-Akkord C m") == "QTB-Akkord C m"
    keys = app.find("label", name_prefix="Tasten")
    assert keys_named(app.text(keys)) == {SPOKEN_KEYS[k.rstrip("'")] for k in C_MINOR_LIT}

    seen = []

    def shows_chord():
        seen.append(native.weston.screenshot().crop(*place, *WINDOW_SIZE))
        return not keyboard_problems(seen[-1], C_MINOR_LIT) and not field_problems(seen[-1], True)

    if not wait_for(shows_chord, SETTLE_TIMEOUT):
        problems = keyboard_problems(seen[-1], C_MINOR_LIT) + field_problems(seen[-1], True)
        pytest.fail(f"after Toggle of Moll: {problems}" + keep(seen[-1], "wayland"))
    wayland = seen[-1]

    x11 = Program(program_path, xserver, WINDOW_TITLE, env={**xserver.env(), **bus.env()})
    try:
        tick_moll(client.application("melvora", pid=x11.proc.pid))
        rows = list(wayland.rgb_rows())
        if not poll(lambda: list(x11.grab(*WINDOW_SIZE).rgb_rows()) == rows, SETTLE_TIMEOUT):
            pytest.fail("the same chord on X11 differs from the Wayland window"
                        + keep(x11.grab(*WINDOW_SIZE), "x11") + keep(wayland, "wayland"))
    finally:
        x11.close()


NO_COMPOSITOR = "melvora-no-compositor"


@pytest.mark.parametrize("platform", [
    pytest.param(None, id="qt-chooses"),
    pytest.param("wayland", id="wayland-forced"),
])
def test_unreachable_compositor(program_path, platform):
    """A Wayland name with no compositor behind it and no X display: the one line naming that
    display, and exit code 1, as for an X display that does not answer."""
    with tempfile.TemporaryDirectory(prefix="melvora-wl-") as runtime:
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=NO_COMPOSITOR)
        if platform:
            env["QT_QPA_PLATFORM"] = platform
        result = subprocess.run([program_path], env=env, cwd=runtime, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=START_TIMEOUT)
    assert result.returncode == 1
    assert result.stderr.decode("utf-8", "replace").splitlines() == [
        f"melvora: grafische Anzeige \u00bb{NO_COMPOSITOR}\u00ab nicht erreichbar"]
    assert result.stdout == b""
