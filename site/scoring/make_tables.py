#!/usr/bin/env python3
"""Writes the sample site's scoring tables CXB.TXT and report tables CXRPT.TXT.

SAMPLE DATA - synthetic, for demonstration and testing only, not for clinical
decisions.

    make_tables.py OUTDIR

reads the item map (itemmap.py) and the synthetic norms (norms.py) beside this
script and writes OUTDIR/CXB.TXT and OUTDIR/CXRPT.TXT.  The significant-item
texts of CXRPT.TXT come from the same category lists as CXB.TXT, so the two
files always agree.  Standard library only; the output depends on nothing but
the two input files, so running it again writes the same bytes.  Files are
written with CR LF line ends, ASCII only.  The script refuses to write tables
that break the limits the program relies on.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True

import itemmap as im  # noqa: E402
import norms  # noqa: E402
from output import write_if_changed  # noqa: E402

SAMPLE = "sample data - synthetic, not for clinical decisions"


def check(condition, message):
    if not condition:
        sys.exit("make_tables.py: item map problem: " + message)


def max_raw(scale):
    return sum(max(key.values(), default=0) for _, key in scale)


def points(scale, item, answer):
    for it, key in scale:
        if it == item:
            return key.get(answer, 0)
    return 0


def validate():
    for s, scale in enumerate(im.SCALES, start=1):
        items = [it for it, _ in scale]
        check(len(items) <= 42, "scale %d has more than 42 items" % s)
        check(len(set(items)) == len(items), "scale %d lists an item twice" % s)
        for it, key in scale:
            check(1 <= it <= 140, "item %d out of range" % it)
            check(all(0 <= p <= 4 for p in key.values()), "item %d: points 0-4" % it)
            answers = (1, 2) if it <= 89 or it >= 128 else (1, 2, 3, 4)
            check(set(key) <= set(answers), "item %d keyed on an answer it cannot have" % it)
    check(len(im.STRESS_COPING) <= 42, "stress coping list too long")
    # Items the minimum-percentile rules read by number.
    for it in (2, 7, 42, 113, 114, 123, 125):
        check(it in [i for i, _ in im.ALCOHOL], "item %d must be on the Alcohol scale" % it)
    for it in (4, 9, 87, 115, 122, 123):
        check(it in [i for i, _ in im.DRUGS], "item %d must be on the Drugs scale" % it)
    for it in (2, 7, 42, 4, 9, 87):
        scale = im.ALCOHOL if it in (2, 7, 42) else im.DRUGS
        check(points(scale, it, 1) == 1, "marker item %d must earn 1 point for True" % it)
    for markers, scale, used in ((im.DEPRESSION_MARKERS, im.DEPRESSION, 7),
                                 (im.SUICIDE_MARKERS, im.SUICIDE, 5)):
        check(used <= len(markers) <= 12, "marker list length")
        for it in markers:
            check(any(points(scale, it, a) == 1 for a in (1, 2, 3, 4)),
                  "marker item %d has no 1-point answer" % it)
    # Pattern items.
    for pattern, length, scale in ((im.ALCOHOL_PATTERN, 17, im.ALCOHOL),
                                   (im.DRUGS_PATTERN, 20, im.DRUGS),
                                   (im.DEPRESSION_PATTERN, 20, im.DEPRESSION),
                                   (im.SUICIDE_PATTERN, 34, im.SUICIDE)):
        check(len(pattern) == length, "pattern list must have %d items" % length)
        check(len(set(pattern)) == length, "pattern list repeats an item")
        for it in pattern:
            owners = [sc for sc in im.SCALES if any(i == it for i, _ in sc)]
            check(owners, "pattern item %d is on no scale" % it)
            check(any(max(k.values(), default=0) >= 2 for sc in owners for i, k in sc if i == it),
                  "pattern item %d never earns 2 or more points" % it)
    check(im.ALCOHOL_PATTERN[13] == 125, "Alcohol pattern entry 14 must be item 125")
    check(123 in im.ALCOHOL_PATTERN, "item 123 belongs to the Alcohol pattern")
    # Category lists and their report texts: every listed item within the
    # entries the report reads, and earning points on its category's scale.
    for c, (texts, printed, lines) in enumerate(zip(im.CATEGORY_TEXTS, im.CATEGORY_PRINTED,
                                                   im.CATEGORY_LINES), start=1):
        check(len(texts) <= printed, "category %d lists %d items; the report reads only the first %d"
              % (c, len(texts), printed))
        check(printed <= lines <= 83, "category %d: %d lines of answer texts" % (c, lines))
        check(len({it for it, _ in texts}) == len(texts), "category %d lists an item twice" % c)
        for it, text in texts:
            check(text.startswith("%d. " % it), "text %r must start with its item number" % text)
            check(len(text) <= 35, "text %r longer than 35 characters" % text)
            check(text.isascii(), "text %r must be ASCII" % text)
            check(any(i == it and key for i, key in im.SCALES[c]),
                  "category %d item %d earns no points on its scale" % (c, it))
    # Truth corrections and norm counts.
    check(len(im.TRUTH_CORRECTIONS) == 6 and all(len(r) == 10 for r in im.TRUTH_CORRECTIONS),
          "truth corrections: 6 scales x 10 bands")
    for s in range(1, 6):
        check(norm_count(s) <= 123, "scale %d norm table longer than 123" % s)
    check(len(im.CHECKOUT_LISTS) == 5 and all(len(x) <= 40 for x in im.CHECKOUT_LISTS),
          "checkout lists: 5 lists of at most 40 items")
    bp = norms.STRESS_BREAKPOINTS
    check(len(bp) == 45 and all(a < b for a, b in zip(bp, bp[1:])) and bp[0] < 15 and bp[-1] == 240,
          "stress breakpoints: 45 ascending values covering 15..240")


def norm_count(s):
    """Raw scores a valid client can reach on scale s: the largest raw score
    plus the largest truth correction, so no valid client falls off the table."""
    return max_raw(im.SCALES[s - 1]) + max(im.TRUTH_CORRECTIONS[s - 1])


def rows(values, per_line):
    values = [str(v) for v in values]
    return [",".join(values[i:i + per_line]) for i in range(0, len(values), per_line)] or []


def build_cxb():
    out = []
    labels = ["Truthfulness", "Alcohol", "Drugs", "Depression", "Suicide", "Stress Coping"]
    # 1. Scale item lists.
    for s, name in enumerate(labels, start=1):
        items = im.STRESS_COPING if s == 6 else [it for it, _ in im.SCALES[s - 1]]
        note = " - read but not used; scored from fixed items" if s == 6 else ""
        out.append("%s scale items (%s)%s" % (name, SAMPLE, note))
        out.append(str(len(items)))
        out += rows(items, 15)
    # 2. Marker lists.
    for name, items in (("Depression", im.DEPRESSION_MARKERS), ("Suicide", im.SUICIDE_MARKERS)):
        out.append("%s marker items (%s)" % (name, SAMPLE))
        out.append(str(len(items)))
        out += rows(items, 15)
    # 3. Answer keys: one string per answer code 0..4, digit k = points of the k-th item.
    for s, scale in enumerate(im.SCALES, start=1):
        out.append("%s answer keys for answers 0 1 2 3 4 (%s)" % (labels[s - 1], SAMPLE))
        for code in range(5):
            out.append("".join(str(key.get(code, 0)) for _, key in scale))
    # 4. Category lists.
    for name, texts in zip(("Alcohol", "Drugs", "Depression", "Suicide"), im.CATEGORY_TEXTS):
        out.append("%s significant items (%s)" % (name, SAMPLE))
        out.append(str(len(texts)))
        out += rows([it for it, _ in texts], 15)
    # 5. Norms: gender, race group, scale.
    for g, gname in ((1, "male"), (2, "female")):
        for c, cname in ((1, "race group 1 Caucasian and others"), (2, "race group 2 Black"),
                         (3, "race group 3 Hispanic")):
            for s in range(1, 6):
                count = norm_count(s)
                out.append("%s norms %s %s raw 1-%d (%s)" % (labels[s - 1], gname, cname, count, SAMPLE))
                out.append(str(count))
                out += rows(norms.norm_table(s, c, g, count), 20)
    # 6. Stress Coping breakpoints; 7. Stress Coping norms (no label lines).
    out += rows(norms.STRESS_BREAKPOINTS, 15)
    for g in (1, 2):
        for c in (1, 2, 3):
            out += rows(norms.stress_norms(c, g), 22)
    # 8. Checkout lists.
    for items in im.CHECKOUT_LISTS:
        out.append(str(len(items)))
        out += rows(items, 15)
    # 9. Pattern items.
    out += rows(im.ALCOHOL_PATTERN, 17)
    out += rows(im.DRUGS_PATTERN, 20)
    out += rows(im.DEPRESSION_PATTERN, 20)
    out += rows(im.SUICIDE_PATTERN, 17)
    # 10. Truth corrections.
    for corrections in im.TRUTH_CORRECTIONS:
        out += rows(corrections, 10)
    return out


RANGE_DESCRIPTIONS = ["LOW", "MEDIUM", "PROBLEM", "MAXIMUM"]
# Answer-text lines with no entry of the category list beside them: never printed.
SPARE = "(spare)"


def build_cxrpt():
    out = [
        # First block: read by the program but not used by the report.  The
        # sample site fills it with the item range, the scale numbers, the
        # risk-range bounds and the section bounds, for the reader's benefit.
        "1,140",
        "1,2,3,4,5,6",
        "0,39,40,55,56,69,70,89",
        "0,89,112,127,140",
    ]
    out += RANGE_DESCRIPTIONS
    for texts, lines in zip(im.CATEGORY_TEXTS, im.CATEGORY_LINES):
        out += [text for _, text in texts]
        out += [SPARE] * (lines - len(texts))
    return out


def write(path, lines):
    write_if_changed(path, "".join(line + "\r\n" for line in lines).encode("ascii"))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_tables.py OUTDIR")
    validate()
    outdir = sys.argv[1]
    write(os.path.join(outdir, "CXB.TXT"), build_cxb())
    write(os.path.join(outdir, "CXRPT.TXT"), build_cxrpt())


if __name__ == "__main__":
    main()
