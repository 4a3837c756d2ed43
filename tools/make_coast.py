#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Build resources/coast.bin, the coastlines of Quarbel's map.

Where the data comes from
  GSHHG 2.3.7 (Global Self-consistent, Hierarchical, High-resolution
  Geography, P. Wessel and W. H. F. Smith, LGPL-3+), as binned by GMT:
  Debian packages gmt and gmt-gshhg-low.  `gmt coast -M -W` dumps the
  shorelines of the whole globe at the crude (-Dc) and low (-Dl) resolution
  as pieces cut at GMT's bin edges; this script joins the pieces back into
  closed polygons (also across the 180th meridian, where GMT's -180/180
  region cuts them) and keeps GSHHG's level of each: 1 land, 2 lake,
  3 island in a lake, 4 pond on such an island.

The file (all integers little-endian)
  8 bytes   "QCOAST1\\n"
  u16       number of resolutions
  per resolution:
    u8      resolution letter ('c' crude, 'l' low), u8 0
    u32     number of polygons
    per polygon:
      u8    level (1..4), u8 0
      u32   number of points n (at least 3; the ring closes by itself)
      n x (i16 longitude, i16 latitude) in hundredths of a degree
  Polygons are sorted by resolution, level, then by their point lists, so a
  rebuild gives the same bytes.  Consecutive points that round to the same
  hundredth are kept once.

Usage
  tools/make_coast.py            write resources/coast.bin
  tools/make_coast.py --check    rebuild in memory, validate, and fail if the
                                 stored file differs
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUTPUT = os.path.join(HERE, os.pardir, "resources", "coast.bin")
MAGIC = b"QCOAST1\n"
RESOLUTIONS = ("c", "l")


def dump(resolution):
    """The shoreline pieces GMT gives: a list of (level, [(lon, lat), ...])."""
    # GMT leaves a gmt.history file in its working folder: give it a
    # scratch one.
    with tempfile.TemporaryDirectory() as scratch:
        out = subprocess.run(
            ["gmt", "coast", "-M", "-W", "-D" + resolution, "-R-180/180/-90/90"],
            check=True, capture_output=True, text=True, cwd=scratch).stdout
    pieces, current = [], None
    for line in out.splitlines():
        if line.startswith(">"):
            if "Level" not in line:
                raise ValueError("segment header without a level: " + line)
            current = []
            pieces.append((int(line.rsplit("Level", 1)[1]), current))
        elif line.strip():
            lon, lat = (float(v) for v in line.split()[:2])
            current.append((lon, lat))
    return pieces


def key(point):
    return (round(point[0], 6), round(point[1], 6))


def across_date_line(point):
    """The same place written on the other side of the 180th meridian."""
    lon, lat = key(point)
    if lon == 180.0:
        return (-180.0, lat)
    if lon == -180.0:
        return (180.0, lat)
    return None


def assemble(pieces):
    """Join the pieces into closed rings: a list of (level, ring)."""
    rings, open_pieces = [], []
    for level, points in pieces:
        if len(points) < 2:
            continue
        if key(points[0]) == key(points[-1]):
            rings.append((level, points[:-1]))
        else:
            open_pieces.append((level, points))

    by_start = {}
    for i, (level, points) in enumerate(open_pieces):
        by_start.setdefault((level, key(points[0])), []).append(i)
    used = [False] * len(open_pieces)

    def follower(level, end):
        for k in (key(end), across_date_line(end)):
            for j in by_start.get((level, k), []):
                if not used[j]:
                    return j
        return None

    for i, (level, points) in enumerate(open_pieces):
        if used[i]:
            continue
        used[i] = True
        ring = list(points)
        first = key(ring[0])
        while True:
            end = ring[-1]
            if key(end) == first or across_date_line(end) == first:
                break
            j = follower(level, end)
            if j is None:
                raise ValueError("shoreline piece ends at %r with nothing to join" % (end,))
            used[j] = True
            nxt = open_pieces[j][1]
            ring.extend(nxt[1:] if key(nxt[0]) == key(end) else nxt)
        if key(ring[-1]) == first:
            ring.pop()
        rings.append((level, ring))
    return rings


def quantise(rings):
    """Rings in hundredths of a degree, repeated points dropped, sorted."""
    result = []
    for level, ring in rings:
        q = []
        for lon, lat in ring:
            p = (int(round(lon * 100)), int(round(lat * 100)))
            if not q or q[-1] != p:
                q.append(p)
        while len(q) > 1 and q[-1] == q[0]:
            q.pop()
        if len(set(q)) >= 3:
            result.append((level, q))
    result.sort()
    return result


def build():
    out = bytearray(MAGIC)
    out += struct.pack("<H", len(RESOLUTIONS))
    summary = []
    for resolution in RESOLUTIONS:
        polygons = quantise(assemble(dump(resolution)))
        out += struct.pack("<BBI", ord(resolution), 0, len(polygons))
        for level, ring in polygons:
            out += struct.pack("<BBI", level, 0, len(ring))
            out += struct.pack("<%dh" % (2 * len(ring)), *(v for p in ring for v in p))
        summary.append((resolution, polygons))
    return bytes(out), summary


def validate(summary):
    problems = []
    for resolution, polygons in summary:
        levels = {level for level, _ in polygons}
        if not levels <= {1, 2, 3, 4} or 1 not in levels:
            problems.append("%s: unexpected levels %s" % (resolution, sorted(levels)))
        for level, ring in polygons:
            for lon, lat in ring:
                if not (-18000 <= lon <= 18000 and -9000 <= lat <= 9000):
                    problems.append("%s: point %d,%d out of range" % (resolution, lon, lat))
                    break
        points = sum(len(r) for _, r in polygons)
        land = [r for level, r in polygons if level == 1]
        # Eurasia-Africa must have come out in one piece, and the Antarctic
        # ring must reach round the pole.
        if max(len(r) for r in land) < 200:
            problems.append("%s: no large land polygon" % resolution)
        if not any(min(lat for _, lat in r) < -6000 and
                   max(lon for lon, _ in r) - min(lon for lon, _ in r) >= 35900 for r in land):
            problems.append("%s: Antarctica missing" % resolution)
        print("%s: %d polygons, %d points" % (resolution, len(polygons), points))
    return problems


def main(argv=None):
    parser = argparse.ArgumentParser(description="Build the map's coastline resource from GSHHG.")
    parser.add_argument("--check", action="store_true",
                        help="rebuild in memory and compare with the stored file")
    parser.add_argument("--output", default=DEFAULT_OUTPUT)
    args = parser.parse_args(argv)

    if shutil.which("gmt") is None:
        print("gmt not found: apt-get install gmt gmt-gshhg-low", file=sys.stderr)
        return 2
    data, summary = build()
    problems = validate(summary)
    for p in problems:
        print("problem: " + p, file=sys.stderr)
    if problems:
        return 1
    if args.check:
        try:
            with open(args.output, "rb") as f:
                stored = f.read()
        except OSError as e:
            print("cannot read %s: %s" % (args.output, e), file=sys.stderr)
            return 1
        if stored != data:
            print("%s differs from a fresh build (%d bytes stored, %d built)"
                  % (args.output, len(stored), len(data)), file=sys.stderr)
            return 1
        print("%s matches a fresh build" % args.output)
        return 0
    with open(args.output, "wb") as f:
        f.write(data)
    print("wrote %s, %d bytes" % (args.output, len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
