#!/usr/bin/env python3
"""Fails when an #include "..." in src/ points to a higher layer or sideways.

Each folder of src/ is one layer; a file may include its own folder and any
lower layer. Folders on the same level (the panels; the two executables)
do not include each other. A folder missing from LAYERS fails the check, so
a new folder is placed in the table when it is made.

Usage: check_layers.py [SRC]   (SRC defaults to the src/ beside this script)
"""
import pathlib
import re
import sys

# Bottom up; folders in one set share a level and must not include each other.
LAYERS = [
    {"geodesy"},
    {"formats"},
    {"controls"},
    {"station", "directory", "beam", "map"},
    {"link"},
    {"shell"},
    {"qrb", "pivotrak"},
]

LEVEL = {folder: n for n, group in enumerate(LAYERS) for folder in group}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = {".h", ".hpp", ".cpp", ".cc", ".inc"}


def problems(src: pathlib.Path):
    for path in sorted(src.rglob("*")):
        if not path.is_file() or path.suffix not in SOURCES:
            continue
        rel = path.relative_to(src)
        if len(rel.parts) < 2:
            yield f"{rel}: lies outside any layer folder"
            continue
        own = rel.parts[0]
        if own not in LEVEL:
            yield f"{rel}: folder '{own}' is not in the layer table of {pathlib.Path(__file__).name}"
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            parts = target.split("/")
            if len(parts) < 2:
                # A bare name is a file of the same folder (moc output, a
                # private header); anything else must name its folder.
                if (path.parent / target).exists() or target.endswith(".moc"):
                    continue
                yield f"{rel}:{number}: include \"{target}\" names no folder"
                continue
            other = parts[0]
            if other == own:
                continue
            if other not in LEVEL:
                yield f"{rel}:{number}: include \"{target}\": folder '{other}' is not in the layer table"
            elif LEVEL[other] > LEVEL[own]:
                yield f"{rel}:{number}: include \"{target}\" points up from {own} to {other}"
            elif LEVEL[other] == LEVEL[own]:
                yield f"{rel}:{number}: include \"{target}\" points sideways from {own} to {other}"


def main(argv):
    src = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src"
    if not src.is_dir():
        print(f"check_layers: {src} is not a folder", file=sys.stderr)
        return 2
    found = list(problems(src))
    for p in found:
        print(p)
    if found:
        print(f"check_layers: {len(found)} include(s) break the layering", file=sys.stderr)
        return 1
    print("check_layers: every include points to a lower layer")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
