#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Sunrise and sunset from `qrb --map --json` against PyEphem (Debian
python3-ephem), an ephemeris of its own: within a minute from 65 S to 65 N
over the seasons and over a century, and the midnight sun and polar night
named as such beyond the polar circles.
Usage: check_sun_times.py QRB"""
import json
import subprocess
import sys
import tempfile
import os
from datetime import datetime, timedelta, timezone

try:
    import ephem
except ImportError:
    print("python3-ephem is not installed: skipped")
    sys.exit(77)

QRB = sys.argv[1]
TOLERANCE = 60  # seconds


def qrb_sun(folder, lat, lon, when):
    out = subprocess.run([QRB, "--map", os.path.join(folder, "m.png"), "--size", "16", "--from",
                          f"{lat},{lon}", "--time", when, "--json"],
                         capture_output=True, text=True, check=True).stdout
    return json.loads(out)["sun"]


def ephem_sun(lat, lon, day):
    # The station's own day: the one whose mean solar noon is on `day`.
    noon = datetime(day.year, day.month, day.day, 12, tzinfo=timezone.utc) - timedelta(hours=lon / 15)
    observer = ephem.Observer()
    observer.lat, observer.lon = str(lat), str(lon)
    observer.pressure = 0          # refraction in the horizon below
    observer.horizon = "-0:50"     # the centre 50' down: limb on the horizon, refracted
    observer.date = ephem.Date(noon.replace(tzinfo=None))
    sun = ephem.Sun()
    try:
        rise = observer.previous_rising(sun, use_center=True).datetime()
        set_ = observer.next_setting(sun, use_center=True).datetime()
    except ephem.AlwaysUpError:
        return "midnight sun", None, None
    except ephem.NeverUpError:
        return "polar night", None, None
    return "rises and sets", rise, set_


def parse(text):
    return datetime.strptime(text, "%Y-%m-%dT%H:%M:%SZ")


def main():
    failures, checked, worst = [], 0, 0.0
    days = ["2027-01-05", "2027-03-20", "2027-06-21", "2027-09-23", "2027-12-21", "1950-07-04", "2049-11-11"]
    with tempfile.TemporaryDirectory() as folder:
        for day_text in days:
            day = datetime.strptime(day_text, "%Y-%m-%d")
            for lat in range(-65, 66, 13):
                for lon in (-170.5, -75.25, 0.0, 100.0, 179.5):
                    got = qrb_sun(folder, lat, lon, day_text + "T12:00Z")
                    kind, rise, set_ = ephem_sun(lat, lon, day)
                    where = f"{lat},{lon} on {day_text}"
                    if got["day"] != kind:
                        failures.append(f"{where}: {got['day']}, the ephemeris: {kind}")
                        continue
                    for name, want in (("sunrise", rise), ("sunset", set_)):
                        off = abs((parse(got[name]) - want).total_seconds())
                        worst = max(worst, off)
                        checked += 1
                        if off > TOLERANCE:
                            failures.append(f"{where}: {name} {got[name]}, the ephemeris {want} ({off:.0f} s)")
        # Beyond the polar circles, the days without a rise or a set.
        for lat, day_text, kind in ((78, "2027-06-21", "midnight sun"), (78, "2027-12-21", "polar night"),
                                    (-78, "2027-06-21", "polar night"), (-78, "2027-12-21", "midnight sun")):
            got = qrb_sun(folder, lat, 15, day_text + "T12:00Z")
            if got["day"] != kind or got["sunrise"] is not None or got["sunset"] is not None:
                failures.append(f"{lat},15 on {day_text}: {got}, expected {kind} without times")
            if ephem_sun(lat, 15, datetime.strptime(day_text, "%Y-%m-%d"))[0] != kind:
                failures.append(f"{lat},15 on {day_text}: the ephemeris disagrees on {kind}")
    print(f"{checked} times checked, the largest difference {worst:.1f} s")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
