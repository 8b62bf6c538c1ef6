"""The program's --lied and the PDF pages it writes, read back with poppler-utils.

    MELVORA_PROGRAM=build/dev/src/program/melvora \\
    SONG_EXPECTATIONS=build/dev/tests/song/song_expectations \\
    /usr/bin/python3 -m pytest tests/song/test_song_pdf.py

What every page must show comes from song_expectations, which prints the song reader's own
results. The chart's checks (tests/chart/test_chart_pdf.py) lend their helpers for reading a page.
"""
import os
import re
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "chart"))
import test_chart_pdf as chartpdf  # noqa: E402

EXPECTATIONS = os.path.abspath(
    os.environ.get("SONG_EXPECTATIONS", "build/dev/tests/song/song_expectations"))
FAMILIES = [(f[0], f[1], f[2]) for f in chartpdf.FAMILIES]
PT_PER_MM = 72 / 25.4

SONG = ("H\u00e4nschen klein\n"
        "G D7 | G Em | Hm7 E7 | Am |\n"
        "C6 Gsus4 D/Fis Cdim7 | Fmaj7 Bb Es F#m7b5 Xq7\n"
        "cis Gis7 A\u266d H\u00f87 Ebj7 | C/E")


def expectations(family, transpose, song):
    out = subprocess.run([EXPECTATIONS, str(family), str(transpose)], input=song.encode(),
                         capture_output=True, check=True).stdout.decode()
    result = {"steps": [], "problems": [], "title": ""}
    for line in out.splitlines():
        fields = line.split("\t")
        if fields[0] == "title":
            result["title"] = fields[1]
        elif fields[0] == "step":
            result["steps"].append(fields[1:])
        else:
            result["problems"].append(fields[1])
    return result


def write(args, song_input=None, env=None):
    return subprocess.run([chartpdf.PROGRAM] + args, input=song_input, capture_output=True,
                          env=env or chartpdf.quiet_env(QT_QPA_PLATFORM="xcb"), timeout=60)


def pages(pdf, fonts=("Liberation",)):
    """The number of pages, each A4; every font embedded, of the families `fonts`."""
    info = chartpdf.tool("pdfinfo", str(pdf))
    width, height = map(float, re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info).groups())
    assert abs(width - 595.28) < 1 and abs(height - 841.89) < 1, info
    for font in chartpdf.tool("pdffonts", str(pdf)).splitlines()[2:]:
        assert font.split()[-5] == "yes" and font.startswith(fonts), font
    return int(re.search(r"^Pages:\s+(\d+)$", info, re.M).group(1))


def texts(pdf):
    return [[p["text"] for p in line] for line in chartpdf.lines_of_phrases(pdf)]


def reason_lines(expected):
    reasons = []
    for step in expected["steps"]:
        if step[2] and step[2] not in reasons:
            reasons.append(step[2])
    return reasons


def marked(expected):
    """Each step's symbol as its cell writes it: with the number of its reason."""
    reasons = reason_lines(expected)
    return [s[0] + (f" ({reasons.index(s[2]) + 1})" if s[2] else "") for s in expected["steps"]]


@pytest.fixture(scope="module", params=FAMILIES, ids=[f[2] for f in FAMILIES])
def song_pdf(request, tmp_path_factory):
    argument, family, name = request.param
    folder = tmp_path_factory.mktemp("song")
    pdf = folder / "lied.pdf"
    result = write(["--lied", argument, SONG, str(pdf), "--transponieren", "3"])
    expected = expectations(family, 3, SONG)
    assert result.returncode == 0, result.stderr
    assert result.stdout == b""
    assert result.stderr.decode().splitlines() == ["melvora: " + p for p in expected["problems"]]
    assert sorted(p.name for p in folder.iterdir()) == ["lied.pdf"]
    return {"pdf": pdf, "name": name, "expected": expected}


def test_song_page_shows_every_step_as_read_and_the_reasons(song_pdf):
    assert pages(song_pdf["pdf"]) == 1
    expected = song_pdf["expected"]
    lines = texts(song_pdf["pdf"])
    assert " ".join(lines[0]) == "H\u00e4nschen klein \u2013 " + song_pdf["name"]
    assert " ".join(lines[1]) == "Einfinger-Akkorde, transponiert um +3 Halbt\u00f6ne. " \
                                 "Das Lied schreibt H und Bb: B gilt wie gew\u00e4hlt als b " \
                                 "(deutsch)."
    symbols, keys = [], []
    rows = lines[2:]
    while rows and not rows[0][0].startswith("("):
        symbols += rows[0]
        keys += rows[1]
        rows = rows[2:]
    assert symbols == marked(expected)
    assert keys == [s[1] for s in expected["steps"]]
    notes = [f"({i + 1}) {r}" for i, r in enumerate(reason_lines(expected))]
    notes += ["Nicht gelesen: " + p for p in expected["problems"]]
    assert [" ".join(r) for r in rows] == notes
    assert expected["problems"] == ["Zeile 3, Spalte 43: \u00bbXq7\u00ab ist kein Akkord"]
    assert len(expected["steps"]) == 21


def test_song_page_shows_the_pressed_keys_in_blue(song_pdf, tmp_path):
    image = chartpdf.render(song_pdf["pdf"], tmp_path)
    scale = chartpdf.DPI / 72
    lines = chartpdf.lines_of_phrases(song_pdf["pdf"])[2:]
    steps = iter(song_pdf["expected"]["steps"])
    failures = []
    while lines and not lines[0][0]["text"].startswith("("):
        symbols, keys = lines[0], lines[1]
        lines = lines[2:]
        for c, symbol in enumerate(symbols):
            lit = set(next(steps)[3].split(","))
            box = chartpdf.keyboard_box(image, int((symbol["x0"] - 1) * scale),
                                        int(symbol["y1"] * scale) + 2,
                                        int((symbol["x0"] + 29 * PT_PER_MM) * scale),
                                        int(keys[c]["y0"] * scale) - 2)
            left, top, right, bottom = box
            width, height = right - left, bottom - top
            for name in chartpdf.KEYS:
                if name in chartpdf.BLACK_AFTER_WHITE:
                    x = left + width * (chartpdf.BLACK_AFTER_WHITE[name] + 1) / 10
                    y, want, plain = top + height * 0.3, chartpdf.BLACK_LIT, None
                else:
                    x = left + width * (chartpdf.WHITE_KEYS.index(name) + 0.5) / 10
                    y, want, plain = top + height * 0.85, chartpdf.WHITE_LIT, (255, 255, 255)
                colour = chartpdf.patch(image, round(x), round(y))
                ok = (chartpdf.near(colour, want) if name in lit else
                      chartpdf.near(colour, plain, 12) if plain else max(colour) < 60)
                if not ok:
                    failures.append(f"{symbol['text']} key {name}: {colour}, lit {name in lit}")
    assert next(steps, None) is None
    assert not failures, "\n".join(failures[:20])


def test_a_long_song_runs_over_numbered_pages(tmp_path):
    song = "Langes Lied\n" + "\n".join("C Am F G7 | Dm G7 C C" for _ in range(40))
    pdf = tmp_path / "lang.pdf"
    result = write(["--lied", "casio", "-", str(pdf)], song_input=song.encode())
    assert result.returncode == 0 and result.stderr == b"", result.stderr
    count = pages(pdf)
    assert count == 8  # 80 rows of six and two cells, ten rows a page
    for page in range(1, count + 1):
        text = chartpdf.tool("pdftotext", "-f", str(page), "-l", str(page), str(pdf), "-")
        assert f"Langes Lied \u2013 CASIO/Bontempi (Seite {page} von {count})" in text


def test_the_song_comes_from_a_file_or_standard_input(tmp_path):
    song = "C Am | F G7\n"
    (tmp_path / "lied.txt").write_text(song)
    for source, given in (("@" + str(tmp_path / "lied.txt"), None), ("-", song.encode()),
                          (song, None)):
        pdf = tmp_path / "out.pdf"
        result = write(["--lied", "yamaha", source, str(pdf), "--b=englisch"], song_input=given)
        assert result.returncode == 0, result.stderr
        assert chartpdf.tool("pdftotext", str(pdf), "-").split()[:4] == ["C", "Am", "|", "F"] \
            or "Am" in chartpdf.tool("pdftotext", str(pdf), "-")
        assert texts(pdf)[2] == ["C", "Am", "F", "G7"]
        pdf.unlink()


def test_binary_on_standard_input_is_named_and_the_rest_is_drawn(tmp_path):
    data = bytes(range(256)) * 8 + b"\n C G7\x00\xff C"
    pdf = tmp_path / "bin.pdf"
    result = write(["--lied", "honer", "-", str(pdf)], song_input=data)
    assert result.returncode == 0, result.stderr
    lines = result.stderr.decode("utf-8").splitlines()
    assert 1 < len(lines) <= 21 and all(line.startswith("melvora: Zeile ") or
                                        line.startswith("melvora: \u2026 und ") for line in lines)
    assert pages(pdf, ("Liberation", "DejaVu")) == 1  # U+FFFD comes from DejaVu Sans


@pytest.mark.parametrize("source, content, cause", [
    ("@{tmp}/fehlt.txt", None, "\u00bb{tmp}/fehlt.txt\u00ab kann nicht gelesen werden: nicht "
                               "gefunden"),
    ("@{tmp}", None, "\u00bb{tmp}\u00ab kann nicht gelesen werden: ein Ordner, keine Datei"),
    ("-", b"C " * (1 << 19) + b"x", "die Standardeingabe ist gr\u00f6\u00dfer als 1 MiB: so lang "
                                    "ist kein Lied"),
], ids=["missing", "folder", "too-long"])
def test_a_song_that_cannot_be_read_is_one_line_and_writes_nothing(tmp_path, source, content,
                                                                    cause):
    pdf = tmp_path / "x.pdf"
    result = write(["--lied", "casio", source.format(tmp=tmp_path), str(pdf)], song_input=content)
    result.stdout, result.stderr = result.stdout.decode(), result.stderr.decode()
    assert chartpdf.only_line(result) == "melvora: " + cause.format(tmp=tmp_path)
    assert not pdf.exists()


def test_a_target_that_cannot_be_written_is_refused_as_for_the_chart(tmp_path):
    result = write(["--lied", "casio", "C", str(tmp_path / "fehlt" / "x.pdf")])
    result.stdout, result.stderr = result.stdout.decode(), result.stderr.decode()
    line = chartpdf.only_line(result)
    assert line == f"melvora: den Ordner \u00bb{tmp_path}/fehlt\u00ab gibt es nicht"
    assert sorted(os.listdir(tmp_path)) == []
