#!/usr/bin/python3
"""The checks scripts/fresh-debian.sh runs inside a fresh system, on a private Xvfb, with the
end-to-end suite's helpers from the clone in SOURCE:

  check.py SOURCE window --timeout S --save PNG -- COMMAND...
      runs COMMAND (scripts/run.sh, which builds first and then execs the program), waits until a
      window of the program stands mapped, saves it, asks it to close as a window manager does
      and fails unless the program then ends with code 0.
  check.py SOURCE screen --reference PNG --save PNG [--program PATH]
      starts the program, compares its start-up screen with the reference pixel for pixel and
      prints the number of differing pixels; fails unless there are none.
"""
import argparse
import os
import subprocess
import sys

# The helpers of the commit under test, which is not necessarily the one this file comes from.
SOURCE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
sys.path[:0] = [os.path.join(SOURCE, "tests", "e2e"), os.path.join(SOURCE, "tests", "package")]
from check_package import differing_pixels  # noqa: E402  (the package test's comparison)
from screen import SETTLE_TIMEOUT, WINDOW_TITLE  # noqa: E402
from support import png  # noqa: E402
from support.program import Program  # noqa: E402
from support.service import poll, stop  # noqa: E402
from support.xserver import StartError, XServer  # noqa: E402

CLOSE_TIMEOUT = 30.0  # seconds the program may take to end after the close request


class Started(Program):
    """A program already started (by a script that execs it), found by its process id once its
    window is mapped; `timeout` covers what the script does before, such as a build."""

    ENDED = "ended"  # true, so that the poll stops when the process has ended

    def __init__(self, proc, server, title, timeout):
        self.server, self.conn, self.root = server, server.conn, server.root
        self.title, self.proc, self.stderr_path = title, proc, os.devnull
        found = poll(self._named_window, timeout, interval=0.5)
        if found is None:
            raise StartError(f"no window named {title!r} within {timeout:.0f} s")
        if found is self.ENDED:
            raise StartError(f"the command ended with code {proc.returncode} before a window "
                             f"named {title!r} was mapped")
        self.window = found

    def _named_window(self):
        if self.proc.poll() is not None:
            return self.ENDED
        named = [w for w in self.windows() if w.get_wm_name() == self.title]
        return named[0] if named else None


def as_installed(server):
    """The X server's client environment without the fonts the tests pin: what the installed
    program draws with here is what its package and the system give it."""
    env = server.env()
    env.pop("FONTCONFIG_FILE", None)
    return env


def window(args):
    with XServer() as server:
        proc = subprocess.Popen(args.command, env=as_installed(server), stdin=subprocess.DEVNULL)
        try:
            program = Started(proc, server, WINDOW_TITLE, args.timeout)
            width, height = program.inner_size()
            print(f"result: window {hex(program.window.id)} {WINDOW_TITLE!r} of process {proc.pid} "
                  f"mapped, {width} x {height}; saved in {args.save}", flush=True)
            program.grab().save_png(args.save)
            program.send_close_request()
            code = program.wait_exit(CLOSE_TIMEOUT)
        except StartError as e:
            print(f"FAIL: {e}")
            return 1
        finally:
            stop(proc)
    print(f"result: the program ended with code {code} after the close request")
    return 0 if code == 0 else 1


def screen(args):
    reference = png.read(args.reference)
    rows = list(reference.rgb_rows())
    with XServer() as server:
        program = Program(args.program, server, WINDOW_TITLE, env=as_installed(server))
        try:
            poll(lambda: list(program.grab().rgb_rows()) == rows, SETTLE_TIMEOUT)
            image = program.grab()
            image.save_png(args.save)
            differing = differing_pixels(image, reference)
        finally:
            program.close()
        errors = program.stderr_text().strip()
    if errors:
        print("the program's standard error:", errors, sep="\n")
    print(f"result: {differing} of {image.width} x {image.height} pixels differ from {args.reference} "
          f"(the screen is in {args.save})")
    return 0 if differing == 0 else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("source", help="the clone whose helpers and reference picture count")
    commands = parser.add_subparsers(dest="check", required=True)
    win = commands.add_parser("window")
    win.add_argument("--timeout", type=float, default=3600)
    win.add_argument("--save", required=True)
    win.add_argument("command", nargs="+")
    scr = commands.add_parser("screen")
    scr.add_argument("--reference", required=True)
    scr.add_argument("--save", required=True)
    scr.add_argument("--program", default="/usr/bin/melvora")
    args = parser.parse_args()
    return window(args) if args.check == "window" else screen(args)


if __name__ == "__main__":
    sys.exit(main())
