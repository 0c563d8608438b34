#!/usr/bin/env python3
"""Writes the manual data/Readme.rtf as data/Readme.html, the page HELP opens.

The manual is kept in one source, the RTF; this script turns the part of RTF it uses (groups,
\\par, \\b, \\fs and \\f) into HTML. With --check it writes nothing and fails when the HTML in the
sources is not what the RTF gives, so the two cannot drift apart.
"""

import argparse
import html
import pathlib
import re
import sys

SOURCES = pathlib.Path(__file__).resolve().parent.parent
RTF = SOURCES / "data" / "Readme.rtf"
HTML = SOURCES / "data" / "Readme.html"

TOKEN = re.compile(r"\\([a-z]+)(-?\d+)? ?|\\(['{}\\])([0-9a-f]{2})?|([{}])|([^\\{}\r\n]+)|[\r\n]+")
SKIPPED_GROUPS = {"fonttbl", "colortbl", "stylesheet", "info"}
MONOSPACE_FONT = 1
HEADING_SIZES = {32: "h1", 24: "h2"}  # half-points of a bold paragraph
SUBTITLE_SIZE = 22

STYLE = """\
body { font-family: sans-serif; line-height: 1.5; max-width: 48em; margin: 2em auto;
       padding: 0 1em; color: #1d262c; background: #fdfdfb; }
h1 { color: #2b3d48; margin-bottom: 0.2em; }
h2 { color: #2b3d48; border-bottom: 2px solid #aacc88; padding-bottom: 0.1em; margin-top: 1.6em; }
p.subtitle { font-size: 1.15em; color: #435f6f; margin-top: 0; }
code { background: #eef2ea; padding: 0 0.2em; }"""


class Run:
    def __init__(self, text, bold, size, font):
        self.text, self.bold, self.size, self.font = text, bold, size, font


def paragraphs(rtf):
    """The paragraphs of the document, each a list of runs of text in one style."""
    state = {"bold": False, "size": 20, "font": 0, "skip": False}
    stack, runs, found = [], [], []
    for match in TOKEN.finditer(rtf):
        word, number, symbol, hexcode, brace, text = match.groups()
        if brace == "{":
            stack.append(dict(state))
        elif brace == "}":
            state = stack.pop() if stack else state
        elif state["skip"]:
            continue
        elif word in SKIPPED_GROUPS:
            state["skip"] = True
        elif word == "par":
            found.append(runs)
            runs = []
        elif word == "b":
            state["bold"] = number != "0"
        elif word == "fs":
            state["size"] = int(number)
        elif word == "f":
            state["font"] = int(number)
        elif symbol == "'":
            runs.append(Run(bytes([int(hexcode, 16)]).decode("cp1252"), **style(state)))
        elif symbol:
            runs.append(Run(symbol, **style(state)))
        elif text and stack:
            runs.append(Run(text, **style(state)))
    if runs:
        found.append(runs)
    return found


def style(state):
    return {"bold": state["bold"], "size": state["size"], "font": state["font"]}


def inline(runs):
    parts = []
    for run in runs:
        text = html.escape(run.text, quote=False)
        if run.font == MONOSPACE_FONT:
            text = f"<code>{text}</code>"
        if run.bold:
            text = f"<strong>{text}</strong>"
        parts.append(text)
    return "".join(parts).strip()


def block(runs):
    content = inline(runs)
    if not content:
        return None
    first = runs[0]
    if first.bold and all(run.bold for run in runs) and first.size in HEADING_SIZES:
        tag = HEADING_SIZES[first.size]
        return f"<{tag}>{html.escape(''.join(run.text for run in runs).strip(), quote=False)}</{tag}>"
    if first.size == SUBTITLE_SIZE:
        return f'<p class="subtitle">{content}</p>'
    return f"<p>{content}</p>"


def convert(rtf):
    blocks = [b for b in (block(runs) for runs in paragraphs(rtf)) if b is not None]
    title = re.sub(r"<[^>]+>", "", blocks[0]) if blocks else "Manual"
    return (
        "<!DOCTYPE html>\n"
        '<html lang="en">\n<head>\n<meta charset="utf-8">\n'
        f"<title>{title}</title>\n"
        "<!-- Made by scripts/manual-html.py from Readme.rtf: edit that and run the script. -->\n"
        f"<style>\n{STYLE}\n</style>\n</head>\n<body>\n" + "\n".join(blocks) + "\n</body>\n</html>\n"
    )


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="fail when data/Readme.html is not what data/Readme.rtf gives")
    arguments = parser.parse_args()
    made = convert(RTF.read_text(encoding="cp1252"))
    if arguments.check:
        current = HTML.read_text(encoding="utf-8") if HTML.exists() else ""
        if current != made:
            print(f"{HTML} is not made from {RTF}: run scripts/manual-html.py", file=sys.stderr)
            return 1
        return 0
    HTML.write_text(made, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
