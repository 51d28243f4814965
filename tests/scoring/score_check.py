#!/usr/bin/env python3
"""Random check of `calyxen-cli score --json` against reference_scorer.py.

Generates random valid scoring tables (written as CXB.TXT in varied but valid layouts) and
random clients (DATA401.CX), scores every client with the command-line tool and compares every
field with the reference. The generator aims at the rule edges: 3, 4 and 5 omissions, 84 and 85
True answers, Truthfulness 94 and 95, caps, cascade rules, breakpoints hit exactly, norm-group
fallbacks and raw scores beyond the norm count; the run fails if one of them was never reached.

usage: score_check.py CALYXEN_CLI [--seed N] [--tables N] [--clients N]
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_scorer  # noqa: E402

REQUIRED_PATHS = [
    "3 omitted", "4 omitted", "5 omitted", "True count 84", "True count 85", "Truthfulness 94",
    "Truthfulness 95", "cap 28", "cap 38", "cascade pass-over", "breakpoint hit exactly",
    "race fallback", "gender fallback", "raw beyond norm count", "cap lookup beyond norm count",
    "item 123", "entry 14 held back", "key shorter than list", "Stress Coping 0 or less",
    "Stress Coping above 240", "Stress Coping outside the intervals", "answer code above 4",
    "Stress Coping 4 omitted", "Stress Coping 5 omitted",
] + ["cascade rule %d" % r for r in range(1, 21)]

SECTION_CODES = [(1, 89, "012"), (90, 112, "01234"), (113, 127, "01234"), (128, 140, "012")]


def random_tables(rnd):
    t = {}
    # Scale item lists: Truthfulness from section 1; the others anywhere, overlapping, often
    # holding the items that the pattern rules name.
    t["scale_counts"] = [0] * 7
    t["scale_lists"] = [[0]]
    for s in range(1, 7):
        n = rnd.randint(4, 42) if s > 1 else rnd.randint(6, 30)
        pool = list(range(1, 90)) if s == 1 else list(range(1, 141))
        items = rnd.sample(pool, n)
        fixed = {2: [2, 7, 42, 113, 114, 123], 3: [4, 9, 87, 115, 122]}.get(s, [])
        for it in fixed:
            if rnd.random() < 0.6 and it not in items:
                items[rnd.randrange(len(items))] = it
        items = list(dict.fromkeys(items))  # one scale lists an item once
        t["scale_counts"][s] = len(items)
        t["scale_lists"].append([0] + items)

    # Answer keys: digit strings, mostly 0..4 points, sometimes shorter than the list.
    t["keys"] = []
    for a in range(5):
        row = [None]
        for s in range(1, 6):
            n = t["scale_counts"][s]
            length = n if rnd.random() < 0.8 else rnd.randint(0, n)
            if a == 0 and rnd.random() < 0.5:
                length = 0
            weights = [5, 3, 2, 2, 2] if s > 1 else [3, 3, 0, 0, 0]
            digits = rnd.choices("01234", weights=weights, k=length)
            if rnd.random() < 0.05 and length:
                digits[rnd.randrange(length)] = str(rnd.randint(5, 9))
            row.append("".join(digits))
        t["keys"].append(row)

    t["marker_counts"] = [0] * 3
    t["marker_lists"] = [[0]]
    for m, s in ((1, 4), (2, 5)):
        own = t["scale_lists"][s][1:]
        n = rnd.randint(0, 12)
        items = [rnd.choice(own) if rnd.random() < 0.8 else rnd.randint(1, 140) for _ in range(n)]
        t["marker_counts"][m] = n
        t["marker_lists"].append([0] + items)

    t["category_counts"] = [0] * 5
    t["category_lists"] = [[0]]
    for _ in range(1, 5):
        n = rnd.randint(0, 83)
        t["category_lists"].append([0] + [rnd.randint(1, 140) for _ in range(n)])
    t["category_counts"] = [0] + [len(l) - 1 for l in t["category_lists"][1:]]

    # Norms: counts around the raw scores clients reach (so some go beyond), percentiles 0..99,
    # Truthfulness tables rich in 94 and 95.
    t["norm_counts"] = {}
    t["norms"] = {}
    for g in (1, 2):
        for c in (1, 2, 3):
            for s in range(1, 6):
                n = rnd.choice([rnd.randint(0, 8), rnd.randint(5, 30), rnd.randint(20, 123)])
                if s == 1:
                    values = [rnd.choice([94, 95, rnd.randint(0, 99)]) for _ in range(n)]
                elif rnd.random() < 0.5:
                    values = sorted(rnd.randint(0, 99) for _ in range(n))
                else:
                    # Percentiles just at or above the cascade minimums, so that rules are
                    # passed over and later ones still apply.
                    values = [rnd.choice([rnd.randint(0, 99), rnd.randint(3, 12), rnd.randint(15, 24),
                                          rnd.randint(36, 48), rnd.randint(50, 72)]) for _ in range(n)]
                t["norm_counts"][(s, c, g)] = n
                t["norms"][(s, c, g)] = values

    # Stress breakpoints ascending over the raw range 15..240, some beyond.
    first = rnd.randint(1, 30)
    bps = [first]
    while len(bps) < 45:
        bps.append(bps[-1] + rnd.randint(1, 9))
    t["breakpoints"] = [0] + bps
    t["stress_norms"] = {(c, g): [rnd.randint(0, 99) for _ in range(44)] for g in (1, 2) for c in (1, 2, 3)}

    t["checkout_lists"] = [[0]]
    for _ in range(1, 6):
        n = rnd.randint(0, 40)
        t["checkout_lists"].append([0] + [rnd.randint(1, 140) for _ in range(n)])

    # Pattern items: mostly items of the scale the entry belongs to; item 123 among Alcohol's.
    pat = [0]
    for k in range(1, 92):
        s = 2 if k <= 17 else 3 if k <= 37 else 4 if k <= 57 else 5
        own = t["scale_lists"][s][1:]
        pat.append(rnd.choice(own) if rnd.random() < 0.85 else rnd.randint(1, 140))
    if rnd.random() < 0.5:
        pat[rnd.randint(1, 17)] = 123
    if rnd.random() < 0.5:
        pat[14] = rnd.choice(t["scale_lists"][2][1:])
    t["patterns"] = pat

    # Truth corrections, negative ones included; Stress Coping's sometimes large enough to push
    # its raw score below 1 or above 240.
    t["corrections"] = [[0]]
    for s in range(1, 7):
        lo, hi = (-20, 12) if s == 6 else (-5, 12)
        t["corrections"].append([0] + [rnd.randint(lo, hi) for _ in range(10)])
    if rnd.random() < 0.3:
        t["corrections"][6] = [0] + [rnd.choice([-250, 20, -5]) for _ in range(10)]
    return t


class Writer:
    """Writes values with a random mix of separators, as a site's editor might."""

    def __init__(self, rnd):
        self.rnd = rnd
        self.eol = rnd.choice(["\r\n", "\n"])
        self.parts = []

    def label(self, text):
        self.parts.append(text + self.eol)

    def values(self, values):
        rnd = self.rnd
        values = [str(v) for v in values]
        style = rnd.choice(["one per line", "one line", "chunks"])
        if style == "one per line":
            lines = [[v] for v in values]
        elif style == "one line":
            lines = [values]
        else:
            size = rnd.randint(2, 20)
            lines = [values[i:i + size] for i in range(0, len(values), size)]
        for line in lines:
            if not line:
                continue
            sep = rnd.choice([",", ", ", " , "])
            text = sep.join(line)
            if rnd.random() < 0.15:
                text += ","
            if rnd.random() < 0.1:
                text = "  " + text + " "
            self.parts.append(text + self.eol)

    def text(self):
        return "".join(self.parts)


def format_tables(t, rnd):
    w = Writer(rnd)
    for s in range(1, 7):
        w.label(rnd.choice(["Scale %d items" % s, "Items, scale %d: 1,2,3" % s, "", "12"]))
        w.values([t["scale_counts"][s]] + t["scale_lists"][s][1:])
    for m in (1, 2):
        w.label("Marker list %d" % m)
        w.values([t["marker_counts"][m]] + t["marker_lists"][m][1:])
    for s in range(1, 6):
        w.label("Answer keys, scale %d" % s)
        keys = [t["keys"][a][s] for a in range(5)]
        if rnd.random() < 0.3:
            keys = ['"%s"' % k for k in keys]
        if rnd.random() < 0.3 and all(keys):
            w.parts.append(",".join(keys) + w.eol)
        else:
            for k in keys:
                w.parts.append(k + w.eol)
    for l in range(1, 5):
        w.label("Category %d" % l)
        w.values([t["category_counts"][l]] + t["category_lists"][l][1:])
    for g in (1, 2):
        for c in (1, 2, 3):
            for s in range(1, 6):
                w.label("Norms, gender %d, race %d, scale %d" % (g, c, s))
                w.values([t["norm_counts"][(s, c, g)]] + t["norms"][(s, c, g)])
    w.values(t["breakpoints"][1:])
    for g in (1, 2):
        for c in (1, 2, 3):
            w.values(t["stress_norms"][(c, g)])
    for l in range(1, 6):
        w.values([len(t["checkout_lists"][l]) - 1] + t["checkout_lists"][l][1:])
    w.values(t["patterns"][1:])
    for s in range(1, 7):
        w.values(t["corrections"][s][1:])
    return w.text()


def random_client(rnd, t, n):
    """A client aimed at one of the rule edges, chosen by n."""
    kind = n % 10
    if kind >= 8:
        kind = 5
    resp = []
    omit_rate = rnd.choice([0.0, 0.02, 0.1, 0.3])
    for first, last, codes in SECTION_CODES:
        for _ in range(first, last + 1):
            resp.append("0" if rnd.random() < omit_rate else rnd.choice(codes[1:]))
    if kind == 1:  # exactly 84 or 85 True answers in section 1
        target = rnd.choice([84, 85])
        trues = set(rnd.sample(range(89), target))
        for i in range(89):
            resp[i] = "1" if i in trues else rnd.choice("02")
    elif kind == 2:  # 3, 4 or 5 omitted items on one scale
        s = rnd.randint(1, 5)
        items = t["scale_lists"][s][1:]
        for i in range(len(resp)):
            if resp[i] == "0":
                resp[i] = "2"
        for it in rnd.sample(items, min(len(items), rnd.choice([3, 4, 5]))):
            resp[it - 1] = "0"
    elif kind == 3:  # Stress Coping extremes
        spread = rnd.random() < 0.5
        for i in reference_scorer.STRESS_A:
            resp[i - 1] = rnd.choice(["4", "4", "0"]) if spread else "4"
        for i in reference_scorer.STRESS_B:
            resp[i - 1] = rnd.choice(["1", "1", "0"]) if spread else "1"
    elif kind == 4:  # blank sheet or blanks here and there
        resp = [" " if rnd.random() < rnd.choice([1.0, 0.2]) else ch for ch in resp]
    elif kind == 5:  # one to three endorsed items, the rest earning nothing: caps, low cascade rules
        where = {}  # item -> [(scale, k)]
        for sc in range(1, 6):
            for k, it in enumerate(t["scale_lists"][sc][1:], start=1):
                where.setdefault(it, []).append((sc, k))

        def earns(code, it):
            total = 0
            for sc, k in where.get(it, []):
                key = t["keys"][code][sc]
                total += int(key[k - 1]) if k <= len(key) and key[k - 1].isdigit() else 0
            return total

        for it in range(1, 141):
            codes = [ch for ch in "1234" if earns(int(ch), it) == 0]
            resp[it - 1] = rnd.choice(codes) if codes else resp[it - 1]
        # Endorse a few items that the pattern counters of one scale look at.
        sc = rnd.randint(2, 5)
        first, last = {2: (1, 17), 3: (18, 37), 4: (38, 57), 5: (58, 91)}[sc]
        watched = set(t["patterns"][first:last + 1])
        watched |= {2: {2, 7, 42, 113}, 3: {4, 9, 87, 115, 122}, 4: set(t["marker_lists"][1][1:8]),
                    5: set(t["marker_lists"][2][1:6])}[sc]
        for it in rnd.sample(sorted(watched), min(len(watched), rnd.randint(1, 3))):
            codes = [ch for ch in "1234" if earns(int(ch), it) > 0]
            resp[it - 1] = rnd.choice(codes) if codes else rnd.choice("1234")
    elif kind == 6:  # codes 5 from answer types 4 and 5, and odd characters
        for _ in range(5):
            resp[rnd.randrange(140)] = rnd.choice("56789x")
    elif kind == 7:  # item 114 answered 2, item 123 answered 1 or 3
        resp[113] = "2"
        resp[122] = rnd.choice("13")
    date = rnd.choice(["%02d/%02d/%04d" % (rnd.randint(1, 12), rnd.randint(1, 28), rnd.randint(1990, 2030)),
                       "1/2/2020", "          "])
    return {
        "ClientName": rnd.choice(["Ann Lee", "Jos\u00e9 Pe\u00f1a", "X" * 25]),
        "Age": str(rnd.randint(14, 80)),
        "Gender": rnd.choice("0122 "),
        "DateOfBirth": "N",
        "Race": rnd.choice("01234567 "),
        "MaritalStatus": "1",
        "Education": "4",
        "TestDate": date,
        "Responses": "".join(resp),
        "EditCount": "0",
        "NameDeleted": "0",
    }


FIELDS = [("ClientName", 25), ("Age", 3), ("Gender", 1), ("DateOfBirth", 10), ("Race", 1), ("MaritalStatus", 1),
          ("Education", 1), ("TestDate", 10), ("Responses", 140), ("EditCount", 1), ("NameDeleted", 1)]


def encode_record(client):
    out = b""
    for name, width in FIELDS:
        out += client[name].encode("cp1252")[:width].ljust(width, b" ")
    assert len(out) == 194
    return out


def check_command_line(cli, rnd):
    """Exit status and messages of score around the scoring itself. Returns the problems found."""
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        program, data = os.path.join(tmp, "program"), os.path.join(tmp, "data")
        os.makedirs(program)
        os.makedirs(data)
        t = random_tables(rnd)
        text = format_tables(t, rnd)
        client = random_client(rnd, t, 0)
        client["ClientName"] = "Jos\u00e9 Pe\u00f1a"
        client["TestDate"] = "03/05/2026"
        with open(os.path.join(data, "DATA401.CX"), "wb") as f:
            f.write(encode_record(client) * 2)

        def run(*args):
            r = subprocess.run([cli, "--program-dir", program, "--data-dir", data] + list(args), capture_output=True)
            return r.returncode, r.stdout.decode("utf-8"), r.stderr.decode("utf-8")

        def expect(what, got, status, stream_has):
            if got[0] != status or not all(any(s in part for part in got[1:]) for s in stream_has):
                problems.append("%s: exit %d, out %r, err %r" % (what, got[0], got[1], got[2]))

        expect("no CXB.TXT", run("score", "1"), 1, ["CXB.TXT", "File not found"])
        with open(os.path.join(program, "cxb.txt"), "w", newline="") as f:  # any letter case
            f.write(text)
        expected, _ = reference_scorer.score(t, client)
        rows = ["%-15s%11d%6d  %s" % (e["name"], e["percentile"], e["raw"], e["label"]) for e in expected]
        expect("table", run("score", "2"), 0, ["Client 2: Jos\u00e9 Pe\u00f1a  tested 3/5/2026"] + rows)
        expect("slot 0", run("score", "0"), 1, ["no client in slot 0", "DATA401.CX"])
        expect("slot 3 of 2", run("score", "3"), 1, ["no client in slot 3 (the file holds clients 1..2)"])
        expect("no slot", run("score", "--json"), 2, ["score needs a SLOT"])
        expect("slot not a number", run("score", "x1"), 2, ["SLOT must be a client number"])
        lines = text.splitlines(True)
        lines[1] = "many\n"  # the count of scale 1
        with open(os.path.join(program, "cxb.txt"), "w", newline="") as f:
            f.write("".join(lines))
        expect("malformed", run("score", "1", "--json"), 1,
               ['cxb.txt:2: scale item lists, scale 1: expected the count (0..42), found "many"'])
        if run("score", "1", "--json")[1]:
            problems.append("malformed tables: something was printed on standard output")
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cli")
    ap.add_argument("--seed", type=int, default=20260305)
    ap.add_argument("--tables", type=int, default=60)
    ap.add_argument("--clients", type=int, default=10)
    args = ap.parse_args()
    rnd = random.Random(args.seed)

    problems = check_command_line(args.cli, random.Random(args.seed + 1))
    for p in problems:
        print(p)

    reached = set()
    failures = 0
    cases = 0
    with tempfile.TemporaryDirectory() as tmp:
        program = os.path.join(tmp, "program")
        data = os.path.join(tmp, "data")
        os.makedirs(program)
        os.makedirs(data)
        for table_no in range(args.tables):
            t = random_tables(rnd)
            with open(os.path.join(program, "CXB.TXT"), "w", newline="") as f:
                f.write(format_tables(t, rnd))
            clients = [random_client(rnd, t, n) for n in range(args.clients)]
            with open(os.path.join(data, "DATA401.CX"), "wb") as f:
                for c in clients:
                    f.write(encode_record(c))
            for slot, client in enumerate(clients, start=1):
                cases += 1
                expected, paths = reference_scorer.score(t, client)
                reached |= paths
                run = subprocess.run([args.cli, "--program-dir", program, "--data-dir", data, "score", str(slot),
                                      "--json"], capture_output=True, text=True)
                if run.returncode != 0:
                    print("table %d slot %d: exit %d: %s" % (table_no, slot, run.returncode, run.stderr))
                    failures += 1
                    continue
                got = json.loads(run.stdout)
                if got != {"slot": slot, "scales": expected}:
                    failures += 1
                    print("table %d slot %d (seed %d) differs:" % (table_no, slot, args.seed))
                    for e, g in zip(expected, got.get("scales", [])):
                        if e != g:
                            print("  expected", e)
                            print("  got     ", g)
                if failures >= 5:
                    break
            if failures >= 5:
                break
        if failures:
            keep = os.path.join(tempfile.gettempdir(), "calyxen-score-check-failure")
            subprocess.run(["rm", "-rf", keep])
            subprocess.run(["cp", "-r", tmp, keep])
            print("tables and clients of the last case kept in", keep)

    missing = [p for p in REQUIRED_PATHS if p not in reached]
    print("%d clients scored, %d differ" % (cases, failures))
    if missing:
        print("rule edges never reached by the random cases:", ", ".join(missing))
    return 1 if failures or missing or problems else 0


if __name__ == "__main__":
    sys.exit(main())
