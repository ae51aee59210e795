#!/usr/bin/python3
"""Makes the user's manual: the chapters in docs/manual/ as one HTML page, with pictures of the
editor from qg-snapshot and plots of the factory programs from qg-demo.

Besides Markdown, a chapter may hold these lines, each made into a picture:

  @snapshot NAME ARGUMENTS... -- CAPTION
      qg-snapshot with those arguments, written as pictures/NAME.png
  @control NAME X,Y,W,H ARGUMENTS... -- CAPTION
      that part of the editor at 100 % and at 200 % (pictures/NAME-100.png, NAME-200.png)
  @demo NAME ARGUMENTS... -- CAPTION
      qg-demo's level plot of the demo loop with those arguments, and what it measured
  @programs
      every factory program: its settings, its note from program-notes.txt and its plot

"{loop}" in the arguments stands for the demo loop's input file.
"""

import argparse
import html
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

import markdown

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PROGRAMS = 33


class ManualError(Exception):
    pass


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise ManualError("%s failed:\n%s%s" % (" ".join(command), result.stdout, result.stderr))
    return result.stdout


def figure(pictures, caption):
    images = "".join('<img src="pictures/%s" alt="%s">' % (html.escape(p), html.escape(caption)) for p in pictures)
    return '\n<figure>%s<figcaption>%s</figcaption></figure>\n' % (images, html.escape(caption))


def demo_summary(output):
    """The lines qg-demo prints, by their label."""
    found = {}
    for line in output.splitlines():
        label, _, value = line.partition(":")
        found[label.strip()] = " ".join(value.split())
    return found


def level_change(summary):
    changes = []
    for label, name in (("peak level", "peak"), ("average (RMS)", "average")):
        match = re.search(r"change ([+-]?[0-9.]+) dB", summary.get(label, ""))
        if match:
            changes.append("%s %s dB" % (name, match.group(1).replace("-", "\u2212")))
    return ", ".join(changes)


class Manual:
    def __init__(self, source, binaries, out, work):
        self.source = source
        self.snapshot = os.path.join(binaries, "qg-snapshot")
        self.demo = os.path.join(binaries, "qg-demo")
        self.out = out
        self.pictures = os.path.join(out, "pictures")
        self.work = work
        self.loop = None

    def loop_file(self):
        if self.loop is None:
            folder = os.path.join(self.work, "loop")
            run([self.demo, "--out", folder])
            self.loop = os.path.join(folder, "in.wav")
        return self.loop

    def arguments(self, text):
        words = shlex.split(text)
        if any("{loop}" in w for w in words):
            loop = self.loop_file()
            words = [w.replace("{loop}", loop) for w in words]
        return words

    def snapshot_picture(self, name, arguments):
        run([self.snapshot] + arguments + [os.path.join(self.pictures, name + ".png")])
        return name + ".png"

    def demo_picture(self, name, arguments):
        folder = os.path.join(self.work, name)
        summary = demo_summary(run([self.demo, "--out", folder] + arguments))
        shutil.copyfile(os.path.join(folder, "levels.png"), os.path.join(self.pictures, name + ".png"))
        return name + ".png", summary

    def directive(self, line):
        kind, _, rest = line[1:].partition(" ")
        words, _, caption = rest.partition(" -- ")
        name, _, arguments = words.strip().partition(" ")
        caption = caption.strip()
        if kind == "snapshot":
            return figure([self.snapshot_picture(name, self.arguments(arguments))], caption)
        if kind == "control":
            area, _, arguments = arguments.strip().partition(" ")
            pictures = [self.snapshot_picture("%s-%d" % (name, zoom),
                                              self.arguments(arguments) + ["--zoom", str(zoom), "--crop", area])
                        for zoom in (100, 200)]
            return figure(pictures, caption + " (100 % and 200 %)")
        if kind == "demo":
            picture, summary = self.demo_picture(name, self.arguments(arguments))
            return figure([picture], "%s \u2014 %s" % (caption, level_change(summary)))
        if kind == "programs":
            return self.programs()
        raise ManualError("unknown directive: " + line)

    def program_notes(self):
        notes = {}
        with open(os.path.join(self.source, "program-notes.txt"), encoding="utf-8") as file:
            for line in file:
                if line.strip() and not line.startswith("#"):
                    name, _, note = line.partition(": ")
                    notes[name.strip()] = note.strip()
        return notes

    def programs(self):
        notes = self.program_notes()
        parts = []
        for number in range(PROGRAMS):
            picture, summary = self.demo_picture("program-%02d" % number, ["--program", str(number)])
            name = summary.get("program", "")
            if name not in notes:
                raise ManualError('no note for program %d "%s" in program-notes.txt' % (number, name))
            parts.append('\n### %d \u00b7 %s {#program-%02d}\n\n*%s*\n\n%s\n\nOn the demo loop: %s.\n%s'
                         % (number, name, number, summary.get("settings", ""), notes.pop(name),
                            level_change(summary), figure([picture], "The demo loop through \u201c%s\u201d" % name)))
        if notes:
            raise ManualError("notes for programs the bank does not have: " + ", ".join(sorted(notes)))
        return "\n".join(parts)

    def chapters(self):
        names = sorted(n for n in os.listdir(self.source) if re.match(r"[0-9]+-.*\.md$", n))
        if not names:
            raise ManualError("no chapters in " + self.source)
        text = []
        for name in names:
            with open(os.path.join(self.source, name), encoding="utf-8") as file:
                for line in file:
                    text.append(self.directive(line.strip()) if re.match(r"@[a-z]+\b", line) else line)
            text.append("\n")
        return "".join(text)

    def make(self):
        shutil.rmtree(self.pictures, ignore_errors=True)
        os.makedirs(self.pictures)
        body = markdown.markdown(self.chapters(), extensions=["tables", "toc", "fenced_code", "attr_list", "md_in_html"],
                                 extension_configs={"toc": {"title": "Contents", "toc_depth": "2-3"}})
        with open(os.path.join(HERE, "page.html"), encoding="utf-8") as file:
            page = file.read()
        with open(os.path.join(self.out, "index.html"), "w", encoding="utf-8") as file:
            file.write(page.replace("@BODY@", body))
        missing = [src for src in re.findall(r'<img src="([^"]+)"', body)
                   if not os.path.isfile(os.path.join(self.out, html.unescape(src)))]
        if missing:
            raise ManualError("pictures missing: " + ", ".join(missing))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=os.path.join(ROOT, "docs", "manual"), help="the chapters")
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "linux", "bin"),
                        help="where qg-snapshot and qg-demo are")
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "manual"), help="the folder to write")
    options = parser.parse_args()
    os.makedirs(options.out, exist_ok=True)
    try:
        with tempfile.TemporaryDirectory() as work:
            Manual(options.source, options.bin, options.out, work).make()
    except (ManualError, OSError) as error:
        print("make_manual: error: %s" % error, file=sys.stderr)
        return 1
    print("wrote %s" % os.path.join(options.out, "index.html"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
