#!/usr/bin/env python3
"""Checks that every #include of a project header follows the README's layout table.

The table under "## Layout" names each folder and, in its "uses" column, the folders (and "Qt")
its sources may include besides their own; "all" lets a folder use every other one, and a folder
whose "uses" cell is empty (tests, benchmarks, fuzzers, resources) is not checked. Remarks in
parentheses are for the reader and are ignored here.

A source may include:
- a header of its own folder or of a folder below it;
- a header of a folder its row uses, or of a folder below that one;
- a Qt header (<Q...>) only when its row uses Qt.

Usage: check_layering.py [ROOT]   (ROOT: the source tree, by default this script's parent's parent)
Prints one line per include that breaks the table and exits with 1 when there is any.
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp")
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ANGLED_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")
QT_HEADER = re.compile(r"^Q[A-Za-z0-9]*(/|$)")


def read_table(readme):
    """{folder: set of uses} from the README's layout table; None for a folder not checked."""
    rows = {}
    in_layout = False
    with open(readme, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                in_layout = line.strip() == "## Layout"
                continue
            if not in_layout or not line.startswith("|"):
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) < 3:
                continue
            folder = re.match(r"`([^`]+)/?`", cells[0])
            if not folder:
                continue
            name = folder.group(1).rstrip("/")
            uses_text = re.sub(r"\([^)]*\)", "", cells[-1])
            uses = {u.strip() for u in re.split(r"[,;]", uses_text) if u.strip()}
            rows[name] = uses or None
    return rows


def owner_of(path, rows):
    """The longest table folder that holds path, or None."""
    best = None
    for folder in rows:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def within(path, folder):
    return path.startswith(folder + "/")


def check(root):
    readme = os.path.join(root, "README.md")
    rows = read_table(readme)
    if not rows:
        return [f"{readme}: no layout table found under '## Layout'"]
    problems = []
    for folder, uses in sorted(rows.items()):
        if uses is None:
            continue
        top = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for filename in sorted(filenames):
                if not filename.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(dirpath, filename)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                if owner_of(rel, rows) != folder:
                    continue  # a sub-folder with a row of its own
                problems += check_file(root, rel, folder, uses)
    return problems


def check_file(root, rel, folder, uses):
    problems = []
    everything = "all" in uses
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            quoted = QUOTED_INCLUDE.match(line)
            if quoted:
                target = quoted.group(1)
                if "/" not in target or everything or within(target, folder):
                    continue
                if any(within(target, used) for used in uses):
                    continue
                if not os.path.exists(os.path.join(root, target)):
                    continue  # not a project header
                problems.append(f"{rel}:{number}: includes \"{target}\", but {folder}/ uses only "
                                f"{', '.join(sorted(uses))} (README, Layout)")
                continue
            angled = ANGLED_INCLUDE.match(line)
            if angled and QT_HEADER.match(angled.group(1)) and not everything and "Qt" not in uses:
                problems.append(f"{rel}:{number}: includes <{angled.group(1)}>, but {folder}/ does not "
                                f"use Qt (README, Layout)")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the layout table")
        return 1
    print("every project include follows the layout table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
