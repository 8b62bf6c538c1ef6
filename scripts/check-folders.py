#!/usr/bin/python3
"""The folders of the source tree and which include which: fails on a cycle.

A folder is a directory below the source root (src/ui and src/ui/qt are two folders). Folder A
depends on folder B when a file directly in A has a line `#include "B/Header.h"` and B is a
folder of the tree (a header of a generated folder such as assets/ is no folder of it). The graph
must have no cycle: no folder includes a header of a folder that includes one of its own,
directly or through others. Prints the folders, each with what it includes, in an order where
every folder comes after all it depends on; on a cycle prints it with the lines that make it.

Where the tree holds CMake files, the targets they define must depend on each other as the
folders do: folder A links a target of folder B (target_link_libraries of a target defined in A,
any scope) exactly when A includes a header of B. A folder that includes one it does not link
gets the header only by way of a third target; one that links a folder it never includes keeps
a dependency nothing uses.

Beside that, a folder may narrow what the others see of it: of src/app (the shell) they include
`Feature.h` only, through which features join the program; the program's composition roots
(src/program, src/web) alone include the rest of it.
"""
import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"(([^"]+)/[^/"]+)"')
# folder: (the headers every folder may include, the folders that may include all of them)
NARROW = {"app": ({"app/Feature.h"}, {"program", "web"})}
SOURCES = {".h", ".hpp", ".c", ".cpp"}


def folder_graph(root):
    """{folder: {included folder: [(file, line number), ...]}} for every folder of the tree."""
    folders = {p.relative_to(root).as_posix() for p in root.rglob("*") if p.is_dir()}
    graph = {folder: {} for folder in sorted(folders)}
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        own = path.parent.relative_to(root).as_posix()
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or match.group(2) == own or match.group(2) not in folders:
                continue
            where = (path.relative_to(root).as_posix(), number)
            graph.setdefault(own, {}).setdefault(match.group(2), []).append(where + (match.group(1),))
    return graph


CMAKE_COMMAND = re.compile(r"\b(add_library|add_executable|target_link_libraries)\s*\(([^()]*)\)")
SCOPES = {"PUBLIC", "PRIVATE", "INTERFACE"}


def target_graph(root):
    """{folder: {linked folder: [target -> linked target, ...]}} from the tree's CMake files, or
    None when it has none."""
    files = sorted(root.rglob("CMakeLists.txt"))
    if not files:
        return None
    defined, links = {}, []
    for path in files:
        folder = path.parent.relative_to(root).as_posix()
        text = re.sub(r"#[^\n]*", "", path.read_text(encoding="utf-8", errors="replace"))
        for command, arguments in CMAKE_COMMAND.findall(text):
            words = arguments.split()
            if not words:
                continue
            if command == "target_link_libraries":
                links += [(words[0], word) for word in words[1:] if word not in SCOPES]
            else:
                defined[words[0]] = folder
    graph = {}
    for target, linked in links:
        own, other = defined.get(target), defined.get(linked)
        if own is not None and other is not None and own != other:
            graph.setdefault(own, {}).setdefault(other, []).append(f"{target} -> {linked}")
    return graph


def target_differences(graph, targets):
    """Where the targets' graph is not the folders' graph, as lines."""
    lines = []
    for folder in sorted(set(graph) | set(targets)):
        included, linked = graph.get(folder, {}), targets.get(folder, {})
        for other in sorted(set(included) - set(linked)):
            file, number, header = included[other][0]
            lines.append(f"  {folder} includes {other} without linking it: {file}:{number}: "
                         f"{header}")
        for other in sorted(set(linked) - set(included)):
            lines.append(f"  {folder} links {other} without including it: "
                         f"{', '.join(linked[other])}")
    return lines


def too_wide(graph, narrow):
    """The includes of a narrowed folder's headers from folders not allowed them, as lines."""
    lines = []
    for folder, uses in sorted(graph.items()):
        for used, wheres in sorted(uses.items()):
            if used not in narrow or folder in narrow[used][1]:
                continue
            for file, number, header in wheres:
                if header not in narrow[used][0]:
                    lines.append(f"  {file}:{number}: {header} (others see {used} through "
                                 f"{', '.join(sorted(narrow[used][0]))})")
    return lines


def find_cycle(graph):
    """One cycle as a list of folders (first == last), or None; depth first, in name order."""
    state = {}  # absent: unseen, 1: on the current path, 2: done
    path = []

    def visit(folder):
        state[folder] = 1
        path.append(folder)
        for other in sorted(graph.get(folder, {})):
            if state.get(other) == 1:
                return path[path.index(other):] + [other]
            if other not in state:
                found = visit(other)
                if found:
                    return found
        path.pop()
        state[folder] = 2
        return None

    for folder in sorted(graph):
        if folder not in state:
            found = visit(folder)
            if found:
                return found
    return None


def layered(graph):
    """The folders in an order where each follows what it includes (the graph has no cycle)."""
    order, done = [], set()

    def place(folder):
        if folder in done:
            return
        done.add(folder)
        for other in sorted(graph.get(folder, {})):
            place(other)
        order.append(folder)

    for folder in sorted(graph):
        place(folder)
    return order


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=pathlib.Path(__file__).parent.parent / "src",
                        type=pathlib.Path, help="the source root (default: src/ of the project)")
    root = parser.parse_args().root.resolve()
    if not root.is_dir():
        print(f"check-folders: {root} is no folder", file=sys.stderr)
        return 2
    graph = folder_graph(root)
    cycle = find_cycle(graph)
    if cycle:
        print("check-folders: cycle: " + " -> ".join(cycle), file=sys.stderr)
        for a, b in zip(cycle, cycle[1:]):
            file, number, _ = graph[a][b][0]
            print(f"  {a} -> {b}: {file}:{number}", file=sys.stderr)
        return 1
    wide = too_wide(graph, NARROW)
    if wide:
        print("check-folders: headers included past a narrow folder's interface:", file=sys.stderr)
        print("\n".join(wide), file=sys.stderr)
        return 1
    targets = target_graph(root)
    differences = target_differences(graph, targets) if targets is not None else []
    if differences:
        print("check-folders: the targets do not depend on each other as the folders do:",
              file=sys.stderr)
        print("\n".join(differences), file=sys.stderr)
        return 1
    for folder in layered(graph):
        uses = sorted(graph.get(folder, {}))
        print(f"{folder} -> {', '.join(uses)}" if uses else folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
