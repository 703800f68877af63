#!/usr/bin/env python3
"""Checks that every #include of a project header follows the README's layout table.

The table under "## Layout" names each folder and, in its "uses" column, the folders (and "Qt")
its sources may include besides their own; "all" lets a folder use every other one, and a folder
whose "uses" cell is empty (tests, benchmarks, fuzzers, resources) is not checked. A folder's row
covers its sub-folders, except those with a row of their own. Remarks in parentheses are for the
reader, except paths in backquotes: a use whose remark names paths (from the row's folder; a path
ending in "/" names a folder) holds only for the sources there, as in
"platform (only `grid/`: its error guard)". A remark that says "only" must name its paths.

Every source (.h, .hpp, .cpp and the like) must lie in a folder of the table. A source of a checked
folder may include:
- a project header by its path from the project root (the include folder), not by one relative
  to its own folder ("../ui/document.h", "document.h");
- a header of its own folder or of a folder below it;
- a header of a folder its row uses, or of a folder below that one, where the use holds;
- a Qt header (<Q...>) only where its row uses Qt.

Usage: check_layering.py [ROOT]   (ROOT: the source tree, by default this script's parent's parent)
Prints one line per fault and exits with 1 when there is any. Hidden folders and build folders
(those holding a CMakeCache.txt) are passed over.
"""
import os
import posixpath
import re
import sys

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".c", ".cc", ".cpp", ".cxx")
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ANGLED_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")
QT_HEADER = re.compile(r"^Q[A-Za-z0-9]*(/|$)")
WHERE = "(README, Layout)"


def split_top_level(text):
    """The parts of text between commas and semicolons that stand outside parentheses."""
    parts, depth, current = [], 0, ""
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth = max(depth - 1, 0)
        if ch in ",;" and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += ch
    parts.append(current)
    return [p.strip() for p in parts if p.strip()]


def read_table(root):
    """({folder: {use: places or None}, or None for a folder not checked}, faults of the table).

    places is the tuple of paths (from the folder) where the use holds; None where it holds
    throughout the folder."""
    readme = os.path.join(root, "README.md")
    rows, faults = {}, []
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
            uses = {}
            for part in split_top_level(cells[-1]):
                use = re.sub(r"\(.*", "", part).strip()
                remark = " ".join(re.findall(r"\(([^)]*)\)", part))
                places = tuple(re.findall(r"`([^`]+)`", remark))
                if places:
                    uses[use] = places
                    for place in places:
                        if not os.path.exists(os.path.join(root, name, place)):
                            faults.append(f"README.md: {name}/ uses {use} in {name}/{place}, which is not there "
                                          f"{WHERE}")
                else:
                    if re.search(r"\bonly\b", remark):
                        faults.append(f"README.md: {name}/ uses {use} \"{remark}\" but names no path in "
                                      f"backquotes for the check {WHERE}")
                    uses[use] = None
            rows[name] = uses or None
    if not rows:
        faults.append(f"{readme}: no layout table found under '## Layout'")
    return rows, faults


def owner_of(path, rows):
    """The longest table folder that holds path, or None."""
    best = None
    for folder in rows:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def within(path, folder):
    return path.startswith(folder + "/")


def holds_at(places, rel_in_folder):
    """Whether a use limited to places (None: no limit) holds for the source at rel_in_folder."""
    if places is None:
        return True
    return any(rel_in_folder == p or (p.endswith("/") and rel_in_folder.startswith(p)) for p in places)


def sources(root):
    """Every source below root, as a path from root, passing over hidden and build folders."""
    found = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and
                             not os.path.exists(os.path.join(dirpath, d, "CMakeCache.txt")))
        for filename in sorted(filenames):
            if filename.endswith(SOURCE_SUFFIXES):
                found.append(os.path.relpath(os.path.join(dirpath, filename), root).replace(os.sep, "/"))
    return found


def check(root):
    rows, problems = read_table(root)
    if not rows:
        return problems
    for rel in sources(root):
        folder = owner_of(rel, rows)
        if folder is None:
            where = posixpath.dirname(rel)
            problems.append(f"{rel}: a source in {where + '/' if where else 'the top folder'}, which the layout "
                            f"table does not list {WHERE}")
            continue
        if rows[folder] is not None:
            problems += check_file(root, rel, folder, rows[folder])
    return problems


def resolve(root, rel, target):
    """The project file a quoted include names, as the compiler finds it (first beside the source,
    then from the project root), or None when it names none."""
    beside = posixpath.normpath(posixpath.join(posixpath.dirname(rel), target))
    if not beside.startswith("../") and os.path.isfile(os.path.join(root, beside)):
        return beside
    from_root = posixpath.normpath(target)
    if not from_root.startswith("../") and not posixpath.isabs(from_root) and \
            os.path.isfile(os.path.join(root, from_root)):
        return from_root
    return None


def uses_text(uses):
    return ", ".join(u + (f" (only in {', '.join(p)})" if p else "") for u, p in sorted(uses.items()))


def check_file(root, rel, folder, uses):
    problems = []
    everything = "all" in uses
    rel_in_folder = rel[len(folder) + 1:]
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            quoted = QUOTED_INCLUDE.match(line)
            if quoted:
                target = quoted.group(1)
                found = resolve(root, rel, target)
                if found is None:
                    continue  # not a project header
                if found != target:
                    problems.append(f"{rel}:{number}: includes \"{target}\" ({found}) by a path relative to its "
                                    f"own folder; project headers are included by their path from the project "
                                    f"root {WHERE}")
                if everything or within(found, folder):
                    continue
                used = [u for u in uses if within(found, u)]
                if any(holds_at(uses[u], rel_in_folder) for u in used):
                    continue
                if used:
                    places = ", ".join(f"{folder}/{p}" for u in used for p in uses[u])
                    problems.append(f"{rel}:{number}: includes \"{found}\", but {folder}/ uses {', '.join(used)} "
                                    f"only in {places} {WHERE}")
                else:
                    problems.append(f"{rel}:{number}: includes \"{found}\", but {folder}/ uses only "
                                    f"{uses_text(uses)} {WHERE}")
                continue
            angled = ANGLED_INCLUDE.match(line)
            if angled and QT_HEADER.match(angled.group(1)) and not everything:
                if "Qt" not in uses:
                    problems.append(f"{rel}:{number}: includes <{angled.group(1)}>, but {folder}/ does not "
                                    f"use Qt {WHERE}")
                elif not holds_at(uses["Qt"], rel_in_folder):
                    places = ", ".join(f"{folder}/{p}" for p in uses["Qt"])
                    problems.append(f"{rel}:{number}: includes <{angled.group(1)}>, but {folder}/ uses Qt only "
                                    f"in {places} {WHERE}")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} fault(s) against the layout table")
        return 1
    print("every source lies in a folder of the layout table and every project include follows it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
