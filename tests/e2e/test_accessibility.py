"""The whole job through the accessibility bus, as a screen reader does it: the program runs on a
private D-Bus session with its accessibility bus, a client finds every control by role and
name, chooses the family, ticks the boxes and presses the keys by their actions, and reads the
results back; the screen shows what the mouse would have brought about."""

import time

import pytest

from screen import ALL_KEYS, FAMILIES, HONER, ROLAND, ROOT_OF_KEY_PART, SPOKEN_KEYS
from support.atspi import SETTLE_TIMEOUT, Recorder, poll
from test_input import FAMILY_CASES

# Names and texts are read in their spoken form ("Taste zis eingestrichen", "Tasten g, a").
KEY_NAMES = ["Taste " + SPOKEN_KEYS[key] for key in ALL_KEYS]
WRITTEN_KEYS = {spoken: key for key, spoken in SPOKEN_KEYS.items()}
LIT = "dr\u00fccken"  # "drücken", how a lit key's name ends
NOTE_LABEL_TEXTS = {"c", "cis", "des", "d", "dis", "es", "e", "f", "fis", "ges", "g", "gis", "as",
                    "a", "ais", "Bb", "h/B"}
# Roles of the controls a user works with; each must be named.
INTERACTIVE_ROLES = {"push button", "check box", "combo box", "list item", "toggle button"}


@pytest.fixture
def accessible(bus, client, launch, screen_of, monkeypatch):
    """Starts the program on the private bus; returns its tree and its screen."""
    for k, v in bus.env().items():
        monkeypatch.setenv(k, v)
    program = launch()
    return client.application("melvora", pid=program.proc.pid), screen_of(program)


def key_button(app, key, lit=False):
    return app.find("push button", "Taste " + SPOKEN_KEYS[key] + (", " + LIT if lit else ""))


def choose_family(app, family):
    combo = app.find("combo box", "Keyboard-Familie")
    item = app.find("list item", FAMILIES[family])
    app.act(combo, "ShowMenu")
    app.act(item, "Press")
    assert app.wait_text(combo, FAMILIES[family]) == FAMILIES[family]
    assert app.wait_states(combo, absent={"expanded"}), "the list stayed open"


def lit_keys(app):
    """The keys whose buttons read as checked, by key name."""
    lit = set()
    for button in app.all(lambda a: a.getRoleName() == "push button"):
        if "checked" in app.states(button):
            assert button.name.endswith(", " + LIT), button.name
            lit.add(WRITTEN_KEYS[button.name[len("Taste "):-len(", " + LIT)]])
    return lit


def test_tree_has_every_control_by_role_and_name(accessible):
    app, screen = accessible
    screen.expect(lit=[], yellow=False, what="start-up")
    for name in ["Moll", "7th.", "maj7"]:
        assert "Toggle" in app.actions(app.find("check box", name))
    assert "showing" not in app.states(app.find("check box", "maj7"))
    combo = app.find("combo box", "Keyboard-Familie")
    assert app.text(combo) == "YAMAHA/Technics"
    assert [app.find("list item", f).name for f in FAMILIES] == FAMILIES
    for field, text in [("Akkord", "Akkord"), ("Noten", "Noten"), ("DUR", "DUR")]:
        assert app.text(app.find("label", field)) == text
    keyboard = app.find("panel", "Klaviatur")
    assert "focusable" in app.states(keyboard)
    assert [child.name for child in keyboard] == KEY_NAMES
    for child in keyboard:
        assert child.getRoleName() == "push button"
        assert "Press" in app.actions(child)

    everything = app.all()
    named_fillers = [a.name for a in everything if a.getRoleName() == "filler" and a.name]
    assert not named_fillers
    nameless = [a.getRoleName() for a in everything if not a.name and (
        a.getRoleName() in INTERACTIVE_ROLES or "focusable" in app.states(a)
        or [n for n in app.actions(a) if n != "SetFocus"])]
    assert not nameless
    # Each key once; the note labels and upper parts are no objects of their own.
    assert sorted(a.name for a in everything if a.name.startswith("Taste ")) == sorted(KEY_NAMES)
    assert not [a.name for a in everything if a.name in NOTE_LABEL_TEXTS]


@pytest.mark.parametrize("family, boxes, part, lit", FAMILY_CASES)
def test_chords_by_actions(accessible, family, boxes, part, lit):
    """The family by its list item, the boxes by Toggle, the key by Press: the key buttons that
    read as checked, the keys field and the screen all show the chord's keys."""
    app, screen = accessible
    key = ALL_KEYS[ROOT_OF_KEY_PART[part] - 1]
    if family != 0:
        choose_family(app, family)
    for box in boxes:
        # With "Moll" ticked, Honer's second box reads "verm.", spoken "vermindert".
        name = "vermindert" if box == "7th." and family == HONER and "Moll" in boxes else box
        app.act(app.find("check box", name), "Toggle")
        assert app.wait_states(app.find("check box", name), present={"checked"}), name
    app.act(key_button(app, key, lit=key in lit_keys(app)), "Press")
    # The keys field names the keys without the apostrophe of the upper octave.
    wanted = {SPOKEN_KEYS[k.rstrip("'")] for k in lit}
    keys_field = app.find("label", name_prefix="Tasten ")
    assert poll(lambda: named_keys(app.text(keys_field)) == wanted, SETTLE_TIMEOUT), \
        app.text(keys_field)
    assert keys_field.name == app.text(keys_field)
    assert lit_keys(app) == set(lit)
    assert app.text(app.find("label", name_prefix="QTB-Akkord ")).startswith("QTB-Akkord ")
    screen.expect(lit=lit, maj7_shown=family == ROLAND,
                  what=f"{FAMILIES[family]} {'+'.join(boxes)} {key} by actions")


def named_keys(text):
    """The key names of a keys field text "Tasten a, b, c" (shown "Taste(n) a,b,c")."""
    prefix = "Tasten "
    return set(text[len(prefix):].split(", ")) if text and text.startswith(prefix) else None


def test_screen_reader_hears_gm_on_casio(accessible, client):
    """CASIO/Bontempi, "Taste g", "Moll": the fields tell "Gm", its keys and its quality as
    they change, and the lit keys tell it by their state."""
    app, screen = accessible
    choose_family(app, FAMILIES.index("CASIO/Bontempi"))
    recorder = Recorder(client, "object:text-changed", "object:property-change:accessible-name",
                        "object:state-changed:checked")
    try:
        app.act(key_button(app, "g"), "Press")
        app.act(app.find("check box", "Moll"), "Toggle")
        title = app.find("label", name_prefix="QTB-Akkord ")
        assert app.wait_text(title, "QTB-Akkord G m") == "QTB-Akkord G m"
        assert app.wait_text(app.find("label", name_prefix="Tasten"), "Tasten g, a")
        quality = app.find("label", "Moll")
        assert app.text(quality) == "Moll"
        inserted = lambda text: lambda e: e[3] == text  # noqa: E731
        assert recorder.heard("object:text-changed:insert", inserted("QTB-Akkord G m"))
        assert recorder.heard("object:text-changed:insert", inserted("Tasten g, a"))
        assert recorder.heard("object:text-changed:insert", inserted("Moll"))
        assert recorder.heard("object:property-change:accessible-name",
                              lambda e: e[1] == "QTB-Akkord G m")
        assert recorder.heard("object:state-changed:checked",
                              lambda e: e[1] == "Taste a, " + LIT and e[2] == 1)
    finally:
        recorder.stop()
    assert lit_keys(app) == {"g", "a"}
    screen.expect(lit=["g", "a"], what="Gm on CASIO by actions")


def test_keys_take_the_focus_and_the_arrows_from_there(openbox, accessible):
    """A key's SetFocus gives the keyboard the focus on that key, choosing nothing; the arrow
    keys then choose from there, and the focus follows. The window manager makes the window
    active, as on a desktop: only an active window has a focused control."""
    app, screen = accessible
    app.act(key_button(app, "gis"), "SetFocus")
    assert app.wait_states(key_button(app, "gis"), present={"focused"})
    assert "focused" in app.states(app.find("panel", "Klaviatur"))
    screen.expect(lit=[], yellow=False, what="focus on gis, nothing chosen")
    screen.program.key("Right")
    screen.expect(lit=["a"], what="Right from gis")
    assert app.wait_states(key_button(app, "a", lit=True), present={"focused", "checked"})
    assert "focused" not in app.states(key_button(app, "gis"))


def names_of(app):
    """Every object of the program's tree with its name."""
    return {a: a.name for a in app.all()}


@pytest.mark.parametrize("before, key, title", [("g", "a", "QTB-Akkord A"),
                                                ("a", "a", "QTB-Akkord A")])
def test_a_refresh_tells_only_what_changed(accessible, client, before, key, title):
    """A key chosen sends events only for what it changed, each once: no name is cleared and
    set again, nothing outside the tree sends any, and choosing the same key again changes
    no name at all. Prints the events of the refresh."""
    app, screen = accessible
    app.act(key_button(app, before), "Press")
    assert app.wait_text(app.find("label", name_prefix="QTB-Akkord "),
                         "QTB-Akkord " + before.upper()) == "QTB-Akkord " + before.upper()
    time.sleep(1.0)  # the events of that refresh have come
    names = names_of(app)
    recorder = Recorder(client, "object")
    try:
        app.act(key_button(app, key, lit=key == before), "Press")
        assert app.wait_text(app.find("label", name_prefix="QTB-Akkord "), title) == title
        # The refresh's last event is the notification shown again.
        assert recorder.heard("object:state-changed:showing",
                              lambda e: e[4].getRoleName() == "notification" and e[2] == 1)
    finally:
        recorder.stop()
    events = recorder.events
    print(f"{len(events)} events in the refresh:", *[e[:4] for e in events], sep="\n  ")
    after = names_of(app)
    tree = set(after) | {app.accessible}
    outside = [e[:4] for e in events if e[4] not in tree]
    assert not outside, f"events of objects outside the tree: {outside}"
    renamed = [e for e in events if e[0] == "object:property-change:accessible-name"]
    assert not [e[:4] for e in renamed if not e[1]], "a name was cleared"
    sources = [e[4] for e in renamed]
    assert len(sources) == len(set(sources)), "an object was named twice in one refresh"
    changed = {a for a in after if names.get(a) != after[a]}
    assert set(sources) == changed, (
        f"named: {sorted(a.name for a in sources)}; changed: {sorted(a.name for a in changed)}")
