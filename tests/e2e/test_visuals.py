"""The program on X servers of other colour depths than the usual 24 bits."""
import subprocess

import pytest

from screen import RESULT_FIELDS, group_box_problems, is_dark, option_box_shown
from support.program import Program

START_TIMEOUT = 30.0  # seconds the program may take to give up


@pytest.mark.parametrize("xserver", [8], indirect=True, ids=["8-bit"])
def test_palette_visual_gives_one_line_and_code_one(xserver, program_path):
    """An 8-bit server offers only palette visuals, which Qt cannot draw on: the program says
    so in one line and ends with code 1, without a crash and without Qt's painter warnings."""
    result = subprocess.run([program_path], env=xserver.env(), cwd=xserver.tmp,
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=START_TIMEOUT)
    assert result.returncode == 1, f"exit code {result.returncode}; stderr {result.stderr[:300]!r}"
    assert result.stderr.decode("utf-8", "replace").splitlines() == [
        f"melvora: grafische Anzeige \u00bb{xserver.name}\u00ab hat nur 8 Bit Farbtiefe "
        f"(n\u00f6tig sind mindestens 15)"]
    assert result.stdout == b""


@pytest.mark.parametrize("xserver", [30], indirect=True, ids=["30-bit"])
def test_deep_colour_draws_every_control(xserver, launch, screen_of):
    """On 30-bit true colour (ten bits a channel) the program draws its start-up screen as on
    24 bits, the group box with its frame included."""
    program = launch()
    screen = screen_of(program)
    image = screen.expect(lit=[], yellow=False, maj7_shown=False, what="start-up")
    for name in ("Moll", "7th."):
        assert option_box_shown(image, name), f"the {name} box is not shown"
    for name, rect in RESULT_FIELDS.items():
        assert any(is_dark(p) for p in image.pixels(rect)), f"{name} shows no text"
    assert group_box_problems(image) == []
    assert program.stderr_text() == ""
