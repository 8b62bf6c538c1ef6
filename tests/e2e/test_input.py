"""Chords chosen with the mouse and with the keyboard: exactly the chord's keys turn blue."""
import pytest

from screen import CASIO, FAMILIES, HONER, KEY_PART_POINT, ROLAND, YAMAHA, text_right_edge


def test_road_of_one_click(screen, save_screenshot):
    """YAMAHA/Technics with "Moll": a click on the front part of e lights dis and e only."""
    screen.expect(lit=[], yellow=False, what="start-up")
    screen.tick("Moll")
    # The first event resolves the start-up root c under the Yamaha octave rule.
    screen.expect(lit=["ais", "c'"], what="Moll ticked")
    screen.program.click(KEY_PART_POINT[7])
    image = screen.expect(lit=["dis", "e"], maj7_shown=False, what="e clicked")
    save_screenshot(image, "screenshot-chord.png")


# family, boxes ticked in this order, key part clicked, keys lit (worked out from the chord table)
FAMILY_CASES = [
    pytest.param(YAMAHA, ["Moll", "7th."], 4, ["c", "cis", "d"], id="Dm7-YAMAHA"),
    pytest.param(CASIO, ["Moll", "7th."], 2, ["c", "d", "e", "f"], id="Cm7-CASIO"),
    pytest.param(CASIO, ["7th."], 26, ["e", "f", "g"], id="E7-CASIO-octave-down"),
    pytest.param(ROLAND, ["Moll", "7th."], 1, ["ais", "c'", "dis'"], id="Cm7-Roland"),
    pytest.param(ROLAND, ["maj7"], 21, ["h", "c'"], id="Cmaj7-Roland"),
    pytest.param(HONER, ["Moll", "7th."], 20, ["ais", "h", "c'"], id="Cdim-Honer"),
]


@pytest.mark.parametrize("family, boxes, part, lit", FAMILY_CASES)
def test_chords_of_each_family(screen, save_screenshot, family, boxes, part, lit):
    """Choose the family with the mouse, tick the options, click a key: exactly the chord's keys
    turn blue; "maj7" is offered for Roland only; "7th." reads "verm." (a longer text) for Honer
    with "Moll"."""
    what = f"{FAMILIES[family]} {'+'.join(boxes)} part {part}"
    start = screen.expect(lit=[], yellow=False, what="start-up")
    seventh_text_end = text_right_edge(start, "7th.")
    if family != YAMAHA:
        screen.choose_family(YAMAHA, family)
        # The start-up root c, resolved under the new family.
        screen.expect(lit=["c" if family == CASIO else "c'"], maj7_shown=family == ROLAND,
                      what="family chosen")
    screen.tick(*boxes)
    screen.program.click(KEY_PART_POINT[part])
    image = screen.expect(lit=lit, maj7_shown=family == ROLAND, what=what)
    end = text_right_edge(image, "7th.")
    if family == HONER and "Moll" in boxes:
        assert end is not None and seventh_text_end is not None and end > seventh_text_end, \
            "the second box still reads as short as \"7th.\""
    else:
        assert end == seventh_text_end, "the text of the second box changed"
    if family == CASIO and boxes == ["Moll", "7th."]:
        save_screenshot(image, "screenshot-casio.png")


# The panel's controls that take the focus ("MIDI…", "Ton", "Tabelle…", "Lied…"); they follow the window's
# own controls and the keyboard picture in the Tab order, so a wrap from the brand list to "Moll"
# and back passes over the keyboard picture and them.
PANEL_TAB_STOPS = 4
OVER_PANEL = ["Tab"] * PANEL_TAB_STOPS
BACK_OVER_PANEL = ["shift+Tab"] * PANEL_TAB_STOPS

# Keys pressed, then the keys lit and whether "maj7" is shown. The focus starts nowhere, so the
# first Tab reaches "Moll"; "maj7" takes part in the Tab order only while it is shown; the
# keyboard picture comes after the brand list, where it chooses keys by letters and arrows.
KEYBOARD_STEPS = [
    (["Tab", "space"], ["ais", "c'"], False),                # Moll ticked: Cm on YAMAHA
    (["Tab", "Tab", "Down"], ["c", "d"], False),             # brand list: CASIO, Cm
    (["Down"], ["c'", "dis'"], True),                        # Roland, Cm
    (["Tab", "Tab"] + OVER_PANEL + ["space"], ["c'"], True),  # over the keyboard and the panel to Moll, unticked: C
    (["Tab", "Tab", "space"], ["h", "c'"], True),            # 7th., then maj7 ticked: Cmaj7
    (["shift+Tab", "space"], ["ais", "c'"], True),           # back to 7th., ticked: C7
    (["shift+Tab", "shift+Tab"] + BACK_OVER_PANEL + ["shift+Tab", "Up"], ["c", "d", "e"], False),
    # ^ back over the panel and the keyboard to the list: CASIO C7
    (["Up"], ["h", "c'"], False),                            # YAMAHA C7
    (["Tab", "Tab"] + OVER_PANEL + ["space"], ["ais", "h", "c'"], False),  # to Moll, ticked: Cm7
    (["shift+Tab"] + BACK_OVER_PANEL + ["g"], ["f", "fis", "g"], False),  # back to the keyboard, g: Gm7
    (["Right"], ["fis", "g", "gis"], False),                 # a semitone up: Gism7
    (["Home"], ["ais", "h", "c'"], False),                   # c (YAMAHA plays it an octave up): Cm7
]


def test_keyboard_only(screen):
    """The keyboard alone: Tab and Shift+Tab move over the option boxes and the brand list,
    space ticks a box, the arrow keys change the family. Each step starts where the last ended."""
    screen.expect(lit=[], yellow=False, what="start-up")
    # With no window manager the keys go to the window under the pointer; put it on the
    # window's background, where it touches no control, whatever its start position.
    screen.program.move(680, 480)
    for number, (keys, lit, maj7_shown) in enumerate(KEYBOARD_STEPS, 1):
        screen.program.keys(keys)
        screen.expect(lit=lit, maj7_shown=maj7_shown,
                      what=f"keyboard step {number} ({' '.join(keys)})")


# How the key is reached, where, and the keys lit afterwards (YAMAHA/Technics, no option).
MOUSE_STEPS = [
    ("right click", 3, 1, (216, 420), ["f"]),       # front part of f
    ("double click", 1, 2, (333, 320), ["a"]),      # upper part of a
    ("click on the \"es\" label", 1, 1, (130, 250), ["dis"]),
    ("right click", 3, 1, (400, 320), ["h"]),       # upper part of h
    ("double click", 1, 2, (447, 460), ["c'"]),     # the "c" label on the front part of c'
]


def test_other_clicks_on_keys(screen):
    """A right click, a double click and a click on a note label select the key beneath, each
    after the one before."""
    screen.expect(lit=[], yellow=False, what="start-up")
    for how, button, count, point, lit in MOUSE_STEPS:
        screen.program.click(point, button=button, count=count)
        screen.expect(lit=lit, what=f"{how} at {point}")
