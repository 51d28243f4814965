#!/usr/bin/env python3
"""Writes the manual pages calyxen.1 and calyxen-cli.1 from their one source (manual.txt).

    make-man.py SOURCE OUTDIR VERSION DATADIR CLI

CLI is the built calyxen-cli: every command its --help names must have an entry in the page,
so the manual cannot fall behind the program.
"""
import re
import subprocess
import sys
from pathlib import Path

PAGES = ("calyxen", "calyxen-cli")


def escape(text):
    text = text.replace("\\", "\\e")
    out, pos = [], 0
    # **bold** and _italic_ (an underscore inside a word, as in CX_32.mdb, is left alone).
    for m in re.finditer(r"\*\*(.+?)\*\*|(?<!\w)_(.+?)_(?!\w)", text):
        out.append(text[pos:m.start()])
        if m.group(1) is not None:
            out.append("\\fB" + m.group(1).replace("-", "\\-") + "\\fR")
        else:
            out.append("\\fI" + m.group(2) + "\\fR")
        pos = m.end()
    out.append(text[pos:])
    line = "".join(out)
    return "\\&" + line if line.startswith((".", "'")) else line


def restricted(head):
    """'TEXT [page]' -> (TEXT, page or None)."""
    m = re.fullmatch(r"(.*?)\s*\[(calyxen(?:-cli)?)\]", head)
    return (m.group(1), m.group(2)) if m else (head, None)


def parse(source):
    """Sections as (heading, page, blocks); a block is ('p', lines) or ('tp', term, page, lines)."""
    sections = []
    for number, raw in enumerate(source.splitlines(), 1):
        line = raw.rstrip()
        if line.startswith("#"):
            continue
        if line.startswith("== "):
            heading, page = restricted(line[3:])
            sections.append((heading, page, []))
            continue
        if not sections:
            if line:
                sys.exit(f"{number}: text before the first section")
            continue
        blocks = sections[-1][2]
        if line.startswith(": "):
            term, page = restricted(line[2:])
            blocks.append(["tp", term, page, []])
        elif not line:
            blocks.append(None)
        elif line.startswith("  ") and blocks and blocks[-1] and blocks[-1][0] == "tp":
            blocks[-1][3].append(line.strip())
        elif blocks and blocks[-1] and blocks[-1][0] == "p":
            blocks[-1][1].append(line)
        else:
            blocks.append(["p", [line]])
    return sections


def render(page, sections, version, datadir):
    out = [f'.TH {page.upper()} 1 "" "Calyxen {version}" "User Commands"']
    for heading, only, blocks in sections:
        if only not in (None, page):
            continue
        out.append(f".SH {heading}")
        first = True
        for block in blocks:
            if block is None:
                continue
            if block[0] == "p":
                if not first:
                    out.append(".PP")
                out.extend(escape(l) for l in block[1])
            else:
                _, term, term_page, lines = block
                if term_page not in (None, page):
                    continue
                out.append(".TP")
                out.append(escape(term))
                out.extend(escape(l) for l in lines)
            first = False
    return "\n".join(out).replace("@DATADIR@", datadir) + "\n"


def commands_of(cli):
    usage = subprocess.run([cli, "--help"], capture_output=True, text=True, check=True).stdout
    return [m.group(1) for m in re.finditer(r"^  ([a-z][a-z-]*)", usage, re.M)]


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    source, outdir, version, datadir, cli = sys.argv[1:]
    sections = parse(Path(source).read_text(encoding="utf-8"))
    outdir = Path(outdir)
    outdir.mkdir(parents=True, exist_ok=True)
    for page in PAGES:
        text = render(page, sections, version, datadir)
        if page == "calyxen-cli":
            missing = [c for c in commands_of(cli) if f"\n\\fB{c.replace('-', chr(92) + '-')}" not in text]
            if missing:
                sys.exit(f"{source}: no entry for the command(s) {', '.join(missing)} that calyxen-cli --help names")
        target = outdir / f"{page}.1"
        scratch = target.with_suffix(".1.tmp")
        scratch.write_text(text, encoding="utf-8")
        scratch.replace(target)


if __name__ == "__main__":
    main()
