"""Orca names its process "orca" through setproctitle where that module imports: this one, first
on the path of the tests' Orca, names it "melvora-orca" instead. Orca finds the other Orcas of
its user by `pgrep -u UID -x orca`, refuses to start beside one and kills them all when started
with --replace; the user's own Orca looks from outside the test's namespaces, where it would
see the test's Orca, but not under this name."""

import ctypes

NAME = b"melvora-orca"
PR_SET_NAME = 15


def setproctitle(title):
    ctypes.CDLL(None).prctl(PR_SET_NAME, ctypes.c_char_p(NAME), 0, 0, 0)
