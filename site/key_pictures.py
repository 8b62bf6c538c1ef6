"""Writes the page's script that carries the key pictures for each pixel density (drawn by
scripts/draw-assets.py as assets/web/keys/key-ID-Nx.png), so that the page has them at once,
without a request: melvoraPictures[ID] is [1x, 2x, 3x], each a PNG's data address.

key_pictures.py OUTPUT FOLDER"""
import base64
import os
import re
import sys


def main(output, folder):
    pictures = {}
    for name in sorted(os.listdir(folder)):
        found = re.fullmatch(r"key-(\d+)-([123])x\.png", name)
        if not found:
            continue
        data = base64.b64encode(open(os.path.join(folder, name), "rb").read()).decode("ascii")
        pictures.setdefault(found.group(1), [None] * 3)[int(found.group(2)) - 1] = f"data:image/png;base64,{data}"
    incomplete = [key for key, sizes in pictures.items() if None in sizes]
    if not pictures or incomplete:
        sys.exit(f"key_pictures.py: {folder} lacks sizes of {incomplete or 'every picture'}")
    lines = ",\n".join(f'  "{key}": ["' + '", "'.join(sizes) + '"]' for key, sizes in pictures.items())
    with open(output, "w", encoding="utf-8") as out:
        out.write("// The key pictures at 1, 2 and 3 screen pixels per picture pixel (written at build time).\n")
        out.write("var melvoraPictures = {\n" + lines + "\n};\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("key_pictures.py OUTPUT FOLDER")
    main(sys.argv[1], sys.argv[2])
