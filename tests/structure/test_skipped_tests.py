"""scripts/skipped-tests.py on small ctest JUnit files: each kind of skip is listed with the reason
its test printed, and a skip without one fails."""
import pathlib
import subprocess
import sys
from xml.sax.saxutils import escape

import pytest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "skipped-tests.py"

GTEST_OUTPUT = """[ RUN      ] Scale.Double
/src/tests/app/ScaleTest.cpp:141: Skipped
needs QT_SCALE_FACTOR=2
[  SKIPPED ] Scale.Double (6 ms)
[  SKIPPED ] 1 test, listed below:
"""
PYTEST_OUTPUT = """..s.
PASSED test_window.py::test_start
SKIPPED [1] test_window.py:130: a DRM device is there
3 passed, 1 skipped in 2.01s
"""


def junit(cases):
    body = "".join(f'<testcase name="{name}" status="{status}"><system-out>{escape(out)}'
                   f"</system-out></testcase>" for name, status, out in cases)
    return f'<?xml version="1.0"?><testsuite>{body}</testsuite>'


@pytest.mark.parametrize("cases, lines, code", [
    pytest.param([("Scale.Double", "notrun", GTEST_OUTPUT)],
                 ["skipped: Scale.Double: needs QT_SCALE_FACTOR=2"], 0, id="google-test"),
    pytest.param([("package", "notrun", "$ id -u\nskipped: installing needs root\n")],
                 ["skipped: package: skipped: installing needs root"], 0, id="skip-code"),
    pytest.param([("e2e", "run", PYTEST_OUTPUT)],
                 ["skipped: e2e: test_window.py:130: a DRM device is there"], 0,
                 id="pytest-inside"),
    pytest.param([("quiet", "notrun", ""), ("format", "run", "all formatted\n")],
                 ["skipped: quiet: no reason given"], 1, id="no-reason"),
    pytest.param([("format", "run", "all formatted\n")], [], 0, id="none"),
])
def test_skips_are_listed_with_their_reasons(tmp_path, cases, lines, code):
    path = tmp_path / "junit.xml"
    path.write_text(junit(cases))
    result = subprocess.run([sys.executable, str(SCRIPT), str(path)], capture_output=True,
                            text=True, check=False)
    assert (result.stdout.splitlines(), result.returncode) == (lines, code), result.stderr
