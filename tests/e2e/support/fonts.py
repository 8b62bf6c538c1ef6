"""The fonts the reference pictures were taken with, pinned for the programs a test starts.

Controls without a font of their own show the toolkit's default control font, Qt's "Sans Serif",
which is whatever fontconfig's "sans-serif" resolves to on the machine: DejaVu Sans where
fonts-dejavu-core is installed (the package depends on it), but Nimbus Sans or even a monospace
font on a system without it, and anything a user or another package prefers. The reference
pictures in docs/ were taken with DejaVu Sans, so the tests give their programs a fontconfig
setup that puts DejaVu Sans first for "sans-serif" on top of the system's, and refuse to compare
pictures where it is missing: a difference would then be the machine's, not the program's.
"""

import os
import subprocess

SANS_FAMILY = "DejaVu Sans"
SANS_PACKAGE = "fonts-dejavu-core"

PINNED_CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pinned-fonts.conf")


def pin(env):
    """`env` with the pinned fontconfig setup."""
    env["FONTCONFIG_FILE"] = PINNED_CONFIG
    return env


def default_sans(env=None):
    """What Qt's default "Sans Serif" resolves to in `env`: (family, file). (Given "sans-serif",
    fc-match would read the family "sans" at the size "serif".)"""
    found = subprocess.run(["fc-match", "-f", "%{family[0]}\n%{file}", "Sans Serif"],
                           env=env, capture_output=True, text=True, timeout=60)
    family, _, path = found.stdout.partition("\n")
    return family, path


def reference_font_problem(env=None):
    """None when the default control font in `env` is the reference pictures' font, else a
    sentence saying what it is instead and how to mend that."""
    family, path = default_sans(env)
    if family == SANS_FAMILY:
        return None
    return (f"the toolkit's default control font (fontconfig's sans-serif) is {family!r} "
            f"({path}), not {SANS_FAMILY!r}, with which the reference pictures were taken: "
            f"install {SANS_PACKAGE} (scripts/install-deps.sh does); do not take the "
            f"pictures again with another font")
