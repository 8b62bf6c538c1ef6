"""A burst of real clicks sent far faster than the program handles them."""
import os
import random
import subprocess

import pytest

from screen import ALL_KEYS, KEY_PART_POINT, OPTION_CLICK, ROOT_OF_KEY_PART
from support.xserver import openbox_config_without_client_clicks, start_openbox

# Rows 4 and 6 of the chord table: the seventh and the minor key that YAMAHA/Technics adds to
from support.service import stop

# Rows 4 and 6 of the chord table: the seventh and the minor key that YAMAHA/Technics adds to
# each root c .. e' (ALL_KEYS order).
YAMAHA_SEVENTH_KEY = ["h", "c", "c", "d", "d", "e", "f", "f", "g", "g", "a", "a",
                      "h", "c'", "c'", "d'", "d'"]
YAMAHA_MINOR_KEY = ["ais", "ais", "cis", "cis", "dis", "dis", "dis", "fis", "fis", "gis", "gis",
                    "ais", "ais", "ais", "cis'", "cis'", "dis'"]
BURST_BOXES = ("Moll", "7th.")
# The rounds: name, number of clicks. Qt's reader thread takes in every pending X event ahead of
# the main thread, and the memory that a backlog took stays with the program (about 1.2 kB a
# click still waiting), so the largest burst so far, not the number of clicks handled, sets most
# of the resident size. The warm-up therefore ends with a burst twice the size of the measured
# one; the measured burst must then add no more than RSS_GROWTH_LIMIT_KIB.
BURST_ROUNDS = (("warm-up", 200), ("long warm-up", 2000), ("burst", 1000))
RSS_GROWTH_LIMIT_KIB = 1024


def yamaha_state_after(clicks):
    """Root index and the two ticks after clicks on key parts (ids) and boxes from start-up,
    under YAMAHA/Technics (which plays c and cis an octave up)."""
    root, ticked = 1, {name: False for name in BURST_BOXES}
    for target in clicks:
        if target in ticked:
            ticked[target] = not ticked[target]
        else:
            root = ROOT_OF_KEY_PART[target]
    return (root + 12 if root < 3 else root), ticked["Moll"], ticked["7th."]


def yamaha_lit(root, minor, seventh):
    lit = {ALL_KEYS[root - 1]}
    if seventh:
        lit.add(YAMAHA_SEVENTH_KEY[root - 1])
    if minor:
        lit.add(YAMAHA_MINOR_KEY[root - 1])
    return lit


def burst_seed():
    """E2E_BURST_SEED when set, else a new seed; printed so that a run can be repeated."""
    text = os.environ.get("E2E_BURST_SEED")
    seed = int(text) if text else random.SystemRandom().getrandbits(32)
    print(f"click burst seed {seed} (repeat with E2E_BURST_SEED={seed})")
    return seed


def test_click_burst(screen):
    """Clicks on the key parts and on "Moll" and "7th." sent as fast as the X server takes
    them: once it has worked off each burst, the program still runs and shows the chord of the
    last key clicked, with each box ticked as often as it was clicked; the last burst leaves it
    holding at most 1 MiB more memory."""
    seed = burst_seed()
    rng = random.Random(seed)
    parts = sorted(KEY_PART_POINT)

    def random_clicks(count):
        # A third of the clicks go to the boxes, so that each is clicked many times.
        return [rng.choice(BURST_BOXES) if rng.random() < 1 / 3 else rng.choice(parts)
                for _ in range(count)]

    screen.expect(lit=[], yellow=False, maj7_shown=False, what="start-up")
    clicked, rss = [], []
    for name, count in BURST_ROUNDS:
        clicks = random_clicks(count)
        screen.program.click_burst([OPTION_CLICK[t] if t in BURST_BOXES else KEY_PART_POINT[t]
                                    for t in clicks])
        clicked += clicks
        what = f"after the {name} of {count} clicks (seed {seed})"
        screen.wait_until_idle(what)
        root, minor, seventh = yamaha_state_after(clicked)
        screen.expect(lit=yamaha_lit(root, minor, seventh), maj7_shown=False,
                      what=f"{what} (root {ALL_KEYS[root - 1]}; of {len(clicked)} clicks "
                           f"{clicked.count('Moll')} on Moll, {clicked.count('7th.')} on "
                           f"7th., so Moll {'on' if minor else 'off'}, 7th. "
                           f"{'on' if seventh else 'off'})")
        rss.append(screen.program.status_kib("VmRSS"))
    screen.check_running("at the end")
    note = ("VmRSS " + ", ".join(f"{kib} kB after the {name}"
                                 for (name, _), kib in zip(BURST_ROUNDS, rss))
            + f" (burst {rss[2] - rss[1]:+d} kB, all after the first warm-up "
              f"{rss[2] - rss[0]:+d} kB); seed {seed}")
    print(note)
    assert rss[2] - rss[1] <= RSS_GROWTH_LIMIT_KIB, f"the burst grew resident memory by over 1 MiB: {note}"


FAST_CLICKS = 501  # an odd number: every round leaves "Moll" the other way round
FAST_ROUNDS = 3


@pytest.mark.parametrize("delay_ms", [1, 5], ids=["1ms", "5ms"])
@pytest.mark.parametrize("window_manager", [False, True], ids=["no-wm", "openbox"])
def test_fast_clicks_on_a_box_toggle_it_each_time(request, xserver, launch, screen_of,
                                                  window_manager, delay_ms):
    """Rounds of 501 clicks on "Moll" from xdotool, delay_ms apart (so many of them are double
    clicks to Qt), each round sent before the program has handled the last: after each round
    the box has toggled once per click. Under openbox its press binding inside windows is left
    out: with it, openbox itself keeps some clicks of such a burst from every window."""
    if window_manager:
        config = openbox_config_without_client_clicks(xserver.tmp)
        wm = start_openbox(xserver, config)
        request.addfinalizer(lambda: stop(wm))
    program = launch()
    screen = screen_of(program)
    screen.expect(lit=[], yellow=False, what="start-up")
    program.move(*OPTION_CLICK["Moll"])
    for round_number in range(1, FAST_ROUNDS + 1):
        subprocess.run(["xdotool", "click", "--repeat", str(FAST_CLICKS), "--delay",
                        str(delay_ms), "1"], env=xserver.env(), check=True, timeout=120)
        what = f"after round {round_number} of {FAST_CLICKS} clicks {delay_ms} ms apart"
        screen.wait_until_idle(what)
        # C under YAMAHA/Technics, played at c'; with "Moll" the minor key ais joins it.
        minor = round_number % 2 == 1
        screen.expect(lit=["ais", "c'"] if minor else ["c'"], maj7_shown=False,
                      what=f"{what}: Moll should be {'on' if minor else 'off'}")
