"""scripts/check-folders.py on small source trees: a cycle is found and named, its lines shown."""
import pathlib
import subprocess
import sys

import pytest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-folders.py"


def tree(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    return root


def run(root):
    return subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True,
                          text=True, check=False)


@pytest.mark.parametrize("files, cycle, lines", [
    pytest.param({"a/A.h": '#include "b/B.h"\n', "b/B.h": '#include "c/C.h"\n',
                  "c/C.cpp": '// c\n#include "a/A.h"\n'},
                 "a -> b -> c -> a", ["a -> b: a/A.h:1", "c -> a: c/C.cpp:2"],
                 id="through-a-third"),
    pytest.param({"ui/W.h": '#include "ui/qt/Q.h"\n', "ui/qt/Q.cpp": '#include "ui/W.h"\n'},
                 "ui -> ui/qt -> ui", ["ui/qt -> ui: ui/qt/Q.cpp:1"], id="nested-folder"),
    pytest.param({"a/A.h": '#  include "b/B.h"  // spaced\n', "b/B.h": '#include "a/A.h"\n'},
                 "a -> b -> a", ["a -> b: a/A.h:1"], id="spaced-directive"),
])
def test_cycle_fails_naming_it(tmp_path, files, cycle, lines):
    result = run(tree(tmp_path, files))
    assert result.returncode == 1, result.stdout
    assert f"cycle: {cycle}" in result.stderr
    for line in lines:
        assert line in result.stderr


def test_graph_without_cycle_is_printed_in_dependency_order(tmp_path):
    root = tree(tmp_path, {
        "core/Core.h": "#include <vector>\n",
        "ui/Window.h": '#include "core/Core.h"\n#include "ui/Other.h"\n',
        "app/App.cpp": '#include "ui/Window.h"\n#include "core/Core.h"\n'
                       '#include "assets/Generated.h"\n// #include "app/Nothing.h"\n',
        # Named in a comment only, and a header of a folder that is not in the tree: no edge.
        "core/Note.cpp": '// see #include "app/App.h"\n',
    })
    result = run(root)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == ["core", "ui -> core", "app -> core, ui"]


def test_missing_root_is_a_usage_error(tmp_path):
    assert run(tmp_path / "nothing").returncode == 2


def test_shell_is_seen_through_its_feature_interface_only(tmp_path):
    files = {"app/Feature.h": "", "app/Shell.h": '#include "app/Feature.h"\n',
             "midi/MidiFeature.cpp": '#include "app/Feature.h"\n#include "app/Shell.h"\n',
             "program/main.cpp": '#include "app/Shell.h"\n#include "midi/MidiFeature.h"\n',
             "web/WebMain.cpp": '#include "app/Shell.h"\n'}
    result = run(tree(tmp_path, files))
    assert result.returncode == 1
    wide = [line for line in result.stderr.splitlines() if line.startswith("  ")]
    assert wide == ["  midi/MidiFeature.cpp:2: app/Shell.h (others see app through app/Feature.h)"]


LINKED = {"core/CMakeLists.txt": "add_library(core STATIC Core.cpp)\n",
          "core/Core.h": "",
          "ui/CMakeLists.txt": "add_library(ui_base INTERFACE)\n"
                               "add_library(ui STATIC Window.cpp)\n"
                               "target_link_libraries(ui\n  PUBLIC ui_base core # the core\n"
                               "  PRIVATE Qt6::Widgets)\n",
          "ui/Window.cpp": '#include "core/Core.h"\n'}


@pytest.mark.parametrize("changes, difference", [
    pytest.param({"ui/CMakeLists.txt": "add_library(ui STATIC Window.cpp)\n"},
                 "  ui includes core without linking it: ui/Window.cpp:1: core/Core.h",
                 id="included-not-linked"),
    pytest.param({"ui/Window.cpp": "// nothing of core\n"},
                 "  ui links core without including it: ui -> core", id="linked-not-included"),
    pytest.param({"ui/CMakeLists.txt": "add_library(ui STATIC Window.cpp)\n"
                                       "# target_link_libraries(ui PUBLIC core)\n"},
                 "  ui includes core without linking it: ui/Window.cpp:1: core/Core.h",
                 id="link-in-a-comment"),
])
def test_targets_must_depend_as_the_folders_do(tmp_path, changes, difference):
    assert run(tree(tmp_path / "same", LINKED)).returncode == 0
    result = run(tree(tmp_path / "changed", {**LINKED, **changes}))
    assert result.returncode == 1, result.stdout
    assert "the targets do not depend on each other as the folders do" in result.stderr
    assert [line for line in result.stderr.splitlines() if line.startswith("  ")] == [difference]
