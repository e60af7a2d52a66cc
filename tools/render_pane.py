#!/usr/bin/env python3
"""Renders a terminal screen captured by `tmux capture-pane -e -p` to a PNG image.

    render_pane.py CAPTURE OUT.png [--size 80x25] [--cursor COL,ROW]

Every character is drawn at its own cell of the grid, so the picture keeps the
terminal's columns exactly: a Chinese character takes two cells, as it does in
the terminal. Latin text uses DejaVu Sans Mono, Chinese text WenQuanYi Zen Hei
(Debian's fonts-dejavu-core and fonts-wqy-zenhei); ImageMagick's convert draws
the image. The colours and the bold attribute come from the captured SGR
sequences; bold text is drawn bright, as a terminal shows high intensity.
"""

import argparse
import re
import os
import subprocess
import sys
import tempfile
import unicodedata

CELL_W, CELL_H, PAD = 10, 20, 12
POINTSIZE = 16
CJK_POINTSIZE = 18  # a Chinese glyph fills its two cells, as in a terminal
BASELINE = 15
LATIN_FONT, LATIN_BOLD_FONT = "DejaVu-Sans-Mono", "DejaVu-Sans-Mono-Bold"
CJK_FONT = "WenQuanYi-Zen-Hei"

BACKGROUND = "#101010"
# The eight colours in their normal and bright forms (the VGA text palette).
PALETTE = ["#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
           "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff"]
DEFAULT_FG = 7

SGR = re.compile(r"\x1b\[([0-9;:]*)m")
OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;:?]*[A-Za-ln-z]|\][^\x07]*\x07|[()][0-9A-Za-z])")


class Attr:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = None  # None: the default colour; int: palette index; str: "#rrggbb"
        self.bg = None
        self.bold = False
        self.reverse = False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c == 22:
                self.bold = False
            elif c == 7:
                self.reverse = True
            elif c == 27:
                self.reverse = False
            elif 30 <= c <= 37:
                self.fg = c - 30
            elif 90 <= c <= 97:
                self.fg = c - 90 + 8
            elif c == 39:
                self.fg = None
            elif 40 <= c <= 47:
                self.bg = c - 40
            elif 100 <= c <= 107:
                self.bg = c - 100 + 8
            elif c == 49:
                self.bg = None
            elif c in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    value = codes[i + 2] if codes[i + 2] < 16 else "#aaaaaa"
                    i += 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    value = "#%02x%02x%02x" % tuple(codes[i + 2:i + 5])
                    i += 4
                else:
                    value = None
                if c == 38:
                    self.fg = value
                else:
                    self.bg = value
            i += 1

    def colours(self):
        fg = DEFAULT_FG if self.fg is None else self.fg
        if isinstance(fg, int) and self.bold and fg < 8:
            fg += 8  # high intensity
        fg = PALETTE[fg] if isinstance(fg, int) else fg
        bg = BACKGROUND if self.bg is None else (PALETTE[self.bg] if isinstance(self.bg, int) else self.bg)
        return (bg, fg) if self.reverse else (fg, bg)


def cell_width(ch):
    return 2 if unicodedata.east_asian_width(ch) in ("W", "F") else 1


def parse(capture):
    """Yields (column, row, character, fg, bg, bold) for every drawn cell, from 0."""
    attr = Attr()
    for row, line in enumerate(capture.split("\n")):
        col = 0
        pos = 0
        while pos < len(line):
            m = SGR.match(line, pos)
            if m:
                attr.apply(m.group(1))
                pos = m.end()
                continue
            m = OTHER_ESCAPE.match(line, pos)
            if m:
                pos = m.end()
                continue
            ch = line[pos]
            pos += 1
            if ch < " ":
                continue
            fg, bg = attr.colours()
            yield col, row, ch, fg, bg, attr.bold
            col += cell_width(ch)


def mvg_string(ch):
    return '"' + ch.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("capture")
    ap.add_argument("out")
    ap.add_argument("--size", default="80x25")
    ap.add_argument("--cursor", help="COL,ROW from 0, as tmux reports cursor_x,cursor_y")
    args = ap.parse_args()
    cols, rows = (int(v) for v in args.size.split("x"))

    with open(args.capture, encoding="utf-8", errors="replace") as f:
        capture = f.read()

    width, height = cols * CELL_W + 2 * PAD, rows * CELL_H + 2 * PAD
    draw = [f"viewbox 0 0 {width} {height}", f"fill {BACKGROUND}",
            f"rectangle 0,0 {width},{height}", f"font-size {POINTSIZE}"]
    texts = []
    for col, row, ch, fg, bg, bold in parse(capture):
        if col >= cols or row >= rows:
            continue
        x, y = PAD + col * CELL_W, PAD + row * CELL_H
        if bg != BACKGROUND:
            draw.append(f"fill {bg}")
            draw.append(f"rectangle {x},{y} {x + cell_width(ch) * CELL_W - 1},{y + CELL_H - 1}")
        if ch == " ":
            continue
        wide = cell_width(ch) == 2
        font = CJK_FONT if wide else (LATIN_BOLD_FONT if bold else LATIN_FONT)
        texts.append(f"font {font}")
        texts.append(f"font-size {CJK_POINTSIZE if wide else POINTSIZE}")
        texts.append(f"fill {fg}")
        # A bold Chinese character: the font has no bold face, so a thin outline
        # in the text colour thickens its strokes.
        texts.append(f"stroke {fg}" if wide and bold else "stroke none")
        texts.append(f"stroke-width {0.6 if wide and bold else 0}")
        texts.append(f"text {x + 1 if wide else x},{y + BASELINE} {mvg_string(ch)}")
    if args.cursor:
        ccol, crow = (int(v) for v in args.cursor.split(","))
        if 0 <= ccol < cols and 0 <= crow < rows:
            x, y = PAD + ccol * CELL_W, PAD + crow * CELL_H
            texts.append("stroke none")
            texts.append(f"fill {PALETTE[15]}")
            texts.append(f"rectangle {x},{y + CELL_H - 4} {x + CELL_W - 1},{y + CELL_H - 2}")

    with tempfile.NamedTemporaryFile("w", suffix=".mvg", encoding="utf-8", delete=False) as f:
        f.write("\n".join(draw + texts) + "\n")
    try:
        result = subprocess.run(
            ["convert", "mvg:" + f.name, "-strip", args.out],
            capture_output=True)
    finally:
        os.unlink(f.name)
    if result.returncode != 0:
        sys.stderr.write(result.stderr.decode("utf-8", "replace"))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
