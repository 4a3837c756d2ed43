#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when an #include "..." in src/ points to a higher layer or sideways.

Each folder of src/ is one layer; a file may include its own folder and any
lower layer. Folders on the same level (the panels; the two executables)
do not include each other. A folder missing from LAYERS fails the check, so
a new folder is placed in the table when it is made.

Usage: check_layers.py [SRC]   (SRC defaults to the src/ beside this script)
       check_layers.py --self-test   (the check run on small made-up trees)
"""
import pathlib
import re
import sys

# Bottom up; folders in one set share a level and must not include each other.
# core (the program's state, its settings text and the language tables, Qt
# Core only) lies under desktop (the platform seam: dialogs, the X display,
# fonts, the printing module's loader), which words its messages from those
# tables; the state never drags the widgets in.
LAYERS = [
    {"geodesy"},
    {"formats"},
    {"core"},
    {"desktop"},
    {"controls"},
    {"station", "directory", "beam", "map"},
    {"link", "dde"},
    {"shell"},
    {"qrb", "pivotrak"},
]

LEVEL = {folder: n for n, group in enumerate(LAYERS) for folder in group}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = {".h", ".hpp", ".c", ".cpp", ".cc", ".inc"}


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


def self_test():
    """Each kind of fault is reported, and a sound tree passes."""
    import tempfile

    cases = {
        # file -> its text, and the fault expected for the tree (None: none)
        "upward": ({"geodesy/a.h": '#include "controls/edit.h"\n'}, "points up from geodesy to controls"),
        "state below the controls": ({"core/state.h": '#include "controls/edit.h"\n'},
                                     "points up from core to controls"),
        "sideways": ({"directory/d.cpp": '#include "station/dx_panel.h"\n'},
                     "points sideways from directory to station"),
        "executables sideways": ({"qrb/main.cpp": '#  include "pivotrak/x.h"\n'},
                                 "points sideways from qrb to pivotrak"),
        "unknown folder": ({"extra/x.cpp": '#include "geodesy/beam.h"\n'}, "folder 'extra' is not in the layer table"),
        "unknown target": ({"shell/x.cpp": '#include "nowhere/y.h"\n'}, "folder 'nowhere' is not in the layer table"),
        "bare name": ({"shell/x.cpp": '#include "missing.h"\n'}, "names no folder"),
        "core under desktop": ({"core/state.h": '#include "desktop/platform.h"\n'},
                               "points up from core to desktop"),
        "desktop under controls": ({"desktop/platform.h": '#include "controls/edit.h"\n'},
                                   "points up from desktop to controls"),
        "sound": ({"shell/x.cpp": '#include "shell/y.h"\n#include "beam/dial.h"\n#include "geodesy/beam.h"\n'
                   '#include <QWidget>\n#include "x.moc"\n',
                   "shell/y.h": "", "beam/dial.h": "", "geodesy/beam.h": "",
                   "link/server.h": '#include "desktop/platform.h"\n#include "controls/edit.h"\n',
                   "desktop/platform.h": '#include "formats/cty.h"\n', "formats/cty.h": "",
                   "controls/edit.h": '#include "core/state.h"\n#include "desktop/platform.h"\n',
                   "core/state.h": '#include "formats/textfile.h"\n', "formats/textfile.h": ""}, None),
    }
    failed = 0
    for name, (files, expected) in cases.items():
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                path = pathlib.Path(root, rel)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            found = list(problems(pathlib.Path(root)))
        ok = (not found) if expected is None else (len(found) == 1 and expected in found[0])
        print(f"{'ok  ' if ok else 'FAIL'} {name}: {found}")
        failed += not ok
    return 1 if failed else 0


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return self_test()
    src = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src"
    if not src.is_dir():
        print(f"check_layers: {src} is not a folder", file=sys.stderr)
        return 2
    found = list(problems(src))
    for p in found:
        print(p)
    if found:
        print(f"check_layers: {len(found)} include(s) break the layering")
        return 1
    print("check_layers: every include points to a lower layer")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
