#!/usr/bin/python3
"""Builds the Debian package from a fresh optimised build, checks it with lintian, installs it into
this machine with apt-get, checks the installed files, starts the installed program on a private
X server and compares its start-up screen with the end-to-end suite's reference picture
(docs/screenshot-start.png), and purges the package again.

It changes the machine (it installs and removes the package `melvora`), so it needs root or
password-less sudo, and is skipped (exit code 77) without. A lock file keeps two runs, from any
build folder, from overlapping. A melvora package that this test did not install is never touched.

Usage: check_package.py --source <source dir> --work <empty folder for the build> [--jobs N]
"""
import argparse
import fcntl
import fnmatch
import os
import re
import shutil
import subprocess
import sys

E2E_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e")
sys.path.insert(0, E2E_DIR)
from screen import SETTLE_TIMEOUT, WINDOW_TITLE  # noqa: E402  (the end-to-end suite's helpers)
from support import fonts, png  # noqa: E402
from support.program import Program  # noqa: E402
from support.xserver import XServer  # noqa: E402
from support.service import poll  # noqa: E402

SKIP = 77
LOCK_PATH = "/run/lock/melvora-package-test.lock"
PACKAGE = "melvora"
APT_LOCK_WAIT = "600"  # seconds apt-get waits for another dpkg run to finish

# Where the package puts its files, and what each must be.
INSTALLED_FILES = {
    "/usr/bin/melvora": "an executable",
    "/usr/share/applications/io.github.melvora.Melvora.desktop": "the menu entry",
    "/usr/share/icons/hicolor/48x48/apps/io.github.melvora.Melvora.png": "the icon",
    "/usr/share/metainfo/io.github.melvora.Melvora.metainfo.xml": "the AppStream metadata",
    "/usr/share/man/man1/melvora.1.gz": "the man page",
    "/usr/share/doc/melvora/copyright": "the copyright file",
    "/usr/share/doc/melvora/changelog.gz": "the changelog",
}

# Run-time needs that no library link reveals, and a few that the links must have brought in.
NAMED_DEPENDS = ["fonts-liberation2", "fonts-dejavu-core", "timgm6mb-soundfont | sf2-soundfont-gm",
                 "qt6-wayland"]
LINKED_DEPENDS = ["libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6"]


class Failed(Exception):
    pass


def run(cmd, **kw):
    print("$", " ".join(cmd), flush=True)
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw)


def must(cmd, **kw):
    result = run(cmd, **kw)
    if result.returncode != 0:
        raise Failed(f"{' '.join(cmd)} ended with code {result.returncode}:\n{result.stdout}")
    return result.stdout


def as_root():
    """The command prefix that runs a command as root, or None when that is not possible."""
    if os.geteuid() == 0:
        return []
    if shutil.which("sudo") and subprocess.run(["sudo", "-n", "true"],
                                               stderr=subprocess.DEVNULL).returncode == 0:
        return ["sudo", "-n"]
    return None


def installed_version():
    result = subprocess.run(["dpkg-query", "-W", "-f=${Status}\t${Version}", PACKAGE],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    status, _, version = result.stdout.partition("\t")
    return version if result.returncode == 0 and status == "install ok installed" else None


def project_version(source):
    with open(os.path.join(source, "CMakeLists.txt"), encoding="utf-8") as f:
        match = re.search(r"project\(\s*\w+\s+VERSION\s+([0-9.]+)", f.read())
    if not match:
        raise Failed("no project version in CMakeLists.txt")
    return match.group(1)


def build_package(args, work):
    build = os.path.join(work, "build")
    # Configured for /usr, where the package puts it, so that paths built into the program (and
    # the multiarch library folder) are those of the installed files.
    must([args.cmake, "-S", args.source, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
          "-DCMAKE_INSTALL_PREFIX=/usr", "-DBUILD_TESTING=OFF", "-DMELVORA_WERROR=ON"])
    must([args.cmake, "--build", build, "--parallel", str(args.jobs)])
    must([args.cpack, "-G", "DEB"], cwd=build)
    arch = must(["dpkg", "--print-architecture"]).strip()
    deb = os.path.join(build, "package", f"{PACKAGE}_{project_version(args.source)}_{arch}.deb")
    if not os.path.isfile(deb):
        found = os.listdir(os.path.join(build, "package"))
        raise Failed(f"cpack made no {os.path.basename(deb)}; the package folder holds {found}")
    return deb


def check_lintian(deb):
    """No error and no warning; the informational and pedantic tags are shown, not failed on."""
    output = run(["lintian", "--display-info", "--pedantic", deb]).stdout
    tags = [line for line in output.splitlines() if re.match(r"^[EWIPX]: ", line)]
    print("lintian tags:", *(tags or ["none"]), sep="\n  ")
    bad = [line for line in tags if line.startswith(("E:", "W:"))]
    if bad:
        raise Failed("lintian reports:\n" + "\n".join(bad))


def check_control(deb):
    depends = [d.strip() for d in must(["dpkg-deb", "-f", deb, "Depends"]).split(",")]
    names = [re.sub(r"\s*\(.*?\)", "", d) for d in depends]
    missing = [d for d in NAMED_DEPENDS + LINKED_DEPENDS if d not in names]
    if missing:
        raise Failed(f"Depends lacks {missing}: {depends}")
    recommends = must(["dpkg-deb", "-f", deb, "Recommends"]).split(",")
    if "qt6-translations-l10n" not in [r.strip() for r in recommends]:
        raise Failed(f"Recommends lacks qt6-translations-l10n: {recommends}")
    contents = must(["dpkg-deb", "-c", deb])
    listed = {line.split()[-1].lstrip(".") for line in contents.splitlines()}
    absent = [path for path in INSTALLED_FILES if path not in listed]
    if absent:
        raise Failed(f"the package does not hold {absent}")


def is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def dpkg_excludes(path):
    """Whether this machine's dpkg leaves `path` out on unpacking (path-exclude in
    /etc/dpkg/dpkg.cfg.d, as slim container images do for man pages and documentation)."""
    excluded = False
    folder = "/etc/dpkg/dpkg.cfg.d"
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        with open(os.path.join(folder, name), errors="replace") as f:
            for line in f:
                words = line.split()
                if len(words) == 2 and words[0] in ("path-exclude", "path-include") \
                        and fnmatch.fnmatchcase(path, words[1]):
                    excluded = words[0] == "path-exclude"
    return excluded


def check_installed():
    listed = set(must(["dpkg", "-L", PACKAGE]).splitlines())
    for path, what in INSTALLED_FILES.items():
        if dpkg_excludes(path):
            print(f"note: this machine's dpkg leaves out {path} ({what})")
            continue
        if path not in listed or not os.path.isfile(path):
            raise Failed(f"{what} is not installed at {path}")
    if not os.access("/usr/bin/melvora", os.X_OK):
        raise Failed("/usr/bin/melvora is not executable")
    # Every program and library of the package finds all it links once the package's
    # dependencies are in: what dpkg-shlibdeps found is enough (private modules included).
    for path in sorted(listed):
        if os.path.isfile(path) and not os.path.islink(path) and is_elf(path):
            unresolved = [line.strip() for line in must(["ldd", path]).splitlines()
                          if "not found" in line]
            if unresolved:
                raise Failed(f"{path} links libraries that are not installed: {unresolved}")
    if dpkg_excludes("/usr/share/man/man1/melvora.1.gz"):
        return
    man = run(["man", "-w", PACKAGE])
    if man.returncode != 0 or man.stdout.strip() != "/usr/share/man/man1/melvora.1.gz":
        raise Failed(f"man does not find the man page: {man.stdout.strip()!r}")


def differing_pixels(image, reference):
    if (image.width, image.height) != (reference.width, reference.height):
        return image.width * image.height
    return sum(1 for y, (a, b) in enumerate(zip(image.rgb_rows(), reference.rgb_rows()))
               for x in range(image.width) if a[3 * x:3 * x + 3] != b[3 * x:3 * x + 3])


def check_start_up_screen(reference_path, artifacts):
    """The installed program on a private X server shows the start-up screen of the end-to-end
    suite's reference picture, pixel for pixel."""
    reference = png.read(reference_path)
    with XServer() as server:
        problem = fonts.reference_font_problem(server.env())
        if problem:
            raise Failed(problem)
        program = Program("/usr/bin/melvora", server, WINDOW_TITLE)
        try:
            rows = list(reference.rgb_rows())
            same = poll(lambda: list(program.grab().rgb_rows()) == rows, SETTLE_TIMEOUT)
            if not same:
                image = program.grab()
                note = ""
                if artifacts:
                    os.makedirs(artifacts, exist_ok=True)
                    path = os.path.join(artifacts, "installed-start-up.png")
                    image.save_png(path)
                    note = f"; the screen is in {path}"
                raise Failed(f"the installed program's start-up screen differs from "
                             f"{reference_path} in {differing_pixels(image, reference)} "
                             f"pixels{note} (scripts/screenshots.sh takes the reference "
                             f"again after a change of the window's looks)")
        finally:
            program.close()


class Lock:
    """Held for the whole run; its content says whether this test left the package installed."""

    def __init__(self, path):
        self.file = open(path, "a+")
        fcntl.flock(self.file, fcntl.LOCK_EX)

    def left_installed(self):
        self.file.seek(0)
        return self.file.read().strip() == "installed"

    def note(self, state):
        self.file.seek(0)
        self.file.truncate()
        self.file.write(state)
        self.file.flush()


def apt(root, *args):
    return must(root + ["env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "-y",
                        "-o", f"DPkg::Lock::Timeout={APT_LOCK_WAIT}", *args])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--cpack", default="cpack")
    parser.add_argument("--artifacts", help="folder for the screen of a failed start-up check")
    args = parser.parse_args()

    root = as_root()
    if root is None:
        print("skipped: installing a package needs root or password-less sudo")
        return SKIP
    os.makedirs(os.path.dirname(LOCK_PATH), exist_ok=True)
    lock = Lock(LOCK_PATH)
    if installed_version() is not None:
        if not lock.left_installed():
            print(f"FAIL: a {PACKAGE} package is installed that this test did not install; "
                  f"it is left alone (apt-get purge {PACKAGE} removes it)")
            return 1
        apt(root, "purge", PACKAGE)  # left behind by an interrupted run of this test
        lock.note("")

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    try:
        args.source = os.path.abspath(args.source)
        deb = build_package(args, args.work)
        check_lintian(deb)
        check_control(deb)
        lock.note("installed")
        apt(root, "install", "--no-install-recommends", deb)
        try:
            if installed_version() != project_version(args.source):
                raise Failed(f"after apt-get install, dpkg reports version {installed_version()}")
            check_installed()
            check_start_up_screen(os.path.join(args.source, "docs", "screenshot-start.png"),
                                  args.artifacts)
        finally:
            apt(root, "purge", PACKAGE)
            if installed_version() is None:
                lock.note("")
        if installed_version() is not None or os.path.exists("/usr/bin/melvora"):
            raise Failed("apt-get purge left the package or /usr/bin/melvora behind")
        leftovers = [p for p in INSTALLED_FILES if os.path.exists(p)]
        if leftovers:
            raise Failed(f"apt-get purge left {leftovers} behind")
    except Failed as e:
        print("FAIL:", e)
        return 1
    print("the package builds, is lintian-clean, installs, starts as it should and purges cleanly")
    return 0


if __name__ == "__main__":
    sys.exit(main())
