#!/usr/bin/python3
"""Installs a build into a throw-away prefix and checks the desktop integration files there.

Checks: the program is in bin/; the .desktop file, the 48x48 icon and the AppStream metainfo are at
their places under share/, named after the one application id; desktop-file-validate and
appstreamcli validate --no-net accept them; the files refer to each other consistently; the
metainfo names no web address the project has not published, and any screenshot it lists is one
of the pictures in docs/ at its stated size.

Usage: check_install.py --build <build dir> --app-id <id> [--docs <folder with the screenshots>]
"""
import argparse
import configparser
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"

# The web addresses the project has published (homepage, screenshots). The metainfo may name only
# these; none exist yet, so it names none.
PUBLISHED_ADDRESSES = set()


class Failures:
    def __init__(self):
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)
        return condition


def png_size(path):
    """Width and height from the IHDR chunk of a PNG file."""
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def run(cmd):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def validator_complaints(output):
    """Lines in which a validator reports an error or a warning (hints and infos are fine)."""
    bad = []
    for line in output.splitlines():
        low = line.lower()
        if ": error:" in low or ": warning:" in low or line.startswith(("E:", "W:")):
            bad.append(line)
    return bad


def check_desktop_file(path, app_id, prefix, fail):
    result = run(["desktop-file-validate", path])
    fail.check(result.returncode == 0, f"desktop-file-validate failed:\n{result.stdout}")
    for line in validator_complaints(result.stdout):
        fail.check(False, f"desktop-file-validate: {line}")

    entry = configparser.RawConfigParser(strict=True, interpolation=None)
    entry.optionxform = str
    with open(path, encoding="utf-8") as f:
        entry.read_file(f)
    if not fail.check(entry.has_section("Desktop Entry"), "no [Desktop Entry] group"):
        return
    group = entry["Desktop Entry"]
    fail.check(group.get("Type") == "Application", "Type is not Application")
    fail.check(group.get("Exec") == "melvora", f"Exec is {group.get('Exec')!r}, not melvora")
    fail.check(os.access(os.path.join(prefix, "bin", "melvora"), os.X_OK),
               "Exec names bin/melvora, which is not installed as an executable")
    fail.check(group.get("Icon") == app_id, f"Icon is {group.get('Icon')!r}, not {app_id}")
    for key in ("Name[de]", "Comment[de]", "Comment"):
        fail.check(bool(group.get(key)), f"{key} is missing or empty")
    categories = [c for c in group.get("Categories", "").split(";") if c]
    fail.check("Audio" in categories and "Music" in categories,
               f"Categories {categories} do not put the program with the audio and music programs")


def check_metainfo(path, app_id, docs, fail):
    result = run(["appstreamcli", "validate", "--no-net", path])
    fail.check(result.returncode == 0, f"appstreamcli validate failed:\n{result.stdout}")
    for line in validator_complaints(result.stdout):
        fail.check(False, f"appstreamcli: {line}")

    root = ET.parse(path).getroot()
    fail.check(root.tag == "component" and root.get("type") == "desktop-application",
               "the root is not a desktop-application component")
    fail.check(root.findtext("id") == app_id, f"id is {root.findtext('id')!r}, not {app_id}")
    launchables = [l.text for l in root.findall("launchable") if l.get("type") == "desktop-id"]
    fail.check(launchables == [app_id + ".desktop"],
               f"launchable {launchables} does not name the installed desktop file")
    fail.check(root.find("content_rating") is not None, "no content_rating")
    fail.check(bool(root.findtext("project_license")), "no project_license")
    binaries = [b.text for b in root.findall("provides/binary")]
    fail.check(binaries == ["melvora"], f"provides/binary is {binaries}")
    for tag in ("name", "summary"):
        langs = {e.get(XML_LANG) for e in root.findall(tag)}
        fail.check(None in langs and "de" in langs, f"{tag} lacks the English or the German text")
    paragraphs = root.findall("description/p")
    langs = {p.get(XML_LANG) for p in paragraphs}
    fail.check(None in langs and "de" in langs, "description lacks the English or the German text")

    addresses = [u.text.strip() for u in root.iter("url") if u.text]
    addresses += [i.text.strip() for i in root.findall("screenshots/screenshot/image") if i.text]
    for address in addresses:
        fail.check(address in PUBLISHED_ADDRESSES,
                   f"the metainfo names {address}, which is not an address the project publishes")
    if docs:
        # Each listed screenshot must be one of the pictures in docs/ and match its stated size.
        for image in root.findall("screenshots/screenshot/image"):
            name = image.text.strip().rsplit("/", 1)[-1]
            local = os.path.join(docs, name)
            if not fail.check(os.path.isfile(local), f"screenshot {name} is not in {docs}"):
                continue
            size = png_size(local)
            stated = (int(image.get("width", 0)), int(image.get("height", 0)))
            fail.check(size == stated, f"{name} is {size}, the metainfo says {stated}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--build", required=True)
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--docs")
    args = parser.parse_args()

    fail = Failures()
    prefix = tempfile.mkdtemp(prefix="melvora-install-")
    try:
        result = run([args.cmake, "--install", args.build, "--prefix", prefix])
        if result.returncode != 0:
            print(f"cmake --install failed:\n{result.stdout}", file=sys.stderr)
            return 1

        desktop = os.path.join(prefix, "share", "applications", args.app_id + ".desktop")
        icon = os.path.join(prefix, "share", "icons", "hicolor", "48x48", "apps", args.app_id + ".png")
        metainfo = os.path.join(prefix, "share", "metainfo", args.app_id + ".metainfo.xml")

        if fail.check(os.path.isfile(icon), f"icon not installed at {icon}"):
            fail.check(png_size(icon) == (48, 48), f"icon is {png_size(icon)}, not a 48x48 PNG")
        if fail.check(os.path.isfile(desktop), f"desktop file not installed at {desktop}"):
            check_desktop_file(desktop, args.app_id, prefix, fail)
        if fail.check(os.path.isfile(metainfo), f"metainfo not installed at {metainfo}"):
            check_metainfo(metainfo, args.app_id, args.docs, fail)
    finally:
        shutil.rmtree(prefix, ignore_errors=True)

    for message in fail.messages:
        print("FAIL:", message, file=sys.stderr)
    if not fail.messages:
        print("desktop integration files installed and valid")
    return 1 if fail.messages else 0


if __name__ == "__main__":
    sys.exit(main())
