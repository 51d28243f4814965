#!/usr/bin/env python3
"""Independent scorer for checking the sample site's demo clients.

SAMPLE DATA tool - the tables it reads are synthetic, not for clinical
decisions.

    score.py CXB.TXT DATA401.CX

reads a scoring-tables file and a client data file and prints, for every
client, the raw score, omitted count, endorsed count, percentile and risk
label of the six scales.  It follows the program's scoring rules step by
step (raw points from the answer keys, truth correction by Truthfulness band,
caps, minimum-percentile rules, Stress Coping intervals) but shares no code
with the program, so the demo clients can be tuned, and the program's
scoring cross-checked, while either changes.  Standard library only.
"""

import sys

SECTION1_LAST = 89


class Tables:
    """CXB.TXT read block by block: label lines are whole lines, values are
    separated by commas or line breaks."""

    def __init__(self, path):
        with open(path, "rb") as f:
            text = f.read().decode("utf-8", errors="replace")
        self.lines = text.replace("\r\n", "\n").split("\n")
        self.pos = 0
        self.pending = []
        self.scale_lists = [self.labelled_list() for _ in range(6)]
        self.markers = [self.labelled_list() for _ in range(2)]
        self.keys = []
        for _ in range(5):
            self.label()
            self.keys.append([self.value() for _ in range(5)])
        self.categories = [self.labelled_list() for _ in range(4)]
        self.norms = {}
        for g in (1, 2):
            for c in (1, 2, 3):
                for s in range(1, 6):
                    self.norms[(s, c, g)] = [int(v) for v in self.labelled_list()]
        self.breakpoints = [int(self.value()) for _ in range(45)]
        self.stress_norms = {}
        for g in (1, 2):
            for c in (1, 2, 3):
                self.stress_norms[(c, g)] = [int(self.value()) for _ in range(44)]
        self.checkout = [self.counted_list() for _ in range(5)]
        self.pattern = [int(self.value()) for _ in range(91)]
        self.corrections = [[int(self.value()) for _ in range(10)] for _ in range(6)]

    def label(self):
        assert not self.pending, "label line expected at line %d" % (self.pos + 1)
        self.pos += 1

    def value(self):
        while not self.pending:
            line = self.lines[self.pos]
            self.pos += 1
            self.pending = [v.strip() for v in line.split(",")]
        return self.pending.pop(0)

    def counted_list(self):
        n = int(self.value())
        return [int(self.value()) for _ in range(n)]

    def labelled_list(self):
        self.label()
        return self.counted_list()


def risk_label(p):
    if p <= 39:
        return "LOW"
    if p <= 55:
        return "MEDIUM-LOW"
    if p <= 69:
        return "MEDIUM-HIGH"
    if p <= 89:
        return "PROBLEM"
    if p <= 94:
        return "MAXIMUM-LOW"
    return "MAXIMUM-HIGH"


def digit(s, k):
    return int(s[k]) if k < len(s) and s[k].isdigit() else 0


def score(t, answers, gender, race):
    """answers: dict item -> code.  Returns (raw, omitted, endorsed, scores)."""
    raw, omitted, endorsed, scores = [0] * 7, [0] * 7, [0] * 7, [0] * 7
    item_points = {}
    for s in range(1, 6):
        for k, item in enumerate(t.scale_lists[s - 1]):
            a = answers.get(item, 0)
            if a == 0:
                omitted[s] += 1
            p = digit(t.keys[s - 1][a], k) if a <= 4 else 0
            item_points[item] = p
            raw[s] += p
            if p > 0:
                endorsed[s] += 1
    suma = sumb = 0
    for i in range(90, 111):
        a = answers.get(i, 0)
        if a == 0:
            omitted[6] += 1
        if i in (90, 92, 95, 97, 101, 102, 104, 108, 109):
            suma += a or 1
        if i in (91, 93, 94, 96, 98, 103, 105, 107, 110):
            sumb += a or 4
    if sumb > 0:
        raw[6] = (60 * suma) // sumb
    endorsed[6] = 9
    if sum(1 for i in range(1, SECTION1_LAST + 1) if answers.get(i, 0) == 1) > int(SECTION1_LAST * 0.95):
        raw[1] = 99
    uncorrected = list(raw)

    g = gender if gender in (1, 2) else 1
    c = race if race in (1, 2, 3) else 1
    norm = lambda s, r: t.norms[(s, c, g)][r - 1] if 1 <= r <= len(t.norms[(s, c, g)]) else 0
    band = 1
    for i in range(1, 6):
        if omitted[i] >= 4 or raw[i] > len(t.norms[(i, c, g)]):
            scores[i] = 99
        elif raw[i] <= 0:
            scores[i] = 0
        else:
            scores[i] = norm(i, raw[i])
        if i == 1:
            if scores[1] <= 94:
                band = min(scores[1] // 10 + 1, 10)
                for j in range(2, 7):
                    if (j == 5 and endorsed[5] >= 1) or (j != 5 and endorsed[j] >= 2):
                        raw[j] += t.corrections[j - 1][band - 1]
                continue
            for j in range(2, 7):
                scores[j] = 99
                raw[j] += t.corrections[j - 1][9]
            return uncorrected, raw, omitted, endorsed, scores
        r = raw[i] - t.corrections[i - 1][band - 1]
        if endorsed[i] < 2 and scores[i] > 28:
            if norm(i, r) < 28:
                scores[i] = 28
        elif endorsed[i] < 3 and scores[i] > 38:
            if norm(i, r) < 38:
                scores[i] = 38
        c1 = c2 = c3 = c4 = 0
        pts = lambda item: item_points.get(item, 0)
        if i == 2:
            c1 = sum(1 for it in (2, 7, 42, 113) if pts(it) == 1)
            for k in range(1, 18):
                item = t.pattern[k - 1]
                if item == 123:
                    if answers.get(123, 0) == 1:
                        c4 += 1
                    elif answers.get(123, 0) == 3:
                        c3 += 1
                    continue
                p = pts(item)
                if p == 2 and (k != 14 or answers.get(114, 0) != 2):
                    c2 += 1
                elif p == 3:
                    c3 += 1
                elif p == 4:
                    c4 += 1
        else:
            lo, hi = {3: (18, 37), 4: (38, 57), 5: (58, 91)}[i]
            for k in range(lo, hi + 1):
                p = pts(t.pattern[k - 1])
                c2 += p == 2
                c3 += p == 3
                c4 += p == 4
            if i == 3:
                c1 = sum(1 for it in (4, 9, 87, 115, 122) if pts(it) == 1)
            elif i == 4:
                c1 = sum(1 for it in t.markers[0][:7] if pts(it) == 1)
            else:
                c1 = sum(1 for it in t.markers[1][:5] if pts(it) == 1)
        total = c2 + c3 + c4
        rules = [
            (c1 == 1, (5, 3, 4, 4)), (c1 == 2, (11, 8, 9, 7)), (c2 == 1, (17, 15, 14, 16)),
            (c2 == 1 and c1 == 1, (23, 21, 20, 20)), (c2 == 2, (29, 28, 27, 29)),
            (c3 == 1, (38, 36, 35, 35)), (c3 == 1 and c1 == 1, (42, 40, 39, 41)),
            (c3 == 1 and c2 == 1, (47, 45, 44, 44)), (c3 == 2, (53, 51, 50, 52)),
            (c4 == 1 and c1 == 0 and c2 == 0 and c3 == 0, (56, 54, 53, 54)),
            (c4 == 1 and c1 == 1, (61, 59, 58, 57)), (c4 == 1 and c2 == 1, (68, 66, 65, 65)),
            (c4 == 1 and c3 == 1, (71, 70, 69, 69)), (c4 == 2, (74, 73, 72, 72)),
            (total == 3, (77, 75, 74, 75)), (total == 4, (79, 77, 76, 78)),
            (total == 5, (82, 80, 79, 81)), (total == 6, (85, 83, 82, 84)),
            (total == 7, (88, 85, 84, 86)), (total >= 8, (92, 91, 89, 89)),
        ]
        for holds, minima in rules:
            if holds and minima[i - 2] > scores[i]:
                scores[i] = minima[i - 2]
                break
    if raw[6] <= 0:
        scores[6] = 99
    elif raw[6] > 240:
        scores[6] = 1
    else:
        bp = t.breakpoints
        for k in range(44):
            if bp[k] < raw[6] <= bp[k + 1]:
                scores[6] = t.stress_norms[(c, g)][k]
                break
    return uncorrected, raw, omitted, endorsed, scores


NAMES = ["", "Truthfulness", "Alcohol", "Drugs", "Depression", "Suicide", "Stress Coping"]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: score.py CXB.TXT DATA401.CX")
    t = Tables(sys.argv[1])
    data = open(sys.argv[2], "rb").read()
    for n in range(len(data) // 194):
        rec = data[n * 194:(n + 1) * 194].decode("cp1252")
        name, gender, race, resp = rec[0:25].strip(), rec[28:29], rec[39:40], rec[52:192]
        answers = {i + 1: int(ch) for i, ch in enumerate(resp) if ch.isdigit()}
        unc, raw, om, en, sc = score(t, answers, int(gender or 0), int(race or 0))
        print("%d. %s" % (n + 1, name))
        for s in range(1, 7):
            print("   %-13s raw %3d (uncorrected %3d) omitted %2d endorsed %2d  %2d %s"
                  % (NAMES[s], raw[s], unc[s], om[s], en[s], sc[s], risk_label(sc[s])))


if __name__ == "__main__":
    main()
