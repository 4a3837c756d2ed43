#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lays the help pages out in a browser at a narrow and a wide window and
checks that they flow: nothing wider than the window, the text column as wide
as the window allows up to a readable measure, the width of a wide window
used.

    check_help_layout.py HELP_FOLDER

The browser is Chromium, found on PATH (or $CHROMIUM), run headless; it lays
out a copy of the page to which a few lines that measure it are added, and
hands the measures back in the page it prints. Without Chromium the check is
skipped (exit 77).
"""

import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

PAGES = ("Quarbel_EN.htm", "Quarbel_FR.htm")
NARROW, WIDE = 700, 1280
# A readable line: at most about 80 characters of text, at least 45 where
# the window has room for them.
MEASURE_MAX_CH = 80
MEASURE_MIN_CH = 45
# Of a wide window, at most this share left empty beside the columns.
WIDE_EMPTY_MAX = 0.10

# Measures the laid-out page into an attribute of <body>: the window's inner
# width, the document's width, the text column and the picture column, the
# width of "0" in the text's font, and every element that reaches past the
# window's right edge.
MEASURE = """<script>
window.addEventListener('load', () => {
  const root = document.documentElement;
  const box = (e) => { if (!e) return null; const r = e.getBoundingClientRect();
                       return {left: r.left, right: r.right, width: r.width}; };
  const main = document.querySelector('main');
  const probe = document.createElement('span');
  probe.style.cssText = 'display:inline-block;width:100ch;visibility:hidden';
  main.appendChild(probe);
  const ch = probe.getBoundingClientRect().width / 100;
  probe.remove();
  const wide = [];
  for (const e of document.body.querySelectorAll('*')) {
    const r = e.getBoundingClientRect();
    if (r.right > root.clientWidth + 0.5 && wide.length < 8)
      wide.push(e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') + ' to ' + Math.round(r.right)
                + ': ' + (e.textContent || '').replace(/\s+/g, ' ').trim().slice(0, 40));
  }
  const images = [...document.images].map((i) => ({src: i.getAttribute('src'), loaded: i.complete && i.naturalWidth > 0,
                                                    width: i.getBoundingClientRect().width}));
  document.body.setAttribute('data-measure', JSON.stringify({
    viewport: root.clientWidth, document: root.scrollWidth, ch: ch,
    main: box(main), aside: box(document.querySelector('aside')), wide: wide, images: images}));
});
</script>"""


def chromium():
    for name in (os.environ.get("CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


def measure(browser, page_path, width, scratch):
    profile = tempfile.mkdtemp(dir=scratch)
    command = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + profile,
               "--window-size=%d,900" % width, "--virtual-time-budget=5000",
               "--dump-dom", "file://" + page_path]
    # Chromium will not start as root without this; users run it as
    # themselves.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            stdin=subprocess.DEVNULL, timeout=120)
    found = re.search(r'data-measure="([^"]*)"', result.stdout.decode("utf-8", "replace"))
    if not found:
        raise RuntimeError("no measures from %s at %d px (exit %d): %s"
                           % (os.path.basename(page_path), width, result.returncode,
                              result.stderr.decode("utf-8", "replace")[-400:]))
    return json.loads(html.unescape(found.group(1)))


def problems(name, width, m):
    """What is wrong with page `name` laid out at `width` px, as texts."""
    out = []
    where = "%s at %d px" % (name, width)
    vw, ch, main, aside = m["viewport"], m["ch"], m["main"], m["aside"]
    if m["document"] > vw:
        out.append("%s: the page is %d px wide in a window of %d px; past the edge: %s"
                   % (where, m["document"], vw, "; ".join(m["wide"])))
    elif m["wide"]:
        out.append("%s: past the window's edge: %s" % (where, "; ".join(m["wide"])))
    column_ch = main["width"] / ch
    if column_ch > MEASURE_MAX_CH:
        out.append("%s: the text column is %.0f ch wide (at most %d)"
                   % (where, column_ch, MEASURE_MAX_CH))
    # The column takes the window's width, less the page's margins, up to
    # the measure.
    room = vw - 2 * main["left"]
    if main["width"] < min(room, MEASURE_MIN_CH * ch) - 1:
        out.append("%s: the text column is %.0f px wide where %.0f px are free"
                   % (where, main["width"], room))
    for image in m["images"]:
        if not image["loaded"]:
            out.append("%s: the picture %s did not load" % (where, image["src"]))
    return out


def wide_problems(name, m):
    out = []
    vw, main, aside = m["viewport"], m["main"], m["aside"]
    if aside is None or aside["left"] < main["right"]:
        out.append("%s at %d px: the picture is not beside the text" % (name, WIDE))
        return out
    used = aside["right"] - main["left"] + 2 * main["left"]
    empty = (vw - used) / vw
    if empty > WIDE_EMPTY_MAX:
        out.append("%s at %d px: %.0f%% of the width is left empty (at most %.0f%%)"
                   % (name, WIDE, empty * 100, WIDE_EMPTY_MAX * 100))
    return out


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    browser = chromium()
    if not browser:
        print("SKIPPED: no Chromium on PATH to lay the help pages out (scripts/setup.sh installs it)")
        return 77
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        folder = os.path.join(scratch, "help")
        shutil.copytree(argv[1], folder)
        for name in PAGES:
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            if "</body>" not in text:
                failures.append("%s: no </body>" % name)
                continue
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.replace("</body>", MEASURE + "</body>"))
            for width in (NARROW, WIDE):
                m = measure(browser, path, width, scratch)
                print("%s at %d px: page %d px in %d, text column %.0f px (%.0f ch), picture column %s"
                      % (name, width, m["document"], m["viewport"], m["main"]["width"],
                         m["main"]["width"] / m["ch"],
                         "%.0f px" % m["aside"]["width"] if m["aside"] else "none"))
                failures += problems(name, width, m)
                if width == WIDE:
                    failures += wide_problems(name, m)
    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print("help layout: %s flow at %d and %d px" % (", ".join(PAGES), NARROW, WIDE))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
