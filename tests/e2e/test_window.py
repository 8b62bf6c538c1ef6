"""The window at start-up, closing it, and starting without a display."""
import os
import subprocess
import tempfile

import pytest

from screen import (KEY_PART_POINT, RESULT_FIELDS, WINDOW_ORIGIN, WINDOW_SIZE, WINDOW_TITLE,
                    group_box_problems, is_dark, option_box_shown)

CLOSE_TIMEOUT = 10.0  # seconds to wait for the process to end after a close request
START_TIMEOUT = 30.0  # seconds the program may take to give up without a display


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
