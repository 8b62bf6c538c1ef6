"""The option boxes and the brand list under the keyboard, the open list and the mouse wheel."""
import pytest

from screen import BRAND_BOX_CLICK, CASIO, HONER, KEY_PART_POINT, ROLAND, YAMAHA, SETTLE_TIMEOUT
from support.service import poll

# Keys pressed from start-up (the focus starts nowhere), then the keys lit, whether the results
# are on the yellow ground (only once an event has been handled) and whether "maj7" is shown.
ARROW_STEPS = [
    (["Tab"], [], False, False),                          # Moll has the focus: no event
    (["Down", "Down", "Down"], [], False, False),         # arrow keys on a box do nothing
    (["Right", "Left", "Up"], [], False, False),
    (["space"], ["ais", "c'"], True, False),              # the focus is still on Moll: Cm
    (["Tab", "Right", "Down", "Left", "Up"], ["ais", "c'"], True, False),  # on 7th.: nothing
    (["Tab"], ["ais", "c'"], True, False),                # the brand list gains the focus
    (["Right"], ["c", "d"], True, False),                 # CASIO Cm
    (["Right"], ["c'", "dis'"], True, True),              # Roland Cm
    (["Left"], ["c", "d"], True, False),                  # CASIO Cm
    (["Left"], ["ais", "c'"], True, False),               # YAMAHA Cm
]


def test_arrow_keys_on_boxes_and_list(screen):
    """Only Tab and Shift+Tab move the focus: the arrow keys do nothing on an option box; on
    the brand list Left and Right change the choice as Up and Down do."""
    screen.expect(lit=[], yellow=False, what="start-up")
    screen.program.move(680, 480)  # keys go to the window under the pointer (no window manager)
    for number, (keys, lit, yellow, maj7_shown) in enumerate(ARROW_STEPS, 1):
        screen.program.keys(keys)
        screen.expect(lit=lit, yellow=yellow, maj7_shown=maj7_shown,
                      what=f"step {number} ({' '.join(keys)})")


def open_list_rect(program):
    """The open list's rectangle in window coordinates."""
    popups = [w for w in program.windows() if w.id != program.window.id]
    assert len(popups) == 1, f"{len(popups)} open lists"
    geometry = popups[0].get_geometry()
    at = program.root.translate_coords(popups[0], 0, 0)
    ox, oy = program.origin()
    return (at.x - ox, at.y - oy, geometry.width, geometry.height)


# The item in each quarter of the open list, and a chord that shows which family it chose:
# boxes ticked, key part clicked, keys lit (worked out from the chord table).
LIST_ROWS = [
    pytest.param(0, YAMAHA, 4, ["c", "cis", "d"], id="YAMAHA-Dm7"),
    pytest.param(1, CASIO, 2, ["c", "d", "e", "f"], id="CASIO-Cm7"),
    pytest.param(2, ROLAND, 1, ["ais", "c'", "dis'"], id="Roland-Cm7"),
    pytest.param(3, HONER, 20, ["ais", "h", "c'"], id="Honer-Cdim"),
]


@pytest.mark.parametrize("row, family, part, lit", LIST_ROWS)
def test_open_list_shows_all_four_families(screen, row, family, part, lit):
    """The open list shows the four items at once, one in each quarter of its height (no
    scroll bar takes one away): a click in a quarter chooses that family."""
    screen.expect(lit=[], yellow=False, what="start-up")
    screen.program.click(BRAND_BOX_CLICK)
    assert poll(screen.program.popup_shown, SETTLE_TIMEOUT), "the brand list did not open"
    x, y, w, h = open_list_rect(screen.program)
    screen.program.click((x + w // 2, y + (2 * row + 1) * h // 8))
    assert poll(lambda: not screen.program.popup_shown(), SETTLE_TIMEOUT), \
        "the brand list did not close"
    screen.tick("Moll", "7th.")
    screen.program.click(KEY_PART_POINT[part])
    screen.expect(lit=lit, maj7_shown=family == ROLAND, what=f"quarter {row + 1} of the list")


WHEEL_DOWN, WHEEL_UP = 5, 4  # the X buttons of the mouse wheel


def test_wheel_changes_the_family_only_while_the_list_has_the_focus(openbox, launch, screen_of):
    """Under a window manager, so that the window is active and the focus events flow."""
    program = launch()
    screen = screen_of(program)
    screen.expect(lit=[], yellow=False, what="start-up")
    for button in (WHEEL_DOWN, WHEEL_DOWN, WHEEL_UP, WHEEL_DOWN):
        program.click(BRAND_BOX_CLICK, button=button)
    # Nothing happened: the first event would put the results on the yellow ground.
    screen.expect(lit=[], yellow=False, maj7_shown=False, what="wheel over the unfocused list")
    program.keys(["Tab", "Tab", "Tab"])
    screen.expect(lit=["c'"], maj7_shown=False, what="the list has the focus")
    steps = [(WHEEL_DOWN, ["c"], False), (WHEEL_DOWN, ["c'"], True), (WHEEL_UP, ["c"], False)]
    for button, lit, maj7_shown in steps:
        program.click(BRAND_BOX_CLICK, button=button)
        screen.expect(lit=lit, maj7_shown=maj7_shown, what=f"wheel button {button}")
