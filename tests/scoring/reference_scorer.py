"""Reference scorer: the scale scoring written out plainly in Python, as a second opinion on
calyxen-cli score. Tables are dicts of 1-based lists (index 0 unused) as CXB.TXT numbers them;
norms[(scale, race group, gender)] and stress_norms[(race group, gender)] are plain 0-based lists.

score(tables, client) returns six dicts in scale order with the fields of `score --json`, and
the set of rule paths the client went through (for the random check's coverage guard).
"""

SCALE_NAMES = ["TRUTHFULNESS", "ALCOHOL", "DRUGS", "DEPRESSION", "SUICIDE", "STRESS COPING"]

STRESS_A = (90, 92, 95, 97, 101, 102, 104, 108, 109)
STRESS_B = (91, 93, 94, 96, 98, 103, 105, 107, 110)

# Minimum percentile of each cascade rule for Alcohol, Drugs, Depression, Suicide.
MINIMUMS = {
    1: (5, 3, 4, 4), 2: (11, 8, 9, 7), 3: (17, 15, 14, 16), 4: (23, 21, 20, 20),
    5: (29, 28, 27, 29), 6: (38, 36, 35, 35), 7: (42, 40, 39, 41), 8: (47, 45, 44, 44),
    9: (53, 51, 50, 52), 10: (56, 54, 53, 54), 11: (61, 59, 58, 57), 12: (68, 66, 65, 65),
    13: (71, 70, 69, 69), 14: (74, 73, 72, 72), 15: (77, 75, 74, 75), 16: (79, 77, 76, 78),
    17: (82, 80, 79, 81), 18: (85, 83, 82, 84), 19: (88, 85, 84, 86), 20: (92, 91, 89, 89),
}


def rule_matches(rule, c1, c2, c3, c4):
    total = c2 + c3 + c4
    return {
        1: c1 == 1, 2: c1 == 2, 3: c2 == 1, 4: c2 == 1 and c1 == 1, 5: c2 == 2,
        6: c3 == 1, 7: c3 == 1 and c1 == 1, 8: c3 == 1 and c2 == 1, 9: c3 == 2,
        10: c4 == 1 and c1 == 0 and c2 == 0 and c3 == 0, 11: c4 == 1 and c1 == 1,
        12: c4 == 1 and c2 == 1, 13: c4 == 1 and c3 == 1, 14: c4 == 2,
        15: total == 3, 16: total == 4, 17: total == 5, 18: total == 6, 19: total == 7,
        20: total >= 8,
    }[rule]


def range_of(p):
    if p <= 39:
        return 1, "LOW"
    if p <= 55:
        return 2, "MEDIUM-LOW"
    if p <= 69:
        return 2, "MEDIUM-HIGH"
    if p <= 89:
        return 3, "PROBLEM"
    if p <= 94:
        return 4, "MAXIMUM-LOW"
    return 4, "MAXIMUM-HIGH"


def score(t, client):
    """t: tables dict; client: dict with 'Responses' (140 chars), 'Gender', 'Race' (1 char)."""
    paths = set()
    resp = client["Responses"]
    ans = [0] * 141
    for i in range(1, 141):
        ch = resp[i - 1]
        ans[i] = int(ch) if ch.isdigit() and ch.isascii() else 0
        if ans[i] > 4:
            paths.add("answer code above 4")

    raw = [0] * 7
    omitted = [0] * 7
    endorsed = [0] * 7
    points = [0] * 141
    pct = [0] * 7

    # Raw points of scales 1..5 from the keys.
    for s in range(1, 6):
        for k in range(1, t["scale_counts"][s] + 1):
            item = t["scale_lists"][s][k]
            a = ans[item]
            if a == 0:
                omitted[s] += 1
            p = 0
            if a <= 4:
                key = t["keys"][a][s]
                if k <= len(key) and key[k - 1] in "0123456789":
                    p = int(key[k - 1])
                elif k > len(key):
                    paths.add("key shorter than list")
            points[item] = p
            raw[s] += p
            if p > 0:
                endorsed[s] += 1

    # Stress Coping from its fixed items.
    omitted[6] = sum(1 for i in range(90, 111) if ans[i] == 0)
    if omitted[6] in (4, 5):
        paths.add("Stress Coping %d omitted" % omitted[6])
    sum_a = 0
    for i in STRESS_A:
        a = ans[i]
        sum_a += 1 if a == 0 else (a if a <= 4 else 0)
    sum_b = 0
    for i in STRESS_B:
        a = ans[i]
        sum_b += 4 if a == 0 else (a if a <= 4 else 0)
    if sum_b > 0:
        raw[6] = (60 * sum_a) // sum_b
    endorsed[6] = 9

    trues = sum(1 for i in range(1, 90) if ans[i] == 1)
    if trues in (84, 85):
        paths.add("True count %d" % trues)
    if trues > int(89 * 0.95):
        raw[1] = 99

    uncorrected = list(raw)

    # Norm group.
    g = 2 if client["Gender"] == "2" else 1
    c = int(client["Race"]) if client["Race"] in ("1", "2", "3") else 1
    if client["Race"] not in ("1", "2", "3"):
        paths.add("race fallback")
    if client["Gender"] not in ("1", "2"):
        paths.add("gender fallback")

    def table_pct(scale, r):
        n = t["norm_counts"][(scale, c, g)]
        if r <= 0:
            return 0
        if r > n:
            return 99
        return t["norms"][(scale, c, g)][r - 1]

    band = None
    stopped = False
    for i in range(1, 6):
        if omitted[i] in (3, 4, 5):
            paths.add("%d omitted" % omitted[i])
        if omitted[i] >= 4 or raw[i] > t["norm_counts"][(i, c, g)]:
            if omitted[i] < 4:
                paths.add("raw beyond norm count")
            p = 99
        elif raw[i] < 0:
            p = 0
        elif raw[i] == 0:
            p = 0
        else:
            p = t["norms"][(i, c, g)][raw[i] - 1]

        if i == 1:
            pct[1] = p
            if p in (94, 95):
                paths.add("Truthfulness %d" % p)
            if p >= 95:
                for j in range(2, 7):
                    pct[j] = 99
                    raw[j] += t["corrections"][j][10]
                stopped = True
                break
            band = 10 if p >= 90 else p // 10 + 1
            for j in range(2, 7):
                need = 1 if j == 5 else 2
                if endorsed[j] >= need:
                    raw[j] += t["corrections"][j][band]
            continue

        # Caps on the corrected score.
        r = raw[i] - t["corrections"][i][band]
        if r > t["norm_counts"][(i, c, g)]:
            paths.add("cap lookup beyond norm count")
        if endorsed[i] < 2 and p > 28:
            if table_pct(i, r) < 28:
                p = 28
                paths.add("cap 28")
        elif endorsed[i] < 3 and p > 38:
            if table_pct(i, r) < 38:
                p = 38
                paths.add("cap 38")

        # Pattern counts.
        c1 = c2 = c3 = c4 = 0
        pat = t["patterns"]
        if i == 2:
            c1 = sum(1 for it in (2, 7, 42, 113) if points[it] == 1)
            for k in range(1, 18):
                it = pat[k]
                if it == 123:
                    paths.add("item 123")
                    if ans[123] == 1:
                        c4 += 1
                    elif ans[123] == 3:
                        c3 += 1
                    continue
                if points[it] == 2:
                    if k == 14 and ans[114] == 2:
                        paths.add("entry 14 held back")
                    else:
                        c2 += 1
                elif points[it] == 3:
                    c3 += 1
                elif points[it] == 4:
                    c4 += 1
        else:
            first, last = {3: (18, 37), 4: (38, 57), 5: (58, 91)}[i]
            for k in range(first, last + 1):
                v = points[pat[k]]
                if v == 2:
                    c2 += 1
                elif v == 3:
                    c3 += 1
                elif v == 4:
                    c4 += 1
            if i == 3:
                c1 = sum(1 for it in (4, 9, 87, 115, 122) if points[it] == 1)
            else:
                markers = t["marker_lists"][1 if i == 4 else 2]
                n = 7 if i == 4 else 5
                for k in range(1, n + 1):
                    it = markers[k] if k < len(markers) else 0
                    if it and points[it] == 1:
                        c1 += 1

        # Minimum-percentile cascade.
        passed_over = False
        for rule in range(1, 21):
            if not rule_matches(rule, c1, c2, c3, c4):
                continue
            minimum = MINIMUMS[rule][i - 2]
            if minimum > p:
                p = minimum
                paths.add("cascade rule %d" % rule)
                if passed_over:
                    paths.add("cascade pass-over")
                break
            passed_over = True
        pct[i] = p

    if not stopped:
        r6 = raw[6]
        if r6 <= 0:
            pct[6] = 99
            paths.add("Stress Coping 0 or less")
        elif r6 > 240:
            pct[6] = 1
            paths.add("Stress Coping above 240")
        else:
            bps = t["breakpoints"] + [0] * 8  # [0, b1..b45]; entries beyond 45 are 0
            found = False
            for k in range(1, 53):
                if bps[k] < r6 <= bps[k + 1]:
                    pct[6] = t["stress_norms"][(c, g)][k - 1]
                    if r6 == bps[k + 1]:
                        paths.add("breakpoint hit exactly")
                    found = True
                    break
            if not found:
                paths.add("Stress Coping outside the intervals")

    # A scale with too many omitted items has no score: four of a keyed scale's items, five of
    # the Stress Coping items.
    out = []
    for s in range(1, 7):
        number, label = range_of(pct[s])
        scored = omitted[s] < (5 if s == 6 else 4)
        out.append({"scale": s, "name": SCALE_NAMES[s - 1], "raw": raw[s], "raw_uncorrected": uncorrected[s],
                    "omitted": omitted[s], "endorsed": endorsed[s], "percentile": pct[s], "range": number,
                    "label": label, "scored": scored})
    return out, paths
