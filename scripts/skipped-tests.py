#!/usr/bin/python3
"""Prints every test that a ctest run skipped, with the reason it gave, from the run's JUnit file
(ctest --output-junit): whole tests that did not run, Google Test's skips and pytest's skips
inside a test that ran. A skip that says no reason is a fault of its test: the exit code is then 1.

Usage: skipped-tests.py JUNIT-FILE
"""

import re
import sys
import xml.etree.ElementTree as ElementTree

PYTEST_SKIP = re.compile(r"^SKIPPED \[\d+\] (.+)$")
GTEST_SKIP = re.compile(r"^\S+:\d+: Skipped$")


def skip_reason(output):
    """The reason a skipped test printed: Google Test's message after its "file:line: Skipped"
    line, else the last line the test printed."""
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    for i, line in enumerate(lines[:-1]):
        if GTEST_SKIP.match(line):
            return lines[i + 1]
    return lines[-1] if lines else None


def skips(tree):
    """(test, reason or None) for each skip in the run."""
    for case in tree.iter("testcase"):
        name = case.get("name")
        output = case.findtext("system-out") or ""
        if case.get("status") == "notrun":
            yield name, skip_reason(output)
        else:
            for line in output.splitlines():
                found = PYTEST_SKIP.match(line.strip())
                if found:
                    yield name, found.group(1)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    unexplained = 0
    for name, reason in skips(ElementTree.parse(sys.argv[1])):
        print(f"skipped: {name}: {reason or 'no reason given'}")
        unexplained += reason is None
    return 1 if unexplained else 0


if __name__ == "__main__":
    sys.exit(main())
