"""Settings files that cannot be kept: the choice is said not kept once a run on standard error,
with the cause, and each keeping answers the cause in brief (for the panel's status); the file
is left as it was.

    SETTINGS_PROBE=build/dev/tests/settings/settings_probe \\
    /usr/bin/python3 -m pytest tests/settings/test_settings_not_kept.py
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from support.service import can_mount_privately  # noqa: E402

PROBE = os.path.abspath(os.environ.get("SETTINGS_PROBE", "build/dev/tests/settings/settings_probe"))
NOBODY = 65534
TIMES = 3
OLD = b"[Ton]\nan=alt\n"
LIMIT = 64 * 1024


def old_file(conf):
    conf.write_bytes(OLD)


def folder_instead(conf):
    conf.mkdir()


def unreadable(conf):
    old_file(conf)
    conf.chmod(0o600)  # root's
    conf.parent.chmod(0o777)


def read_only_folder(conf):
    old_file(conf)
    os.chown(conf, NOBODY, NOBODY)
    conf.parent.chmod(0o555)


def read_only_file(conf):
    old_file(conf)
    conf.chmod(0o444)
    conf.parent.chmod(0o777)


def too_large(conf):
    conf.write_bytes(OLD + b"#" * (LIMIT - len(OLD)) + b"\n")


# The file's state before the run, who runs it, and the cause said ({conf}, {folder}: the
# settings file and its folder), with its brief form; None: kept.
CASES = {
    "kept": (old_file, None, None, None),
    "file-is-a-folder": (folder_instead, None, "\u00bb{conf}\u00ab ist ein Ordner",
                         "Ordner statt Datei"),
    "unreadable-file": (unreadable, NOBODY, "\u00bb{conf}\u00ab ist nicht lesbar",
                        "Datei nicht lesbar"),
    "read-only-folder": (read_only_folder, NOBODY,
                         "keine Schreibrechte im Ordner \u00bb{folder}\u00ab",
                         "nicht schreibbar"),
    "read-only-file": (read_only_file, NOBODY, "keine Schreibrechte f\u00fcr \u00bb{conf}\u00ab",
                       "nicht schreibbar"),
    "too-large": (too_large, None, "\u00bb{conf}\u00ab ist gr\u00f6\u00dfer als 64 KiB und wird "
                                   "weder gelesen noch ge\u00e4ndert", "Datei zu gro\u00df"),
}


def state(path):
    if path.is_dir():
        return "dir", sorted(os.listdir(path))
    return "file", path.read_bytes() if path.exists() else None


def run_probe(program, config, user):
    command = [program, "Ton/an", "neu", str(TIMES)]
    if user is not None:
        command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups"] + command
    env = {k: v for k, v in os.environ.items() if k != "HOME"}
    env["XDG_CONFIG_HOME"] = str(config)
    return subprocess.run(command, env=env, capture_output=True, text=True, timeout=60)


def expected_answers(said, brief, conf, read):
    line = f"melvora: gew\u00e4hlte Einstellungen werden nicht behalten: {said}"
    stdout = [brief] * TIMES + [f"gelesen: {read}"]
    return [line.format(conf=conf, folder=conf.parent)], stdout


@pytest.mark.parametrize("case", list(CASES))
def test_choice_not_kept_is_said_with_its_cause(case):
    setup, user, said, brief = CASES[case]
    if user is not None and os.geteuid() != 0:
        pytest.skip("running as another user needs root")
    base = pathlib.Path(tempfile.mkdtemp(prefix="melvora-settings-"))
    try:
        base.chmod(0o755)
        program = base / "settings_probe"  # the build may be closed to other users
        shutil.copy(PROBE, program)
        conf = base / "config" / "Melvora" / "Melvora.conf"
        conf.parent.mkdir(parents=True)
        setup(conf)
        before = state(conf)
        result = run_probe(str(program), base / "config", user)
        after = state(conf)
        conf.parent.chmod(0o755)
    finally:
        shutil.rmtree(base)
    if said is None:
        assert (result.stderr, result.stdout.splitlines()) == (
            "", ["behalten"] * TIMES + ["gelesen: neu"])
        assert after == ("file", b"[Ton]\nan=neu\n")
        return
    # A file too large is not read at all: its value does not reach the program.
    read = "-" if case == "too-large" else None
    lines, stdout = expected_answers(said, brief, conf, read)
    assert result.stderr.splitlines() == lines
    assert result.stdout.splitlines()[:TIMES] == stdout[:TIMES]
    if read is not None:
        assert result.stdout.splitlines()[TIMES] == stdout[TIMES]
    assert after == before


# The settings folder on a file system of its own, in a mount namespace of the probe's own (it
# goes with the probe): filled to the last block, or read-only. What is left is listed from
# within after a line "--".
MOUNT_SCRIPT = """
mount -t tmpfs -o size=16k tmpfs "$1" || exit 99
mkdir "$1/Melvora" && printf '[Ton]\\nan=alt\\n' > "$1/Melvora/Melvora.conf" || exit 99
if [ "$3" = full ]; then dd if=/dev/zero of="$1/voll" bs=1k count=64 2>/dev/null; fi
if [ "$3" = ro ]; then mount -o remount,ro,bind "$1" || exit 99; fi
XDG_CONFIG_HOME="$1" "$2" Ton/an neu 3
code=$?
echo --
cat "$1/Melvora/Melvora.conf"
exit $code
"""


@pytest.mark.skipif(not can_mount_privately(),
                    reason="this machine does not let root mount a tmpfs in a mount namespace")
@pytest.mark.parametrize("disk, said, brief", [
    ("full", "kein Platz mehr auf dem Datentr\u00e4ger", "kein Platz"),
    ("ro", "Datentr\u00e4ger ist schreibgesch\u00fctzt", "schreibgesch\u00fctzt"),
], ids=["full-disk", "read-only-disk"])
def test_choice_not_kept_on_a_full_or_read_only_disk(tmp_path, disk, said, brief):
    folder = tmp_path / "config"
    folder.mkdir()
    env = {k: v for k, v in os.environ.items() if k != "HOME"}
    result = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c",
                             MOUNT_SCRIPT, "sh", str(folder), PROBE, disk],
                            env=env, capture_output=True, text=True, timeout=60)
    stdout, _, left = result.stdout.partition("--\n")
    assert result.returncode == 0, result.stderr
    assert result.stderr.splitlines() == [
        f"melvora: gew\u00e4hlte Einstellungen werden nicht behalten: {said}"]
    assert stdout.splitlines()[:TIMES] == [brief] * TIMES
    assert left == OLD.decode()
    assert list(folder.iterdir()) == []
