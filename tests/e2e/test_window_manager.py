"""The window under a window manager: maximised, restored, minimised and moved, it keeps every
control at its place, shows only background beyond its 700 x 500, and raises no event."""
import pytest
from Xlib import X

from screen import BACKGROUND_POINT, WINDOW_SIZE
from support import xserver
from support.service import poll

WM_TIMEOUT = 10.0  # seconds the window manager may take to carry out a request


def inner_rows(image, width, height):
    return [row[:3 * width] for row in list(image.rgb_rows())[:height]]


def test_maximise_and_restore_under_openbox(openbox, launch, screen_of):
    program = launch()
    screen = screen_of(program)
    conn, window = program.conn, program.window
    screen.expect(lit=[], yellow=False, what="start-up")
    width, height = WINDOW_SIZE
    before = program.grab(width, height)
    face = before.pixel(*BACKGROUND_POINT)
    assert program.inner_size() == WINDOW_SIZE

    xserver.set_maximised(conn, window, True)
    grown = poll(lambda: program.inner_size()[0] > width and program.inner_size()[1] > height,
                 WM_TIMEOUT)
    assert grown, f"maximised, the inner area stays {program.inner_size()}"
    # Let the program finish painting the grown window before the picture is taken.
    screen.wait_until_idle("maximised")
    full = program.grab()
    assert inner_rows(full, width, height) == inner_rows(before, width, height), \
        "maximised, the 700 x 500 area changed"
    beyond = [(x, y) for y in range(0, full.height, 5) for x in range(0, full.width, 5)
              if x >= width or y >= height]
    wrong = [(p, full.pixel(*p)) for p in beyond if full.pixel(*p) != face]
    assert not wrong, f"maximised, {len(wrong)} points beyond 700 x 500 are not background, " \
                      f"e.g. {wrong[:3]}"

    xserver.set_maximised(conn, window, False)
    assert poll(lambda: program.inner_size() == WINDOW_SIZE, WM_TIMEOUT), \
        f"restored, the inner area is {program.inner_size()}"
    screen.wait_until_idle("restored")
    assert program.grab(width, height).data == before.data, "restored, the window looks different"
    # No event reached the program: the first one would put the results on the yellow ground.
    screen.expect(lit=[], yellow=False, maj7_shown=False, what="after maximise and restore")


def test_minimise_and_move_under_openbox(openbox, launch, screen_of):
    program = launch()
    screen = screen_of(program)
    conn, window = program.conn, program.window
    before = screen.expect(lit=[], yellow=False, what="start-up")
    x, y, width, height = placed = program.placement()

    # The window is viewable again as soon as openbox starts to slide it back from the bottom
    # of the screen: it is back only once its frame stands whole at its place.
    xserver.minimise(conn, window)
    assert poll(lambda: program.frame().get_attributes().map_state == X.IsUnmapped,
                WM_TIMEOUT), "the window was not minimised"
    xserver.activate(conn, window)
    assert poll(lambda: window.get_attributes().map_state == X.IsViewable
                and program.placement() == placed, WM_TIMEOUT), \
        f"the window did not come back to {placed}; it stands at {program.placement()}"
    xserver.move(conn, window, 150, 120)
    moved = (150, 120, width, height)
    assert poll(lambda: program.placement() == moved, WM_TIMEOUT), \
        f"the window did not move from {x}, {y} to {moved}; it stands at {program.placement()}"
    screen.wait_until_idle("moved")
    assert program.grab(*WINDOW_SIZE).data == before.data, "the window looks different"
    screen.expect(lit=[], yellow=False, maj7_shown=False, what="after minimise and move")
