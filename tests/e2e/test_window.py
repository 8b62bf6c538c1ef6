"""The window at start-up, closing it, starting without a display or a platform, and the
settings file at start-up."""
import configparser
import os
import shutil
import subprocess
import tempfile

import pytest

from screen import (KEY_PART_POINT, RESULT_FIELDS, WINDOW_ORIGIN, WINDOW_SIZE, WINDOW_TITLE,
                    group_box_problems, is_dark, option_box_shown)
from support.program import Program

CLOSE_TIMEOUT = 10.0  # seconds to wait for the process to end after a close request
START_TIMEOUT = 30.0  # seconds the program may take to give up without a display
MENU_ENTRY = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "desktop",
                          "io.github.melvora.Melvora.desktop")


def test_start_up_screen(program, screen, save_screenshot):
    """The window opens at its place and size with its caption; every key shows its normal
    picture; the result fields are not yet on the yellow ground; "maj7" is not shown; the group
    box is drawn with its caption on its top edge."""
    image = screen.expect(lit=[], yellow=False, maj7_shown=False, what="start-up")
    assert program.window.get_wm_name() == WINDOW_TITLE
    assert program.inner_size() == WINDOW_SIZE
    assert image.origin == WINDOW_ORIGIN
    for name in ("Moll", "7th."):
        assert option_box_shown(image, name), f"the {name} box is not shown"
    for name, rect in RESULT_FIELDS.items():
        assert any(is_dark(p) for p in image.pixels(rect)), f"{name} shows no text"
    assert group_box_problems(image) == []
    save_screenshot(image, "screenshot-start.png")


def test_window_class_is_the_menu_entrys(program):
    """X11 docks and task switchers find the menu entry (its icon and name) of a window by the
    class the entry names."""
    entry = configparser.RawConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(MENU_ENTRY, encoding="utf-8")
    _, window_class = program.window.get_wm_class()
    assert entry["Desktop Entry"].get("StartupWMClass") == window_class


# How the close is asked for, with or without a window manager, after which input.
CLOSE_CASES = [
    pytest.param(False, None, id="close-request-at-start-up"),
    pytest.param(False, KEY_PART_POINT[9], id="close-request-after-a-chord"),
    pytest.param(True, None, id="alt-F4-under-openbox"),
]


@pytest.mark.parametrize("window_manager, click_first", CLOSE_CASES)
def test_closing(request, launch, screen_of, window_manager, click_first):
    """A close request ends the program with exit code 0 and nothing on stderr."""
    if window_manager:
        request.getfixturevalue("openbox")
    program = launch()
    screen = screen_of(program)
    # Under the window manager the frame moves the inner area; the grab follows it.
    screen.expect(lit=[], yellow=False, what="start-up")
    if click_first:
        program.click(click_first)
        screen.expect(lit=["f"], what="chord")
    if window_manager:
        program.move(350, 250)
        program.keys(["alt+F4"])
    else:
        program.send_close_request()
    code = program.wait_exit(CLOSE_TIMEOUT)
    assert code is not None, f"the program is still running {CLOSE_TIMEOUT} s later"
    assert code == 0, f"exit code {code}; stderr: {program.stderr_text()!r}"
    assert program.stderr_text() == ""


def unused_display():
    """An X display name no server on this machine answers to."""
    return next(f":{n}" for n in range(9900, 10000)
                if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"))


# The display named, and the one line the program prints for it (exit code 1).
NO_DISPLAY_CASES = [
    pytest.param(lambda: None,
                 lambda _: "melvora: keine grafische Anzeige angegeben "
                           "(weder DISPLAY noch WAYLAND_DISPLAY gesetzt)",
                 id="none-named"),
    pytest.param(unused_display,
                 lambda display: f"melvora: grafische Anzeige \u00bb{display}\u00ab nicht erreichbar",
                 id="unreachable"),
]


@pytest.mark.parametrize("display_of, message_for", NO_DISPLAY_CASES)
def test_no_display(program_path, display_of, message_for):
    """Started with no display named, or one that does not answer, the program writes one line
    naming the case to stderr and ends with code 1."""
    display = display_of()
    with tempfile.TemporaryDirectory(prefix="melvora-e2e-") as runtime:
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        if display:
            env["DISPLAY"] = display
        env["XDG_RUNTIME_DIR"] = runtime
        result = subprocess.run([program_path], env=env, cwd=runtime, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=START_TIMEOUT)
    assert result.returncode == 1
    assert result.stderr.decode("utf-8", "replace").splitlines() == [message_for(display)]
    assert result.stdout == b""


def copy_without_plugins(program_path, folder):
    """The program beside a qt.conf that sends Qt to a plugin folder that is not there."""
    copy = os.path.join(folder, "melvora")
    shutil.copy(program_path, copy)
    with open(os.path.join(folder, "qt.conf"), "w") as conf:
        conf.write("[Paths]\nPlugins=/nonexistent\n")
    return copy


# A Qt platform that cannot start, how, and that exit code 1 and one line follow, with Qt's own
# text (and its SIGABRT) kept back: a platform Qt does not have; one that gives up inside Qt
# when it finds no graphics device; one without a screen; and a Qt without any platform plugin.
PLATFORM_CASES = [
    pytest.param("bogus", False, id="unknown-platform"),
    pytest.param("bogus;minimal", False, id="unknown-then-minimal-starts"),
    pytest.param("eglfs", False, id="platform-giving-up-inside-qt",
                 marks=pytest.mark.skipif(os.path.exists("/dev/dri"),
                                          reason="eglfs could start on this machine's GPU")),
    pytest.param("linuxfb", False, id="platform-without-a-screen",
                 marks=pytest.mark.skipif(os.path.exists("/dev/fb0"),
                                          reason="linuxfb could start on this machine's /dev/fb0")),
    pytest.param("offscreen", True, id="no-platform-plugin-at-all"),
]


@pytest.mark.parametrize("platform, without_plugins", PLATFORM_CASES)
def test_platform_that_cannot_start(program_path, platform, without_plugins):
    with tempfile.TemporaryDirectory(prefix="melvora-e2e-") as folder:
        runtime = os.path.join(folder, "runtime")
        os.mkdir(runtime, 0o700)
        program = copy_without_plugins(program_path, folder) if without_plugins else program_path
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(QT_QPA_PLATFORM=platform, XDG_RUNTIME_DIR=runtime,
                   XDG_CONFIG_HOME=os.path.join(folder, "config"))
        before = sorted(os.listdir(folder))
        try:
            result = subprocess.run([program], env=env, cwd=folder, stdin=subprocess.DEVNULL,
                                    capture_output=True, timeout=5)
        except subprocess.TimeoutExpired:
            result = None  # the platform started and the window stayed open
        after = sorted(os.listdir(folder))
    if platform == "bogus;minimal":
        assert result is None, "a later platform of the list that starts is taken"
        return
    assert result is not None, "the program kept running"
    assert result.returncode == 1, (result.returncode, result.stderr)
    assert result.stderr.decode("utf-8", "replace").splitlines() == [
        f"melvora: Qt-Plattform \u00bb{platform}\u00ab l\u00e4sst sich nicht starten"]
    assert result.stdout == b"" and after == before


NO_SETTINGS_LINE = ("melvora: gew\u00e4hlte Einstellungen werden nicht behalten (weder ein Ordner "
                    "in HOME noch ein absoluter XDG_CONFIG_HOME)")

# The settings file and what the start-up says about it: no place for it at all (no HOME, or a
# relative XDG_CONFIG_HOME, which the XDG rules ignore), and a file holding values of a type
# this program does not have (another program or a newer version could write them).
GARBAGE_SETTINGS = ("[Ton]\nan=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\tGibtsNicht\\0)\n"
                    "[MIDI]\nsource=@Variant(\\0\\x1\\0\\0\\0\\0\\0\\0\\x5Keins\\0)\n")
SETTINGS_CASES = [
    pytest.param({"HOME": None, "XDG_CONFIG_HOME": None}, None, [NO_SETTINGS_LINE], id="no-home"),
    pytest.param({"HOME": None, "XDG_CONFIG_HOME": "rel/cfg"}, None, [NO_SETTINGS_LINE],
                 id="relative-config-home"),
    pytest.param({}, GARBAGE_SETTINGS, [], id="values-of-an-unknown-type"),
]


@pytest.mark.parametrize("changes, settings, lines", SETTINGS_CASES)
def test_settings_at_start_up(program_path, xserver, screen_of, changes, settings, lines):
    """The window opens as always and closes with exit code 0; standard error holds the lines
    given; nothing is written into the working folder, the root folder or the settings."""
    env = xserver.env()
    config = os.path.join(env["XDG_CONFIG_HOME"], "Melvora", "Melvora.conf")
    if settings is not None:
        os.makedirs(os.path.dirname(config))
        with open(config, "w") as f:
            f.write(settings)
    for name, value in changes.items():
        env.pop(name, None)
        if value is not None:
            env[name] = value
    working, root = sorted(os.listdir(xserver.tmp)), sorted(os.listdir("/"))
    program = Program(program_path, xserver, WINDOW_TITLE, env=env)
    try:
        screen_of(program).expect(lit=[], yellow=False, what="start-up")
        program.send_close_request()
        code = program.wait_exit(CLOSE_TIMEOUT)
    finally:
        program.close()
    assert code == 0, program.stderr_text()
    err = program.stderr_text().encode("latin-1").decode("utf-8")
    assert err.splitlines() == lines
    assert sorted(n for n in os.listdir(xserver.tmp) if not n.endswith(".stderr")) == working
    assert sorted(os.listdir("/")) == root
    if settings is not None:
        with open(config) as f:
            assert f.read() == settings
