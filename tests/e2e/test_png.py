"""The PNG reader of the shared helpers against ImageMagick's own decoding of the same files."""
import os
import subprocess

import pytest

from support import png

SOURCE = os.path.join(os.path.dirname(__file__), "..", "..", "docs", "screenshot-chord.png")


# ImageMagick's -quality 90 filters each row adaptively (None, Sub, Up and Paeth rows appear in
# this picture); -quality 91 writes every row unfiltered; PNG32 adds an alpha channel.
@pytest.mark.parametrize("options", [
    pytest.param(["-quality", "90"], id="adaptive-filters"),
    pytest.param(["-quality", "91"], id="unfiltered"),
    pytest.param(["-quality", "90", "-alpha", "on", "-define", "png:format=png32"], id="with-alpha"),
])
def test_reads_what_imagemagick_reads(tmp_path, options):
    path = str(tmp_path / "picture.png")
    subprocess.run(["convert", SOURCE, *options, path], check=True)
    expected = subprocess.run(["convert", path, "-alpha", "off", "rgb:-"], check=True,
                              stdout=subprocess.PIPE).stdout
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, text=True,
                          stdout=subprocess.PIPE).stdout.split()

    picture = png.read(path)

    assert [picture.width, picture.height] == [int(n) for n in size]
    assert b"".join(picture.rgb_rows()) == expected


def test_rejects_what_it_does_not_read(tmp_path):
    path = str(tmp_path / "grey.png")
    subprocess.run(["convert", SOURCE, "-colorspace", "Gray", "-define", "png:color-type=0",
                    path], check=True)
    with pytest.raises(ValueError):
        png.read(path)
    with pytest.raises(ValueError):
        png.decode(b"GIF89a")
