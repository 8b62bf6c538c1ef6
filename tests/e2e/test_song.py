"""The song dialog in the running program: "Lied…" opens it beside the window, a step chosen
there shows in the window as a click on its root would, and the song typed survives the
program's crash."""
import signal
import time

from Xlib import X

from screen import KEY_PART_POINT, RESULT_FIELDS, WINDOW_TITLE
from support.program import Image, Program, visual_masks
from support.service import poll

SONG_BUTTON_CLICK = (600 + 47, 435 + 13)  # the middle of "Lied…" in the panel
DIALOG_TITLE = "Lied \u2013 Einfinger-Tasten"
SETTLE = 10.0
PRINT_SUPPORT = "libQt6PrintSupport"
# Characters typed as the keys of a US keyboard give them.
SHIFTED = {"|": "backslash", "#": "3"}
NAMED = {" ": "space", "\n": "Return", "/": "slash"}




def dialog(program):
    found = [w for w in program.windows() if w.id != program.window.id
             and program.title_of(w) == DIALOG_TITLE]
    return found[0] if found else None


def type_text(program, text):
    for c in text:
        if c in SHIFTED:
            program.key(SHIFTED[c], ["Shift_L"])
        elif c.isupper():
            program.key(c.lower(), ["Shift_L"])
        else:
            program.key(NAMED.get(c, c))


def start(program_path, xserver, config):
    env = xserver.env()
    env["XDG_CONFIG_HOME"] = str(config)
    return Program(program_path, xserver, WINDOW_TITLE, env=env)


def kept_song(config):
    path = config / "Melvora" / "Melvora.conf"
    return path.read_text() if path.exists() else ""


def grab_window(program, window):
    """The window's area as the screen shows it (without a window manager nothing covers it)."""
    at = program.root.translate_coords(window, 0, 0)
    geometry = window.get_geometry()
    reply = program.root.get_image(at.x, at.y, geometry.width, geometry.height, X.ZPixmap,
                                   0xFFFFFFFF)
    return Image(reply, geometry.width, geometry.height, (at.x, at.y), visual_masks(program.conn))


def open_song(program):
    program.click(SONG_BUTTON_CLICK)
    shown = poll(lambda: dialog(program), SETTLE)
    assert shown is not None, f"no song dialog; stderr {program.stderr_text()!r}"
    return shown


def choose_and_close(program, keys):
    """Goes from the song's text to its steps (text, title, B, transposition, steps), presses
    `keys` there and closes the dialog with Escape, so that the window shows again."""
    program.keys(["Tab"] * 4 + keys + ["Escape"])
    assert poll(lambda: dialog(program) is None, SETTLE), "the dialog stayed open"


SONG = ("Alle meine Entchen\nC G7 | C F | C G7 | C\n"
        "Am Dm7 | G7sus4 G7 | C6 D/Fis | Fmaj7 Hdim")


def test_a_step_of_the_song_shows_in_the_window_as_its_click_does(program_path, xserver,
                                                                 tmp_path, screen_of,
                                                                 save_screenshot):
    config = tmp_path / "config"
    program = start(program_path, xserver, config)
    screen = screen_of(program)
    screen.expect(lit=[], yellow=False, what="start-up")
    assert kept_song(config) == "", "something was written before the song was used"

    shown = open_song(program)
    type_text(program, SONG)
    assert poll(lambda: "Hdim" in kept_song(config), SETTLE), kept_song(config)
    time.sleep(0.3)
    save_screenshot(grab_window(program, shown), "song-dialog.png")
    choose_and_close(program, ["Right"])
    from_song = screen.expect(lit=["f", "g"], what="G7 chosen in the song")
    program.click(KEY_PART_POINT[12])  # g, with the boxes as the song left them
    clicked = screen.expect(lit=["f", "g"], what="G7 clicked")
    for name, rect in RESULT_FIELDS.items():  # the panel's button keeps its focus frame
        assert list(clicked.pixels(rect)) == list(from_song.pixels(rect)), name
    with open(f"/proc/{program.proc.pid}/maps") as maps:
        assert PRINT_SUPPORT not in maps.read(), "the song loaded print support unasked"
    assert program.stderr_text() == ""


def test_the_song_typed_survives_a_crash(program_path, xserver, tmp_path, screen_of):
    config = tmp_path / "config"
    program = start(program_path, xserver, config)
    open_song(program)
    type_text(program, "Hm\nE7")
    assert poll(lambda: "E7" in kept_song(config), SETTLE), kept_song(config)
    program.proc.send_signal(signal.SIGKILL)
    program.proc.wait()

    again = start(program_path, xserver, config)
    screen = screen_of(again)
    screen.expect(lit=[], yellow=False, what="start-up after the crash")
    open_song(again)
    choose_and_close(again, ["End"])  # the last step of the song kept: E7
    screen.expect(lit=["d", "e"], what="E7 from the song kept")
    assert again.stderr_text() == ""
