#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the help pages: well-formed, self-contained, and the two languages
in step.

    check_help_pages.py HELP_FOLDER [BIN_FOLDER]

HELP_FOLDER holds Quarbel_EN.htm and Quarbel_FR.htm with their pictures;
BIN_FOLDER, when given, must hold byte-identical copies of every file of
HELP_FOLDER (the build puts them next to the executables). Before looking at
the pages the checker runs itself on a few broken pages and fails unless it
reports each of them.
"""

import os
import re
import sys
from html.parser import HTMLParser
from urllib.parse import unquote, urlsplit

PAGES = ("Quarbel_EN.htm", "Quarbel_FR.htm")
LANGS = {"Quarbel_EN.htm": "en", "Quarbel_FR.htm": "fr"}
# Sections the program opens by address (the rotator program's download link
# and the author's link of the About window).
LINKED_SECTIONS = ("pivotrak", "about")
# What a user must find in the help, as section ids: the parts of the window,
# the station entries, lists with their format, example and encodings, the
# beam options, the clock, the rotator link, following another program, the
# settings file and qrb.
REQUIRED_SECTIONS = ("window", "local-station", "dx-station", "prefix-search", "callsign",
                     "personal-lists", "list-format", "list-example", "list-encodings",
                     "long-path", "manual-azimuth", "clock", "converter", "map", "rotator",
                     "azimuth-server", "follow-script", "pivotrak", "follow", "settings", "qrb", "about")
VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
        "meta", "source", "track", "wbr"}
HEADINGS = {"h1", "h2", "h3", "h4", "h5", "h6"}


class Page(HTMLParser):
    """One parsed page: its problems, ids, headings and references."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.problems = []
        self.stack = []
        self.ids = []
        self.heading_ids = []
        self.refs = []        # (tag, attribute, value, line)
        self.lang = None
        self.charset = None
        self.styles = []

    def _where(self):
        return "line %d" % self.getpos()[0]

    def handle_starttag(self, tag, attrs):
        self._start(tag, attrs, closed=False)

    def handle_startendtag(self, tag, attrs):
        self._start(tag, attrs, closed=True)

    def _start(self, tag, attrs, closed):
        a = dict(attrs)
        if tag == "script":
            self.problems.append("%s: <script> in a page" % self._where())
        for name, value in attrs:
            if name.startswith("on"):
                self.problems.append("%s: script attribute %s" % (self._where(), name))
            if name == "style" and value:
                self.styles.append(value)
            if name in ("href", "src", "srcset", "data", "action", "poster"):
                self.refs.append((tag, name, value or "", self.getpos()[0]))
        if "id" in a:
            self.ids.append(a["id"])
        if tag in HEADINGS:
            if not a.get("id"):
                self.problems.append("%s: <%s> without an id" % (self._where(), tag))
            else:
                self.heading_ids.append(a["id"])
        if tag == "html":
            self.lang = a.get("lang")
        if tag == "meta" and "charset" in a:
            self.charset = (a["charset"] or "").lower()
        if tag not in VOID and not closed:
            self.stack.append((tag, self.getpos()[0]))

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if all(open_tag != tag for open_tag, _ in self.stack):
            self.problems.append("%s: </%s> closes nothing" % (self._where(), tag))
            return
        open_tag, line = self.stack[-1]
        if open_tag != tag:
            self.problems.append("%s: </%s> closes <%s> of line %d"
                                 % (self._where(), tag, open_tag, line))
            # Recover at the matching element, so that one slip is reported
            # once.
            while self.stack.pop()[0] != tag:
                pass
            return
        self.stack.pop()

    def handle_data(self, data):
        if self.stack and self.stack[-1][0] == "style":
            self.styles.append(data)

    def finish(self):
        self.close()
        for tag, line in self.stack:
            self.problems.append("<%s> of line %d never closes" % (tag, line))
        self.stack = []
        seen = set()
        for i in self.ids:
            if i in seen:
                self.problems.append("id %r given twice" % i)
            seen.add(i)
        for css in self.styles:
            if re.search(r"url\s*\(|@import", css, re.I):
                self.problems.append("style sheet loads a resource: %r" % css.strip()[:60])
        return self


def parse(text):
    page = Page()
    page.feed(text)
    return page.finish()


def check_page(name, text, folder, parsed):
    """Problems of one page. `parsed` maps page names to parsed pages, for
    links into the other page."""
    page = parsed[name]
    problems = list(page.problems)
    if page.lang != LANGS.get(name, page.lang):
        problems.append("lang is %r, not %r" % (page.lang, LANGS[name]))
    if page.charset != "utf-8":
        problems.append("no <meta charset=\"utf-8\">")
    for tag, attr, value, line in page.refs:
        where = "line %d: <%s %s=%r>" % (line, tag, attr, value)
        parts = urlsplit(value)
        if parts.scheme or parts.netloc or value.startswith("//"):
            problems.append("%s points outside the page's folder" % where)
            continue
        target = name
        if parts.path:
            target = unquote(parts.path)
            path = os.path.normpath(os.path.join(folder, target))
            if os.path.dirname(path) != os.path.normpath(folder) and not path.startswith(
                    os.path.normpath(folder) + os.sep):
                problems.append("%s leaves the help folder" % where)
                continue
            if not os.path.isfile(path):
                problems.append("%s: no such file" % where)
                continue
        if parts.fragment:
            other = parsed.get(target)
            if other is None:
                problems.append("%s: a section of a file that is not a help page" % where)
            elif parts.fragment not in other.ids:
                problems.append("%s: no section %r in %s" % (where, parts.fragment, target))
    for section in LINKED_SECTIONS:
        if section not in page.ids:
            problems.append("no section %r, which the program links to" % section)
    return problems


def missing_sections(page):
    return [s for s in REQUIRED_SECTIONS if s not in page.heading_ids]


def check_pages(pages, folder):
    """pages: name -> text. Returns every problem found, prefixed by page."""
    parsed = {name: parse(text) for name, text in pages.items()}
    problems = []
    for name, text in pages.items():
        problems += ["%s: %s" % (name, p) for p in check_page(name, text, folder, parsed)]
    en, fr = parsed.get("Quarbel_EN.htm"), parsed.get("Quarbel_FR.htm")
    if en and fr:
        missing = [i for i in en.heading_ids if i not in fr.heading_ids]
        extra = [i for i in fr.heading_ids if i not in en.heading_ids]
        if missing:
            problems.append("French page lacks the sections %s" % ", ".join(missing))
        if extra:
            problems.append("French page has sections the English one lacks: %s" % ", ".join(extra))
        if not missing and not extra and en.heading_ids != fr.heading_ids:
            problems.append("sections in another order: %s against %s"
                            % (en.heading_ids, fr.heading_ids))
    return problems


GOOD = ('<!DOCTYPE html><html lang="%s"><head><meta charset="utf-8"><title>t</title></head>'
        '<body><h1 id="top">T</h1><h2 id="pivotrak">P</h2><h2 id="about">A</h2>%s</body></html>')

# The checker's own cases: a broken English page (the French one stays good)
# and a part of the message that must be reported.
SELF_CASES = [
    ("unclosed paragraph", "<p>text", "</body> closes <p> of line 1"),
    ("crossed tags", "<p><b>x</p></b>", "</p> closes <b>"),
    ("stray end tag", "</div>", "</div> closes nothing"),
    ("script", "<script>alert(1)</script>", "<script> in a page"),
    ("script attribute", '<p onclick="x()">x</p>', "script attribute onclick"),
    ("remote picture", '<img src="https://example.org/a.png" alt="">', "points outside"),
    ("missing picture", '<img src="nowhere.png" alt="">', "no such file"),
    ("file outside the folder", '<a href="../x.htm">x</a>', "leaves the help folder"),
    ("dead section link", '<a href="#nowhere">x</a>', "no section 'nowhere'"),
    ("dead link into the other page", '<a href="Quarbel_FR.htm#nowhere">x</a>',
     "no section 'nowhere' in Quarbel_FR.htm"),
    ("heading without id", "<h3>x</h3>", "<h3> without an id"),
    ("section missing in French", '<h3 id="extra">x</h3>', "French page lacks the sections extra"),
    ("style loading a file", '<p style="background: url(a.png)">x</p>', "loads a resource"),
]


def self_check(folder):
    """Runs the cases; returns the cases the checker failed to report."""
    failures = []
    good_fr = GOOD % ("fr", "")
    if check_pages({"Quarbel_EN.htm": GOOD % ("en", ""), "Quarbel_FR.htm": good_fr}, folder):
        failures.append("a good pair of pages is reported")
    cut = check_pages({"Quarbel_EN.htm": (GOOD % ("en", "")).replace("</body></html>", ""),
                       "Quarbel_FR.htm": good_fr}, folder)
    if not any("<body> of line 1 never closes" in p for p in cut):
        failures.append("page cut short: not reported, got %r" % cut)
    for label, body, expected in SELF_CASES:
        problems = check_pages({"Quarbel_EN.htm": GOOD % ("en", body),
                                "Quarbel_FR.htm": good_fr}, folder)
        if not any(expected in p for p in problems):
            failures.append("%s: expected %r, got %r" % (label, expected, problems))
    return failures


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder = argv[1]
    failures = ["checker: " + f for f in self_check(folder)]

    pages = {}
    for name in PAGES:
        path = os.path.join(folder, name)
        try:
            with open(path, "rb") as f:
                pages[name] = f.read().decode("utf-8")
        except (OSError, UnicodeDecodeError) as e:
            failures.append("%s: %s" % (name, e))
    if len(pages) == len(PAGES):
        missing = missing_sections(parse(pages["Quarbel_EN.htm"]))
        if missing:
            failures.append("Quarbel_EN.htm lacks the sections %s" % ", ".join(missing))
        failures += check_pages(pages, folder)

    if len(argv) == 3:
        for name in sorted(os.listdir(folder)):
            source = os.path.join(folder, name)
            if not os.path.isfile(source):
                continue
            copy = os.path.join(argv[2], name)
            try:
                with open(source, "rb") as a, open(copy, "rb") as b:
                    if a.read() != b.read():
                        failures.append("%s differs from the help folder's" % copy)
            except OSError as e:
                failures.append("not next to the executables: %s" % e)

    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print("help pages: %s checked" % ", ".join(PAGES))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
