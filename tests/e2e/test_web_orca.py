"""The web edition by ear: Debian's Chromium with its accessibility on shows the built site
(served by site/serve.js) on a private X server, the screen reader Orca with its default
settings reads it, keys come through xdotool as from a keyboard, and what Orca speaks is read
from its speech server. Each step names what must be heard after its key, in this order; the
delays from each key to what Orca said are printed as a table.

    MELVORA_WEB_SITE=build/web/site /usr/bin/python3 tests/e2e/support/isolated.py -- \\
        /usr/bin/python3 -m pytest tests/e2e/test_web_orca.py
"""

import json
import os
import re
import shutil
import subprocess
import tempfile

import pytest

from support import guard, orca
from support.orca import ScreenReader
from support.service import poll, stop
from test_orca import HEARD_TIMEOUT, Listener

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SITE = os.environ.get("MELVORA_WEB_SITE", os.path.join(ROOT, "build", "web", "site"))
LIT = "dr\u00fccken"
# The list's name and its families as the symbol stage gives them: its sign in words.
LIST = r"Keyboard\W+(dash\W+|Bindestrich\W+)?Familie combo box"
YAMAHA, CASIO = (r"YAMAHA\W+(slash\W+|Schrägstrich\W+)?Technics",
                 r"CASIO\W+(slash\W+|Schrägstrich\W+)?Bontempi")
ROLAND = r"Roland\W+(slash\W+|Schrägstrich\W+)?Kawai\W+(slash\W+|Schrägstrich\W+)?GEM"

# (what the step is, xdotool key, what must be heard after it, in this order). The page's
# announcements come without Orca's "notification": it reads them from the page's live region.
STEPS = [
    ("to Moll", "Tab", [r"Moll check box not checked"]),
    ("to 7th.", "Tab", [r"7th\. check box not checked"]),
    # Focusing the list resolves the start-up root c: YAMAHA plays it an octave up.
    ("to the family list", "Tab",
     [LIST, YAMAHA, r"C, Taste c eingestrichen, Dur"]),
    ("family down", "Down", [CASIO, r"C, Taste c, Dur"]),
    # Orca leaves browse mode on the tool bar: the letters and arrows below reach the page.
    ("into the keyboard", "Tab", [r"Klaviatur tool bar", r"Taste c, " + LIT + " push button"]),
    ("key by letter", "g", [r"Taste g, " + LIT, r"G, Taste g, Dur"]),
    ("key a semitone up", "Right", [r"Taste gis, " + LIT, r"Gis, Taste gis, Dur"]),
    ("upper octave by Shift", "shift+d", [r"Taste d eingestrichen", r"D, Taste d, Dur"]),
    ("b for ais", "b", [r"Taste ahis, " + LIT, r"Ahis, Taste ahis, Dur"]),
    ("the same key again", "space", [r"Ahis, Taste ahis, Dur"]),
    ("last key", "End", [r"Taste e eingestrichen", r"E, Taste e, Dur"]),
    ("back to the list", "shift+Tab", [LIST, CASIO]),
    ("back to 7th.", "shift+Tab", [r"7th\. check box"]),
    ("back to Moll", "shift+Tab", [r"Moll check box not checked"]),
    ("Moll ticked", "space", [r"\bchecked", r"E m, Tasten e, f, Moll"]),
    ("to 7th. again", "Tab", [r"7th\. check box not checked"]),
    ("to the list again", "Tab", [LIST, CASIO]),
    ("Roland: maj7 shown", "Down",
     [ROLAND, r"E m, Tasten [^.]*, Moll\. maj7 eingeblendet"]),
    ("Honer: maj7 hidden, 7th. renamed", "Down",
     [r"Honer", r"7th\. wird vermindert\. maj7 ausgeblendet"]),
    ("to Moll over vermindert", "shift+Tab", [r"vermindert check box not checked"]),
    ("to Moll", "shift+Tab", [r"Moll check box checked"]),
    ("Moll unticked: the box renamed back", "space",
     [r"not checked", r"E, Taste [^.]*, Dur\. vermindert wird 7th\."]),
    ("Moll ticked again", "space", [r"\bchecked", r"E m, Tasten [^.]*, Moll\. 7th\. wird vermindert"]),
    ("over vermindert", "Tab", [r"vermindert check box not checked"]),
    ("to the list once more", "Tab", [LIST, r"Honer"]),
    ("Roland again", "Up", [ROLAND, r"vermindert wird 7th\. maj7 eingeblendet"]),
    ("back to maj7", "shift+Tab", [r"maj7 check box not checked"]),
    ("maj7 ticked: Moll unticked beside it", "space",
     [r"\bchecked", r"E maj7, [^.]*\. Moll abgew\u00e4hlt"]),
]

# What the result fields and the panel show at start; none of it is read at load.
PLACEHOLDERS = ["Akkord", "Noten", "DUR", "kein Eingang", "Tonstatus"]


# speech-dispatcher's symbol processing as Debian ships it (its speechd.conf): what the speech
# module is handed, and what is checked here, is the text after that stage, at the punctuation
# level Orca asks for (its default, "most").
SYMBOLS = """\
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
"""


def chromium_profile():
    """A fresh profile: no translation offered for the German page (Chromium's own language
    here is English), nothing shared with the user's own browser."""
    folder = tempfile.mkdtemp(prefix="melvora-chromium-")
    os.makedirs(os.path.join(folder, "Default"))
    with open(os.path.join(folder, "Default", "Preferences"), "w") as f:
        json.dump({"translate": {"enabled": False}}, f)
    return folder


@pytest.fixture
def page(xserver, openbox, monkeypatch):
    monkeypatch.setattr(orca, "SPEECHD_CONF", orca.SPEECHD_CONF + SYMBOLS)
    if not os.path.exists(os.path.join(SITE, "index.html")):
        pytest.fail(f"no built site in {SITE} (scripts/web.sh --build-only)", pytrace=False)
    with ScreenReader(xserver) as reader:
        env = reader.env()
        server = guard.start(["node", os.path.join(ROOT, "site", "serve.js"), SITE, "0"], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        profile = chromium_profile()
        browser = None
        try:
            url = re.search(r"http://\S+", server.stdout.readline().decode()).group(0)
            # No sandbox: the test may run as root, and in namespaces of its own; the page is the
            # project's own. --test-type keeps Chromium's warning bar about that away.
            browser = guard.start(
                ["chromium", f"--user-data-dir={profile}", "--no-sandbox", "--test-type",
                 "--force-renderer-accessibility", "--disable-gpu", "--no-first-run",
                 "--no-default-browser-check", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-default-apps",
                 "--password-store=basic", "--window-position=0,0", "--window-size=1000,700",
                 url], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if not reader.wait_for(0, lambda text: "Finished loading Melvora" in text,
                                   HEARD_TIMEOUT):
                pytest.fail(f"Orca never read the page: {reader.spoken()}", pytrace=False)
            reader.quiet(1.0, HEARD_TIMEOUT)
            yield reader
        finally:
            for process in (browser, server):
                if process:
                    stop(process)
            shutil.rmtree(profile, ignore_errors=True)


def results_heard(text, pattern):
    return len(re.findall(pattern, text))


def test_the_web_job_by_ear(page):
    reader = page
    at_load = " ".join(u.text for u in reader.spoken())
    assert "Melvora" in at_load, at_load
    for placeholder in PLACEHOLDERS:
        assert placeholder not in at_load, f"{placeholder!r} read at load: {at_load!r}"
    ear = Listener(reader)
    try:
        for what, key, patterns in STEPS:
            text = ear.step(what, key, patterns)
            # The result is heard once, after what the focus says; no sign is read as a sign.
            result = patterns[-1]
            assert results_heard(text, result) == 1, f"step {what!r}: heard {text!r}"
            assert "(" not in text and "'" not in text, f"step {what!r}: heard {text!r}"
        # Nothing more comes late.
        mark = reader.mark()
        assert poll(lambda: reader.quiet(0.6, HEARD_TIMEOUT), HEARD_TIMEOUT)
        assert reader.since(mark) == [], reader.since(mark)
    finally:
        print(ear.table())
