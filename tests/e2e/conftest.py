"""Fixtures of the end-to-end tests: a private Xvfb per test, openbox on it where a test needs a
window manager, and the program started on it as a user would.

    python3 -m pytest tests/e2e --program build/dev/src/program/melvora [-k keyboard]
    python3 -m pytest tests/e2e --program ... --screenshots docs -k "start_up or road or family"
    E2E_BURST_SEED=123 python3 -m pytest tests/e2e --program ... -k click_burst

With --screenshots the pictures taken by some tests are also written as PNG files (the window's
inner area) into the given folder, each only after the check of that screen has passed. Without
it nothing is written outside the temporary folders and the --artifacts folder (pictures of
failed checks).
"""
import os
import re

import pytest

from screen import WINDOW_TITLE, Screen
from support import fonts
from support.atspi import PrivateSessionBus, connect
from support.jack import JackServer
from support.program import Program
from support.xserver import XServer, start_openbox


from support.service import stop


def pytest_addoption(parser):
    group = parser.getgroup("melvora")
    group.addoption("--program", default=os.environ.get("MELVORA_PROGRAM"),
                    help="the built melvora executable (default: $MELVORA_PROGRAM)")
    group.addoption("--artifacts", help="folder for pictures of failed checks")
    group.addoption("--screenshots", help="also write the documentation screenshots here")


@pytest.fixture(scope="session")
def program_path(pytestconfig):
    path = pytestconfig.getoption("program")
    if not path:
        raise pytest.UsageError("--program (or MELVORA_PROGRAM) names the program to test")
    path = os.path.abspath(path)
    if not os.access(path, os.X_OK):
        raise pytest.UsageError(f"no program at {path}")
    return path


@pytest.fixture
def xserver(request):
    """A private Xvfb of 1024x768; a test parametrised indirectly on it chooses the depth."""
    with XServer(depth=getattr(request, "param", 24)) as server:
        yield server


@pytest.fixture
def jack(monkeypatch):
    """A private JACK server, reached also by the test's own MIDI peers, which it closes before
    it stops; it must have run until then and stop cleanly."""
    with JackServer() as server:
        for key, value in server.client_env({}).items():
            monkeypatch.setenv(key, value)
        yield server
        server.stopped_cleanly()


@pytest.fixture
def openbox(xserver):
    wm = start_openbox(xserver)
    yield wm
    stop(wm)


@pytest.fixture
def launch(program_path, xserver):
    """Starts the program on the test's X server (after openbox, when the test asked for it)
    and returns it once its window is up; it is stopped at the end of the test."""
    started = []

    def start():
        program = Program(program_path, xserver, WINDOW_TITLE)
        started.append(program)
        return program

    yield start
    for program in started:
        program.close()


@pytest.fixture
def program(launch):
    return launch()


@pytest.fixture
def screen_of(request, pytestconfig):
    """Makes the Screen of a running program, keeping failure pictures under the test's name."""
    artifacts = pytestconfig.getoption("artifacts")
    prefix = re.sub(r"\W+", "-", request.node.name)
    return lambda program: Screen(program, artifacts, prefix)


@pytest.fixture
def screen(program, screen_of):
    return screen_of(program)


@pytest.fixture
def save_screenshot(pytestconfig):
    """save_screenshot(image, name) writes a documentation picture when --screenshots is given."""
    folder = pytestconfig.getoption("screenshots")

    def save(image, name):
        if folder:
            problem = fonts.reference_font_problem(fonts.pin(dict(os.environ)))
            if problem:
                pytest.fail(f"{name} is not written: {problem}")
            os.makedirs(folder, exist_ok=True)
            image.save_png(os.path.join(folder, name))

    return save


# The accessibility bus, shared by every test that gives input or reads the tree over AT-SPI
# (on X11 and on Wayland alike).
@pytest.fixture(scope="session")
def bus():
    """One private session bus for the whole run: this process can speak to one bus only."""
    with PrivateSessionBus() as private:
        yield private


@pytest.fixture(scope="session")
def client(bus):
    # Only the connection is made in the bus's environment; other tests' programs keep theirs.
    saved = dict(os.environ)
    os.environ.update(bus.env())
    try:
        return connect()
    finally:
        os.environ.clear()
        os.environ.update(saved)
