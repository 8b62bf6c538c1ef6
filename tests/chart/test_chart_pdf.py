"""The program's command line, and the chord chart PDF it writes, read back with poppler-utils.

    MELVORA_PROGRAM=build/dev/src/program/melvora \\
    CHART_EXPECTATIONS=build/dev/tests/chart/chart_expectations \\
    /usr/bin/python3 -m pytest tests/chart/test_chart_pdf.py

What every chart must show comes from chart_expectations, which prints the chord resolution's
own results for each root and option choice. No case needs a display: DISPLAY and
WAYLAND_DISPLAY are removed and the platform is left at xcb.
"""
import html
import os
import pathlib
import re
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import time

import pytest
from Xlib import X

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from support.xserver import XServer  # noqa: E402
from support.service import can_mount_privately, poll, stop  # noqa: E402

PROGRAM = os.path.abspath(os.environ.get("MELVORA_PROGRAM", "build/dev/src/program/melvora"))
EXPECTATIONS = os.path.abspath(
    os.environ.get("CHART_EXPECTATIONS", "build/dev/tests/chart/chart_expectations"))

FAMILIES = [  # argument, BrandFamily, name in the list
    ("yamaha", 0, "YAMAHA/Technics"),
    ("CASIO", 1, "CASIO/Bontempi"),
    ("Roland/Kawai/GEM", 2, "Roland/Kawai/GEM"),
    ("honer", 3, "Honer"),
]

KEYS = ["c", "cis", "d", "dis", "e", "f", "fis", "g", "gis", "a", "ais", "h",
        "c'", "cis'", "d'", "dis'", "e'"]
WHITE_KEYS = [k for k in KEYS if "is" not in k]
# Each black key stands over the boundary after this white key (by its index among the white).
BLACK_AFTER_WHITE = {"cis": 0, "dis": 1, "fis": 3, "gis": 4, "ais": 5, "cis'": 7, "dis'": 8}
WHITE_LIT = (101, 92, 226)  # the window's highlighted white key
BLACK_LIT = (104, 138, 248)  # and black key
DPI = 150


def quiet_env(**extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(extra)
    return env


def run(args, cwd=None, user=None, env=None, program=PROGRAM):
    command = [program] + args
    if user is not None:
        command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups"] + command
    return subprocess.run(command, cwd=cwd, env=env or quiet_env(), capture_output=True,
                          text=True, timeout=60)


def as_other_user(base, user):
    """What running as `user` needs from `base` (a folder every user may enter): a copy of the
    program (the build may sit in a folder only its owner may enter; the program needs nothing
    beside it for --tabelle) and a runtime folder of its own, as a login gives every user, so
    that Qt has no reason to speak. Returns the program and the environment."""
    program = base / "melvora"
    shutil.copy(PROGRAM, program)
    runtime = base / "runtime"
    runtime.mkdir(mode=0o700)
    os.chown(runtime, user, user)
    return str(program), quiet_env(XDG_RUNTIME_DIR=str(runtime))


def tool(*args):
    return subprocess.run(list(args), check=True, capture_output=True, text=True).stdout


def expectations(family):
    kinds, cells = [], {}
    for line in tool(EXPECTATIONS, str(family)).splitlines():
        fields = line.split("\t")
        if fields[0] == "kind":
            kinds.append(fields[1])
        else:
            row, column = int(fields[1]), int(fields[2])
            pressed = set(fields[5].split(",")) if fields[5] else set()
            cells[row, column] = (fields[3], fields[4], pressed)
    return kinds, cells


@pytest.fixture(scope="module", params=FAMILIES, ids=[f[2] for f in FAMILIES])
def chart(request, tmp_path_factory):
    argument, family, name = request.param
    folder = tmp_path_factory.mktemp("chart")
    pdf = folder / "tabelle.pdf"
    result = run(["--tabelle", argument, str(pdf)], env=quiet_env(QT_QPA_PLATFORM="xcb"))
    assert result.returncode == 0, result.stderr
    assert result.stderr == "" and result.stdout == ""
    assert sorted(p.name for p in folder.iterdir()) == ["tabelle.pdf"]
    kinds, cells = expectations(family)
    return {"pdf": pdf, "name": name, "kinds": kinds, "cells": cells}


# ------------------------------------------------------------------------------------------
# Reading the text back: words with their boxes, grouped into lines and phrases.

def words(pdf):
    out = tool("pdftotext", "-bbox", str(pdf), "-")
    pattern = r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>'
    return [(float(a), float(b), float(c), float(d), html.unescape(t))
            for a, b, c, d, t in re.findall(pattern, out)]


def lines_of_phrases(pdf):
    """Lines top to bottom; each a list of phrases (text, xMin, yMin, yMax) left to right.
    Words closer than 1.5 mm belong to one phrase."""
    lines = []
    for word in sorted(words(pdf), key=lambda w: (round(w[1]), w[0])):
        if lines and abs(lines[-1][0][1] - word[1]) < 2:
            lines[-1].append(word)
        else:
            lines.append([word])
    result = []
    for line in lines:
        phrases = []
        for x0, y0, x1, y1, text in sorted(line):
            if phrases and x0 - phrases[-1]["x1"] < 1.5 / 25.4 * 72:
                phrases[-1]["text"] += " " + text
                phrases[-1]["x1"] = x1
            else:
                phrases.append({"text": text, "x0": x0, "x1": x1, "y0": y0, "y1": y1})
        result.append(phrases)
    return result


def cell_lines(chart):
    """The header line's index and the symbol and keys lines of the 12 rows."""
    lines = lines_of_phrases(chart["pdf"])
    texts = [[p["text"] for p in line] for line in lines]
    assert chart["kinds"] in texts, texts
    header = texts.index(chart["kinds"])
    rows = [(lines[header + 1 + 2 * r], lines[header + 2 + 2 * r]) for r in range(12)]
    return lines, header, rows


def test_chart_is_one_a4_page_with_embedded_fonts(chart):
    info = tool("pdfinfo", str(chart["pdf"]))
    assert re.search(r"^Pages:\s+1$", info, re.M), info
    width, height = map(float, re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info).groups())
    assert abs(width - 595.28) < 1 and abs(height - 841.89) < 1, info
    fonts = tool("pdffonts", str(chart["pdf"])).splitlines()[2:]
    assert fonts, "no fonts listed"
    for font in fonts:
        assert font.split()[-5] == "yes", font  # the "emb" column
        assert font.startswith("Liberation"), font


def test_chart_text_gives_every_cell_as_resolved(chart):
    lines, header, rows = cell_lines(chart)
    assert " ".join(p["text"] for p in lines[0]) == "Einfinger-Akkorde \u2013 " + chart["name"]
    assert header == 1
    for r, (symbols, keys) in enumerate(rows):
        expected = [chart["cells"][r, c] for c in range(len(chart["kinds"]))]
        assert [p["text"] for p in symbols] == [e[0] for e in expected], f"row {r}"
        assert [p["text"] for p in keys] == [e[1] for e in expected], f"row {r}"
    assert len(lines) == header + 1 + 24, "text beyond the grid"


# ------------------------------------------------------------------------------------------
# The rendered page: each cell's keyboard found between its symbol and its keys.

def render(pdf, folder):
    base = folder / "page"
    subprocess.run(["pdftoppm", "-r", str(DPI), "-singlefile", str(pdf), str(base)], check=True)
    data = (folder / "page.ppm").read_bytes()
    magic, width, height, maximum, pixels = re.match(rb"(P6)\s+(\d+)\s+(\d+)\s+(\d+)\s(.*)",
                                                     data, re.S).groups()
    return int(width), int(height), pixels


def pixel(image, x, y):
    width, _, pixels = image
    at = 3 * (y * width + x)
    return tuple(pixels[at:at + 3])


def patch(image, x, y):
    """The median colour of the 3 x 3 pixels around (x, y), channel by channel."""
    values = [pixel(image, x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
    return tuple(sorted(v[i] for v in values)[4] for i in range(3))


def keyboard_box(image, x0, y0, x1, y1):
    """Bounds of the ink (any channel below 150) inside the given pixel rectangle."""
    xs, ys = [], []
    for y in range(y0, y1):
        for x in range(x0, x1):
            if min(pixel(image, x, y)) < 150:
                xs.append(x)
                ys.append(y)
    assert xs, f"no keyboard drawn in {x0, y0, x1, y1}"
    return min(xs), min(ys), max(xs), max(ys)


def near(colour, wanted, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def test_chart_picture_shows_the_pressed_keys_in_blue(chart, tmp_path):
    image = render(chart["pdf"], tmp_path)
    scale = DPI / 72
    _, _, rows = cell_lines(chart)
    failures = []
    for r, (symbols, keys) in enumerate(rows):
        for c, symbol in enumerate(symbols):
            right = symbols[c + 1]["x0"] if c + 1 < len(symbols) else 595.28
            box = keyboard_box(image, int((symbol["x0"] - 2) * scale), int(symbol["y1"] * scale) + 2,
                               int((right - 2) * scale), int(keys[c]["y0"] * scale) - 2)
            left, top, last_x, last_y = box
            width, height = last_x - left, last_y - top
            assert width > 20 * scale and height > 8 * scale, (r, c, box)
            pressed = chart["cells"][r, c][2]
            for name in KEYS:
                if name in BLACK_AFTER_WHITE:
                    x = left + width * (BLACK_AFTER_WHITE[name] + 1) / 10
                    y = top + height * 0.3
                    lit, plain = BLACK_LIT, None
                else:
                    x = left + width * (WHITE_KEYS.index(name) + 0.5) / 10
                    y = top + height * 0.85
                    lit, plain = WHITE_LIT, (255, 255, 255)
                colour = patch(image, round(x), round(y))
                if name in pressed:
                    ok = near(colour, lit)
                elif plain:
                    ok = near(colour, plain, 12)
                else:
                    ok = max(colour) < 60
                if not ok:
                    failures.append(f"row {r} column {c} key {name}: {colour}, pressed "
                                    f"{name in pressed}")
    assert not failures, "\n".join(failures[:20])


# ------------------------------------------------------------------------------------------
# Refusals: one German line, exit code 2, no file.

def only_line(result):
    assert result.returncode == 2, (result.returncode, result.stderr)
    assert result.stdout == ""
    lines = result.stderr.splitlines()
    assert len(lines) == 1, result.stderr
    return lines[0]


def test_unknown_family_names_it_and_writes_nothing(tmp_path):
    line = only_line(run(["--tabelle", "bontempi", str(tmp_path / "x.pdf")]))
    assert line == ("melvora: unbekannte Familie \u00bbbontempi\u00ab "
                    "(bekannt: yamaha, casio, roland, honer)")
    assert list(tmp_path.iterdir()) == []


def test_folder_that_cannot_be_written_keeps_what_is_there():
    # Root writes anywhere: as root the program runs as nobody, in a folder nobody can reach.
    user = 65534 if os.geteuid() == 0 else None
    base = pathlib.Path(tempfile.mkdtemp(prefix="melvora-chart-"))
    base.chmod(0o755)
    folder = base / "fest"
    folder.mkdir()
    old = folder / "tabelle.pdf"
    old.write_bytes(b"old chart")
    folder.chmod(0o555)
    program, env = as_other_user(base, user) if user is not None else (PROGRAM, None)
    try:
        line = only_line(run(["--tabelle", "casio", str(old)], user=user, env=env,
                             program=program))
        assert [p.name for p in folder.iterdir()] == ["tabelle.pdf"]
        assert old.read_bytes() == b"old chart"
    finally:
        folder.chmod(0o755)
        shutil.rmtree(base)
    assert line == (f"melvora: \u00bb{old}\u00ab kann nicht geschrieben werden: keine "
                    f"Schreibrechte im Ordner \u00bb{folder}\u00ab")


def test_missing_folder_is_named(tmp_path):
    target = tmp_path / "fehlt" / "x.pdf"
    line = only_line(run(["--tabelle", "honer", str(target)]))
    assert line == f"melvora: den Ordner \u00bb{target.parent}\u00ab gibt es nicht"
    assert list(tmp_path.iterdir()) == []


def test_path_that_is_a_folder_is_refused(tmp_path):
    folder = tmp_path / "noten"
    folder.mkdir()
    line = only_line(run(["--tabelle", "roland", str(folder)]))
    assert line == f"melvora: \u00bb{folder}\u00ab ist ein Ordner, keine Datei"
    assert list(folder.iterdir()) == [] and [p.name for p in tmp_path.iterdir()] == ["noten"]


def node_state(path):
    """What a node is, without following it: type, device number and size."""
    info = os.lstat(path)
    return stat.S_IFMT(info.st_mode), info.st_rdev, info.st_size


def make_node(folder, kind):
    """A node of the kind in `folder` (never a system path) and its name."""
    if kind == "null":
        os.mknod(folder / "null", 0o666 | stat.S_IFCHR, os.makedev(1, 3))
    elif kind == "full":  # the node /dev/full is: every write fails with ENOSPC
        os.mknod(folder / "voll", 0o666 | stat.S_IFCHR, os.makedev(1, 7))
        return "voll"
    elif kind == "fifo":
        os.mkfifo(folder / "fifo")
    elif kind == "socket":
        listener = socket.socket(socket.AF_UNIX)
        listener.bind(str(folder / "socket"))
        listener.close()
    elif kind == "link":
        make_node(folder, "null")
        (folder / "link").symlink_to("null")
    return kind


@pytest.mark.skipif(os.geteuid() != 0, reason="device nodes are made by root only")
@pytest.mark.parametrize("kind, what", [
    ("null", "ein Ger\u00e4t"),
    ("full", "ein Ger\u00e4t"),
    ("fifo", "eine benannte Pipe (FIFO)"),
    ("socket", "ein Socket"),
    ("link", "ein Ger\u00e4t"),
], ids=["device", "device-like-dev-full", "fifo", "socket", "link-to-a-device"])
def test_target_that_is_no_regular_file_is_refused(tmp_path, kind, what):
    name = make_node(tmp_path, kind)
    target = tmp_path / name
    before = {p.name: node_state(p) for p in tmp_path.iterdir()}
    line = only_line(run(["--tabelle", "casio", str(target)]))
    assert line == f"melvora: \u00bb{target}\u00ab ist {what}, keine Datei"
    assert {p.name: node_state(p) for p in tmp_path.iterdir()} == before


@pytest.mark.parametrize("name, locale", [
    (b"\xff\xfe.pdf", "C.UTF-8"),
    (b"a\xe4.pdf", "C"),
    (b"Akkorde f\xc3\xbcr Anna.pdf", "C"),
], ids=["not-utf-8", "latin-1-under-c", "utf-8-under-c"])
def test_file_name_reaches_the_file_system_byte_for_byte(tmp_path, name, locale):
    target = os.path.join(bytes(tmp_path), name)
    result = run(["--tabelle", "casio", target], env=quiet_env(LANG=locale, LC_ALL=locale))
    assert (result.returncode, result.stderr, result.stdout) == (0, "", "")
    assert os.listdir(bytes(tmp_path)) == [name]
    with open(target, "rb") as pdf:
        assert pdf.read(5) == b"%PDF-"


def test_symbolic_link_is_followed_to_its_target(tmp_path):
    (tmp_path / "noten").mkdir()
    old = tmp_path / "noten" / "alt.pdf"
    old.write_bytes(b"old chart")
    old.chmod(0o640)
    (tmp_path / "alt").symlink_to("noten/alt.pdf")
    (tmp_path / "neu").symlink_to("noten/neu.pdf")  # not there yet
    for link in ("alt", "neu"):
        result = run(["--tabelle", "honer", str(tmp_path / link)])
        assert (result.returncode, result.stderr) == (0, ""), link
        assert (tmp_path / link).is_symlink()
    assert sorted(p.name for p in (tmp_path / "noten").iterdir()) == ["alt.pdf", "neu.pdf"]
    for target in ("alt.pdf", "neu.pdf"):
        assert (tmp_path / "noten" / target).read_bytes().startswith(b"%PDF-")
    assert stat.S_IMODE(old.stat().st_mode) == 0o640  # a replaced file keeps its mode


NOBODY = 65534


def as_nobody(*command, cwd):
    subprocess.run(["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
                   + list(command), cwd=cwd, check=True)


def tree(folder):
    """Every node under `folder`: its kind and owner, a link's text, a file's start."""
    nodes = {}
    for p in sorted(folder.rglob("*")):
        info = p.lstat()
        if p.is_symlink():
            what = "-> " + os.readlink(p)
        elif p.is_dir():
            what = "dir"
        else:
            what = p.read_bytes()[:5]
        nodes[str(p.relative_to(folder))] = (info.st_uid, what)
    return nodes


# A sticky folder everyone may write, as /tmp is; user nobody plants a link in it. The kernel's
# fs.protected_symlinks refuses a link there that belongs neither to the user following it nor
# to the folder's owner, and so does the program, whatever the machine's setting.
# Cases: the folder's owner and mode, the link's owner, the link's name and the path given
# (relative to the base), and whether the victim becomes the chart.
LINK_CASES = {
    "planted-in-sticky-folder": (0, 0o1777, NOBODY, "sticky/chart.pdf", "sticky/chart.pdf", False),
    "planted-folder-on-the-way": (0, 0o1777, NOBODY, "sticky/noten", "sticky/noten/opfer.txt",
                                  False),
    "planted-behind-own-link": (0, 0o1777, NOBODY, "sticky/chart.pdf", "mein.pdf", False),
    "own-link-in-sticky-folder": (0, 0o1777, 0, "sticky/chart.pdf", "sticky/chart.pdf", True),
    "folder-owners-link": (NOBODY, 0o1777, NOBODY, "sticky/chart.pdf", "sticky/chart.pdf", True),
    "folder-not-sticky": (0, 0o777, NOBODY, "sticky/chart.pdf", "sticky/chart.pdf", True),
}


@pytest.mark.skipif(os.geteuid() != 0, reason="planting a link as another user needs root")
@pytest.mark.parametrize("case", list(LINK_CASES))
def test_link_planted_by_another_user_is_not_followed(case):
    folder_owner, mode, link_owner, link, given, followed = LINK_CASES[case]
    base = pathlib.Path(tempfile.mkdtemp(prefix="melvora-link-"))
    try:
        base.chmod(0o755)
        (base / "opfer.txt").write_bytes(b"victim")
        (base / "mein.pdf").symlink_to("sticky/chart.pdf")
        sticky = base / "sticky"
        sticky.mkdir()
        os.chown(sticky, folder_owner, folder_owner)
        sticky.chmod(mode)
        points_to = ".." if link.endswith("noten") else "../opfer.txt"
        if link_owner == NOBODY:
            as_nobody("ln", "-s", points_to, os.path.basename(link), cwd=sticky)
        else:
            (base / link).symlink_to(points_to)
        before = tree(base)
        result = run(["--tabelle", "casio", str(base / given)])
        after = tree(base)
    finally:
        shutil.rmtree(base)
    if followed:
        assert (result.returncode, result.stderr) == (0, "")
        assert after == dict(before, **{"opfer.txt": (0, b"%PDF-")})
    else:
        assert only_line(result) == (
            f"melvora: \u00bb{base / given}\u00ab kann nicht geschrieben werden: der symbolischen "
            f"Verkn\u00fcpfung \u00bb{base / link}\u00ab eines anderen Benutzers im f\u00fcr alle "
            f"beschreibbaren Ordner \u00bb{sticky}\u00ab wird nicht gefolgt")
        assert after == before


# The new file takes the old one's permission bits, without setuid, setgid and sticky: a chart
# is no program. A file its mode lets the user not write is refused, as cp refuses to open it;
# one no one may write is refused for root too. Cases: the old file's owner and mode, the user
# running the program, the mode afterwards, or None for a refusal.
MODE_CASES = {
    "setuid-dropped": (0, 0o4755, 0, 0o755),
    "setgid-dropped": (0, 0o2775, 0, 0o775),
    "sticky-dropped": (0, 0o1644, 0, 0o644),
    "private-kept": (0, 0o600, 0, 0o600),
    "read-only-own-file": (NOBODY, 0o444, NOBODY, None),
    "read-only-for-root": (0, 0o444, 0, None),
    "another-users-file": (0, 0o644, NOBODY, None),
}


@pytest.mark.skipif(os.geteuid() != 0, reason="files of several users need root")
@pytest.mark.parametrize("case", list(MODE_CASES))
def test_replaced_file_keeps_its_permission_bits_only(case):
    owner, mode, user, after = MODE_CASES[case]
    base = pathlib.Path(tempfile.mkdtemp(prefix="melvora-mode-"))
    try:
        base.chmod(0o755)
        folder = base / "noten"
        folder.mkdir(mode=0o777)
        folder.chmod(0o777)
        old = folder / "tabelle.pdf"
        old.write_bytes(b"old chart")
        os.chown(old, owner, owner)
        old.chmod(mode)
        program, env = as_other_user(base, user) if user else (PROGRAM, None)
        result = run(["--tabelle", "casio", str(old)], user=user or None, env=env,
                     program=program)
        names = [p.name for p in folder.iterdir()]
        content = old.read_bytes()[:9]
        left = stat.S_IMODE(old.stat().st_mode)
    finally:
        shutil.rmtree(base)
    assert names == ["tabelle.pdf"]
    if after is None:
        assert only_line(result) == (f"melvora: \u00bb{old}\u00ab kann nicht geschrieben "
                                     "werden: keine Schreibrechte f\u00fcr die Datei")
        assert (content, left) == (b"old chart", mode)
    else:
        assert (result.returncode, result.stderr) == (0, "")
        assert (content[:5], oct(left)) == (b"%PDF-", oct(after))


@pytest.mark.parametrize("length, written", [(254, True), (255, True), (256, False)])
def test_names_up_to_the_file_systems_limit_are_written(tmp_path, length, written):
    name = "a" * (length - 4) + ".pdf"
    result = run(["--tabelle", "roland", str(tmp_path / name)])
    if written:
        assert (result.returncode, result.stderr) == (0, "")
        assert [p.name for p in tmp_path.iterdir()] == [name]
        assert (tmp_path / name).read_bytes().startswith(b"%PDF-")
    else:
        assert only_line(result) == (f"melvora: \u00bb{tmp_path / name}\u00ab kann nicht "
                                     "geschrieben werden: Name zu lang")
        assert list(tmp_path.iterdir()) == []


# The file system is mounted in a mount namespace of the program's own, so it goes when the
# program ends, even if the test is killed; what is left inside is listed from within, after
# the program's own standard output and a line "--".
MOUNT_SCRIPT = """
mount -t tmpfs -o size=8k tmpfs "$1" || exit 99
if [ -n "$3" ]; then printf 'old chart' > "$1/$3"; fi
if [ "$4" = ro ]; then mount -o remount,ro,bind "$1" || exit 99; fi
"$2" --tabelle casio "$1/${3:-tabelle.pdf}"
code=$?
echo --
ls -A "$1"
cat "$1/${3:-none}" 2>/dev/null
exit $code
"""


@pytest.mark.skipif(not can_mount_privately(),
                    reason="this machine does not let root mount a tmpfs in a mount namespace")
@pytest.mark.parametrize("existing, mode, cause, left", [
    ("", "rw", "kein Platz mehr auf dem Datentr\u00e4ger", ""),
    ("tabelle.pdf", "rw", "kein Platz mehr auf dem Datentr\u00e4ger", "tabelle.pdf\nold chart"),
    ("tabelle.pdf", "ro", "Datentr\u00e4ger ist schreibgesch\u00fctzt", "tabelle.pdf\nold chart"),
], ids=["full-new-file", "full-keeps-the-old-file", "read-only-keeps-the-old-file"])
def test_full_or_read_only_file_system_is_named(tmp_path, existing, mode, cause, left):
    folder = tmp_path / "platte"
    folder.mkdir()
    process = subprocess.run(
        ["unshare", "--mount", "--propagation", "private", "sh", "-c", MOUNT_SCRIPT, "sh",
         str(folder), PROGRAM, existing, mode],
        env=quiet_env(), capture_output=True, text=True, timeout=60)
    stdout, _, left_inside = process.stdout.partition("--\n")
    line = only_line(subprocess.CompletedProcess(process.args, process.returncode, stdout,
                                                 process.stderr))
    target = folder / (existing or "tabelle.pdf")
    assert line == f"melvora: \u00bb{target}\u00ab kann nicht geschrieben werden: {cause}"
    assert left_inside.strip() == left
    assert list(folder.iterdir()) == []  # nothing reached the folder beneath the mount


# Environments the chart must not care about: a runtime folder that cannot be made, one of
# another user, one that is a file, none at all (Qt would make one in TMPDIR), and no HOME.
# Each run must print its own line and nothing else, and leave every folder as it was.
ENVIRONMENT_CASES = {
    "runtime-folder-unreachable": lambda base: {"XDG_RUNTIME_DIR": f"{base}/geschlossen/run"},
    "runtime-folder-of-another-user": lambda base: {"XDG_RUNTIME_DIR": f"{base}/fremd"},
    "runtime-folder-is-a-file": lambda base: {"XDG_RUNTIME_DIR": f"{base}/datei"},
    "no-runtime-folder": lambda base: {"XDG_RUNTIME_DIR": None},
    "no-home": lambda base: {"HOME": None, "XDG_CONFIG_HOME": None, "XDG_CACHE_HOME": None},
}


def listing(folder):
    return sorted((str(p.relative_to(folder)), stat.S_IMODE(p.lstat().st_mode))
                  for p in folder.rglob("*"))


@pytest.mark.parametrize("case", list(ENVIRONMENT_CASES))
@pytest.mark.parametrize("outcome", ["written", "refused"])
def test_chart_needs_no_runtime_folder_display_or_home(case, outcome):
    user = 65534 if os.geteuid() == 0 else None
    base = pathlib.Path(tempfile.mkdtemp(prefix="melvora-env-"))
    try:
        base.chmod(0o755)
        (base / "geschlossen").mkdir(mode=0o700)  # the runner's, closed to the program's user
        (base / "fremd").mkdir(mode=0o700)
        (base / "datei").write_bytes(b"")
        for name in ("tmp", "out"):
            (base / name).mkdir()
            (base / name).chmod(0o777)
        env = quiet_env(TMPDIR=str(base / "tmp"), DBUS_SESSION_BUS_ADDRESS=f"unix:path={base}/bus")
        for name, value in ENVIRONMENT_CASES[case](base).items():
            env.pop(name, None)
            if value is not None:
                env[name] = value
        target = base / "out" / "tabelle.pdf" if outcome == "written" else base / "fehlt" / "x.pdf"
        before = listing(base)
        result = run(["--tabelle", "casio", str(target)], user=user, env=env)
        after = listing(base)
    finally:
        shutil.rmtree(base)
    if outcome == "written":
        assert (result.returncode, result.stderr, result.stdout) == (0, "", "")
        umask = os.umask(0)
        os.umask(umask)
        assert sorted(set(after) - set(before)) == [("out/tabelle.pdf", 0o666 & ~umask)]
    else:
        assert only_line(result) == f"melvora: den Ordner \u00bb{target.parent}\u00ab gibt es nicht"
        assert after == before


def test_chart_without_any_qt_platform_gives_one_line(tmp_path):
    """A Qt that finds no platform plugin (its qt.conf points elsewhere) would end the process
    with SIGABRT after its own text; the chart ends with one line and exit code 1."""
    program = tmp_path / "melvora"
    shutil.copy(PROGRAM, program)
    (tmp_path / "qt.conf").write_text("[Paths]\nPlugins=/nonexistent\n")
    result = subprocess.run([str(program), "--tabelle", "casio", str(tmp_path / "x.pdf")],
                            env=quiet_env(), capture_output=True, text=True, timeout=60)
    assert result.returncode == 1 and result.stdout == ""
    assert result.stderr.splitlines() == [
        "melvora: die Tabelle kann nicht gezeichnet werden: Qt startet nicht"]
    assert sorted(p.name for p in tmp_path.iterdir()) == ["melvora", "qt.conf"]


@pytest.mark.parametrize("args, first", [
    (["--tabelle", "casio"], "melvora: --tabelle braucht FAMILIE und DATEI"),
    (["--tabelle"], "melvora: --tabelle braucht FAMILIE und DATEI"),
    (["--farbe", "rot"], "melvora: unbekannte Option \u00bb--farbe\u00ab"),
    (["-q"], "melvora: unbekannte Option \u00bb-q\u00ab"),
    (["lied.pdf"], "melvora: unerwartetes Argument \u00bblied.pdf\u00ab"),
    (["--version", "junk"], "melvora: unerwartetes Argument \u00bbjunk\u00ab"),
], ids=["missing-file", "missing-both", "unknown-long", "unknown-short", "stray-argument",
        "version-with-argument"])
def test_misuse_gives_one_line_and_the_usage(tmp_path, args, first):
    result = run(args, cwd=tmp_path)
    assert result.returncode == 2 and result.stdout == ""
    lines = result.stderr.splitlines()
    assert lines[0] == first
    assert lines[1].startswith("Aufruf: melvora") and len(lines) == 5, result.stderr
    assert list(tmp_path.iterdir()) == []


# ------------------------------------------------------------------------------------------
# Help and version without a display.

@pytest.mark.parametrize("option", ["--help", "-h"])
def test_help_without_display(option):
    result = run([option], env=quiet_env(QT_QPA_PLATFORM="xcb"))
    assert result.returncode == 0 and result.stderr == ""
    text = result.stdout
    assert text.startswith("Aufruf: melvora [QT-OPTION \u2026]\n")
    for part in ("--tabelle FAMILIE DATEI", "-h, --help", "-v, --version",
                 "yamaha, casio, roland oder honer", '"Roland/Kawai/GEM"', "R\u00fcckgabewert"):
        assert part in text, part
    assert max(len(line) for line in text.splitlines()) <= 80


@pytest.mark.parametrize("option", ["--version", "-v"])
def test_version_without_display(option):
    result = run([option], env=quiet_env(QT_QPA_PLATFORM="xcb"))
    assert result.returncode == 0 and result.stderr == ""
    assert result.stdout.splitlines()[0] == "melvora 1.0.0"


# ------------------------------------------------------------------------------------------
# Qt's own options reach Qt.

def test_platform_option_reaches_qt(tmp_path):
    """-platform offscreen opens the window without a display and keeps running."""
    env = quiet_env()
    process = subprocess.Popen([PROGRAM, "-platform", "offscreen"], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        time.sleep(1.5)
        assert process.poll() is None, process.communicate()
    finally:
        process.terminate()
        _, err = process.communicate(timeout=10)
    assert b"keine grafische Anzeige" not in err


def test_display_option_reaches_qt():
    """With DISPLAY unset, -display names the server the window opens on."""
    with XServer() as server:
        env = server.env(quiet_env())
        del env["DISPLAY"]
        program = subprocess.Popen([PROGRAM, "-display", server.name], env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            def window_mapped():
                for child in server.root.query_tree().children:
                    if child.get_wm_name() == " Melvora":
                        return child.get_attributes().map_state == X.IsViewable
                return False
            mapped = poll(window_mapped, 20)
            assert mapped, program.poll()
        finally:
            stop(program)
            _, err = program.communicate(timeout=10)
        assert b"keine grafische Anzeige" not in err
