#!/usr/bin/env python3
"""Writes the manual pages calyxen.1 and calyxen-cli.1 from their one source (manual.txt).

    make-man.py --version V --date YYYY-MM-DD --datadir DIR [--page PAGE] [--check-cli CLI]
                [--gzip] SOURCE OUTDIR

DATADIR is the installed data folder the pages name (PREFIX/share). With --check-cli, every
command that the built calyxen-cli's --help names must have an entry in the page, so the manual
cannot fall behind the program. With --gzip the pages are written compressed (PAGE.1.gz), as
they are installed.
"""
import argparse
import gzip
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


def render(page, sections, version, date, datadir):
    out = [f'.TH {page.upper()} 1 "{date}" "Calyxen {version}" "User Commands"']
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


def write(target, text, compressed):
    """Writes the file whole under a scratch name and renames it into place."""
    scratch = target.with_name(target.name + ".tmp")
    data = text.encode("utf-8")
    if compressed:
        # No name and no time in the header, so the same page gives the same bytes.
        with open(scratch, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw,
                                                       compresslevel=9, mtime=0) as out:
            out.write(data)
    else:
        scratch.write_bytes(data)
    scratch.replace(target)


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--version", required=True)
    parser.add_argument("--date", required=True)
    parser.add_argument("--datadir", required=True)
    parser.add_argument("--page", choices=PAGES, action="append")
    parser.add_argument("--check-cli")
    parser.add_argument("--gzip", action="store_true")
    parser.add_argument("source")
    parser.add_argument("outdir")
    args = parser.parse_args()
    sections = parse(Path(args.source).read_text(encoding="utf-8"))
    outdir = Path(args.outdir)
    outdir.mkdir(parents=True, exist_ok=True)
    for page in args.page or PAGES:
        text = render(page, sections, args.version, args.date, args.datadir)
        if page == "calyxen-cli" and args.check_cli:
            missing = [c for c in commands_of(args.check_cli)
                       if f"\n\\fB{c.replace('-', chr(92) + '-')}" not in text]
            if missing:
                sys.exit(f"{args.source}: no entry for the command(s) {', '.join(missing)} "
                         "that calyxen-cli --help names")
        write(outdir / (f"{page}.1.gz" if args.gzip else f"{page}.1"), text, args.gzip)


if __name__ == "__main__":
    main()
