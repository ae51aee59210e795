#!/usr/bin/python3
"""Builds the user's manual into a folder and checks what a reader would trip over: a picture that
is not there or is no PNG, a link to a section that does not exist, a factory program left out, a
picture line the generator did not turn into a picture."""

import argparse
import html.parser
import os
import subprocess
import sys

PROGRAMS = 33
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.pictures, self.links, self.ids = [], [], set()

    def handle_starttag(self, tag, attributes):
        attributes = dict(attributes)
        if "id" in attributes:
            self.ids.add(attributes["id"])
        if tag == "img":
            self.pictures.append(attributes.get("src", ""))
        if tag == "a" and attributes.get("href", "").startswith("#"):
            self.links.append(attributes["href"][1:])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--out", required=True)
    options = parser.parse_args()
    generator = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "manual", "make_manual.py")
    made = subprocess.run(["/usr/bin/python3", generator, "--bin", options.bin, "--out", options.out])
    if made.returncode != 0:
        print("FAIL: the manual did not build")
        return 1

    with open(os.path.join(options.out, "index.html"), encoding="utf-8") as file:
        text = file.read()
    page = Page()
    page.feed(text)
    faults = []
    for picture in page.pictures:
        path = os.path.join(options.out, picture)
        if not os.path.isfile(path):
            faults.append("picture missing: " + picture)
            continue
        with open(path, "rb") as file:
            if file.read(8) != PNG_SIGNATURE or os.path.getsize(path) < 200:
                faults.append("not a picture: " + picture)
    faults += ["link to no section: #" + link for link in page.links if link not in page.ids]
    faults += ["program %d has no section" % n for n in range(PROGRAMS) if "program-%02d" % n not in page.ids]
    faults += ["program %d has no plot" % n for n in range(PROGRAMS) if "pictures/program-%02d.png" % n not in page.pictures]
    faults += ["a picture line was left as text: " + line.strip() for line in text.splitlines()
               if line.lstrip().startswith(("@snapshot", "@control", "@demo", "@programs", "<p>@"))]
    for fault in faults:
        print("FAIL: " + fault)
    print("manual: %d pictures, %d links checked" % (len(page.pictures), len(page.links)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
