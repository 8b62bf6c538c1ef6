"""Writes the page with its style, scripts and fonts in it, so that the browser has all it needs
for the first frame in one answer but the program's WebAssembly, which the page asks for at once.

inline_page.py PAGE OUTPUT NAME=FILE...
Each NAME is put in place of <link rel="stylesheet" href="NAME"> or <script src="NAME" ...>
</script>, a font NAME in place of url(NAME) in the style (as a data address) or of
"base64:NAME" in a script (as base64), once in all; a preload of a font put in the page is
dropped."""
import base64
import re
import sys


def fail(message):
    sys.exit(f"inline_page.py: {message}")


def text_of(name, path):
    body = open(path, encoding="utf-8").read().rstrip("\n")
    # In a style or script element these would end it early or change how it is read.
    found = re.search(r"</(script|style)|<!--", body, re.IGNORECASE)
    if found:
        fail(f"{name} holds {found.group(0)}")
    return body


def replace_once(page, old, new, name):
    if page.count(old) != 1:
        fail(f"the page takes {name} not once but {page.count(old)} times")
    return page.replace(old, new)


def with_fonts(body, fonts, used):
    """The body with each font it names in it."""
    for font, font_path in fonts.items():
        data = base64.b64encode(open(font_path, "rb").read()).decode("ascii")
        for old, new in ((f"url({font})", f"url(data:font/woff2;base64,{data})"),
                         (f'"base64:{font}"', f'"{data}"'), (f"'base64:{font}'", f"'{data}'")):
            used[font] += body.count(old)
            body = body.replace(old, new)
    return body


def main(page_path, output, pairs):
    page = open(page_path, encoding="utf-8").read()
    files = dict(pair.split("=", 1) for pair in pairs)
    fonts = {name: path for name, path in files.items() if name.endswith(".woff2")}
    used = {font: 0 for font in fonts}
    for name, path in files.items():
        if name in fonts:
            continue
        body = with_fonts(text_of(name, path), fonts, used)
        if name.endswith(".css"):
            page = replace_once(page, f'<link rel="stylesheet" href="{name}">', f"<style>\n{body}\n</style>", name)
        else:
            tag = re.search(rf'<script src="{re.escape(name)}"[^>]*></script>', page)
            if not tag:
                fail(f"the page takes no {name}")
            page = page.replace(tag.group(0), f"<script>\n{body}\n</script>")
    for font, count in used.items():
        if count != 1:
            fail(f"the page takes {font} not once but {count} times")
    for font in fonts:
        page = re.sub(rf'<link rel="preload" href="{re.escape(font)}"[^>]*>\n', "", page)
    with open(output, "w", encoding="utf-8") as out:
        out.write(page)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        fail("PAGE OUTPUT NAME=FILE...")
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
