"""Synthetic norms of the Calyxen sample site.

SAMPLE DATA - synthetic, for demonstration and testing only, NOT FOR CLINICAL
DECISIONS.  These curves were drawn by hand to look plausible; they were not
fitted to any population.  A real site replaces them with norms from its own
norm study.

Scales 1-5: each scale has one base curve, a list of (raw score, percentile)
anchor points joined by straight lines.  A norm group (gender x race group)
reads the base curve at raw x factor, so a factor above 1 means the same raw
score is rarer (higher percentile) in that group.  Percentiles are rounded,
kept within 0..98 and never decrease as the raw score rises.

Stress Coping: the raw score is 60 x (coping answers) / (strain answers),
15..240, where a HIGH raw score means GOOD coping.  The percentile is a
falling logistic curve of the interval's midpoint; a high percentile means
poor coping, like the other scales.
"""

import math

# Base curves (raw, percentile).  Beyond the last anchor the curve stays flat.
# Every curve stays at or below the 28th percentile up to a raw score of 4 for
# every group, so a single endorsed item never reads as a problem by itself;
# the minimum-percentile rules, not the raw score, handle one serious item.
BASE_CURVES = {
    # Truthfulness: most candid clients deny 2-6 of the 19 faults.
    1: [(0, 0), (1, 3), (2, 8), (3, 15), (4, 24), (5, 34), (6, 44), (7, 53),
        (8, 62), (9, 70), (10, 77), (11, 83), (12, 88), (13, 91), (14, 94),
        (15, 96), (16, 97), (17, 98)],
    # Alcohol: the three markers alone (raw 3) stay low; 15 points is the
    # 70th percentile; 26 points the 90th.
    2: [(0, 0), (1, 4), (2, 8), (3, 12), (4, 18), (6, 30), (8, 42), (10, 52),
        (12, 60), (15, 70), (18, 78), (22, 85), (26, 90), (30, 94), (35, 96),
        (40, 97), (50, 98)],
    3: [(0, 0), (1, 5), (2, 10), (3, 15), (4, 21), (6, 33), (8, 45), (10, 55),
        (12, 63), (15, 72), (18, 80), (22, 87), (26, 91), (30, 94), (35, 96),
        (40, 97), (50, 98)],
    4: [(0, 0), (1, 5), (2, 10), (3, 16), (4, 22), (5, 29), (6, 35), (8, 45),
        (10, 54), (12, 62), (15, 72), (18, 80), (22, 87), (26, 91), (30, 94),
        (35, 96), (40, 97), (45, 98)],
    # Suicide: few clients endorse any item, so a few points already place a
    # client well up the scale.
    5: [(0, 0), (1, 10), (2, 18), (3, 26), (4, 33), (5, 40), (6, 47), (8, 58),
        (10, 67), (13, 76), (16, 84), (20, 90), (25, 94), (30, 96), (40, 97),
        (50, 98)],
}

# Group factors: GENDER_FACTORS[scale][gender-1] x RACE_FACTORS[scale][group-1].
# Gender 1 male, 2 female.  Race groups: 1 Caucasian (and every code without
# norms of its own), 2 Black, 3 Hispanic.
GENDER_FACTORS = {
    1: (1.00, 1.00),
    2: (1.00, 1.12),   # heavy drinking is rarer among women in the sample
    3: (1.00, 1.08),
    4: (1.06, 0.94),   # women report more depressive signs in the sample
    5: (1.00, 1.03),
}
RACE_FACTORS = {
    1: (1.00, 1.03, 1.02),
    2: (1.00, 1.04, 0.98),
    3: (1.00, 0.97, 1.03),
    4: (1.00, 1.02, 0.99),
    5: (1.00, 1.02, 1.01),
}

PERCENTILE_CEILING = 98


def base_percentile(scale, x):
    """Reads the scale's base curve at (possibly fractional) raw score x."""
    curve = BASE_CURVES[scale]
    if x <= curve[0][0]:
        return curve[0][1]
    for (x0, p0), (x1, p1) in zip(curve, curve[1:]):
        if x <= x1:
            return p0 + (p1 - p0) * (x - x0) / (x1 - x0)
    return curve[-1][1]


def norm_table(scale, race_group, gender, count):
    """Percentiles for raw scores 1..count of one norm group."""
    factor = GENDER_FACTORS[scale][gender - 1] * RACE_FACTORS[scale][race_group - 1]
    values, last = [], 0
    for raw in range(1, count + 1):
        p = int(math.floor(base_percentile(scale, raw * factor) + 0.5))
        p = max(last, min(PERCENTILE_CEILING, p))
        values.append(p)
        last = p
    return values


# Stress Coping raw-score interval bounds (45 values, 44 intervals).  A raw
# score r falls in interval k when bound k < r <= bound k+1.  The first bound
# is 14 so that the lowest possible raw score, 15 (no coping at all), falls in
# the first interval.  Intervals are narrow where most clients score.
STRESS_BREAKPOINTS = [14, 20, 24, 28, 31, 34, 37, 40, 43, 46, 49, 52, 55, 58,
                      61, 64, 67, 70, 73, 76, 79, 82, 85, 88, 91, 94, 97, 100,
                      104, 108, 112, 116, 120, 125, 130, 136, 142, 150, 160,
                      170, 180, 195, 210, 225, 240]

# Logistic curve: the midpoint raw score (the 50th percentile) and spread per
# group; women in the sample report a little more strain.
STRESS_CENTRE = {(1, 1): 62, (2, 1): 61, (3, 1): 63,
                 (1, 2): 64, (2, 2): 63, (3, 2): 65}   # (race group, gender)
STRESS_SPREAD = 13.0


def stress_norms(race_group, gender):
    """Percentile of each of the 44 intervals: high for poor coping."""
    centre = STRESS_CENTRE[(race_group, gender)]
    values, last = [], 99
    for lo, hi in zip(STRESS_BREAKPOINTS, STRESS_BREAKPOINTS[1:]):
        mid = (lo + 1 + hi) / 2.0
        p = 99.0 / (1.0 + math.exp((mid - centre) / STRESS_SPREAD))
        p = int(math.floor(p + 0.5))
        p = min(last, max(1, min(PERCENTILE_CEILING, p)))
        values.append(p)
        last = p
    return values
