"""Item map of the Calyxen sample site.

SAMPLE DATA - synthetic, for demonstration and testing only, not for clinical
decisions.  Every number here was invented for the sample site; a real site
replaces this file with its own validated item map and norms.

This file says which items belong to which scale and why each number in
CXB.TXT is there.  make_tables.py turns it (with norms.py) into CXB.TXT and
CXRPT.TXT.  Item numbers refer to site/questions/english.csv.

Answer codes: 0 no answer; true/false items 1 True, 2 False; rating items
(90-112) 1 Rare or Never, 2 Sometimes, 3 Often, 4 Very Often; multiple-choice
items (113-127) 1..4 = the item's choices in order.

Points an answer earns on a scale (0-4) are also its pattern category:
  1  marker admission (a mild, common admission: "drinks now and then")
  2  moderate problem sign
  3  serious problem sign
  4  very serious problem sign (dependence, attempt, plan, self-rating "serious")
The minimum-percentile rules count items of category 2, 3 and 4 among the
pattern items below, and category 1 among the marker items, so a client who
endorses several serious items cannot end up with a low percentile even when
the raw score alone would be low.

Truthfulness works the other way: each item earns 1 point for the answer that
denies a common human fault (the socially desirable answer an honest person
rarely gives).  A high Truthfulness percentile therefore means a defensive,
minimising answer style; 95 or more makes the profile invalid.
"""

# Helpers for the key of one item: points for each answer code.
def true(points):
    """A true/false item keyed True."""
    return {1: points}


def false(points):
    """A true/false item keyed False (the admission is a False answer)."""
    return {2: points}


def choice(p1=0, p2=0, p3=0, p4=0):
    """A rating or multiple-choice item: points for answers 1..4."""
    return {k: p for k, p in zip((1, 2, 3, 4), (p1, p2, p3, p4)) if p}


SCALE_NAMES = ["Truthfulness", "Alcohol", "Drugs", "Depression", "Suicide", "Stress Coping"]

# ---------------------------------------------------------------------------
# Scale 1 Truthfulness: candour items.  Honest people now and then admit these
# small faults; denying them (or claiming a perfect record) earns 1 point.
TRUTHFULNESS = [
    (1, false(1)),    # sometimes puts off a job
    (5, false(1)),    # gets angry once in a while
    (10, false(1)),   # said something unkind behind someone's back
    (15, true(1)),    # claims never to have broken any rule or law
    (19, false(1)),   # sometimes does not feel like doing what is asked
    (24, true(1)),    # claims to be always polite
    (29, false(1)),   # has taken something small that was not theirs
    (34, true(1)),    # claims never to have been jealous
    (39, false(1)),   # has made excuses
    (45, true(1)),    # claims never to have felt like hitting anyone
    (50, false(1)),   # has wanted to get even
    (55, true(1)),    # claims to like everyone
    (60, false(1)),   # has been lazy at times
    (65, true(1)),    # claims never to have lied
    (70, false(1)),   # bad mood for no reason
    (75, true(1)),    # claims always to keep promises
    (80, false(1)),   # has private thoughts
    (128, false(1)),  # sometimes impatient
    (133, true(1)),   # claims never to have done anything shameful
]

# ---------------------------------------------------------------------------
# Scale 2 Alcohol.  Items 2, 7 and 42 are the marker admissions and 113 the
# drinking self-rating (answer 3 "minor problem" is a marker); the
# minimum-percentile rules count markers on exactly these four items.
ALCOHOL = [
    (2, true(1)),     # drinks now and then                      (marker)
    (7, true(1)),     # has been drunk at least once            (marker)
    (11, true(3)),    # morning drinking to calm nerves
    (16, true(2)),    # others complain about the drinking
    (20, true(3)),    # drove after drinking too much
    (25, true(3)),    # missed duties because of drinking
    (30, true(3)),    # hard to stop once started
    (35, true(3)),    # blackouts
    (40, true(3)),    # could not cut down
    (42, true(1)),    # drinks to relax                          (marker)
    (46, true(3)),    # fights or harm while drinking
    (51, true(3)),    # arrest or ticket while drinking
    (56, true(2)),    # drinks more than most people
    (61, true(2)),    # treatment or counseling for drinking
    (66, true(4)),    # needs a drink to get through the day
    (71, true(2)),    # guilt about drinking
    (76, true(3)),    # health problems from drinking
    (81, false(2)),   # denies ever having had a drinking problem (False = admission)
    (86, true(2)),    # drunk when meaning to have one or two
    (129, true(3)),   # drinking hurt relationships
    (134, true(3)),   # told by a doctor or counselor to stop
    (139, true(4)),   # thinks they have a problem with alcohol
    (113, choice(4, 3, 1, 0)),  # self-rating: serious 4, moderate 3, minor 1 (marker)
    (114, choice(2, 0, 2, 0)),  # in recovery from alcohol (1) or alcohol and drugs (3)
    (123, choice(4, 0, 3, 0)),  # has a drinking problem (1) or both (3)
    (125, choice(2, 2, 1, 0)),  # sober for a month or less / 2-11 months / a year or more
]

# ---------------------------------------------------------------------------
# Scale 3 Drugs.  Items 4, 9 and 87 are the marker admissions, 115 the drug
# self-rating (answer 3 "mild problem" is a marker) and 122 the recovery item
# (answer 3, drug free for a year or more, is a marker).
DRUGS = [
    (4, true(1)),     # tried marijuana                          (marker)
    (8, true(2)),     # uses drugs when upset
    (9, true(1)),     # pills not prescribed / above the label   (marker)
    (13, true(3)),    # spent bill or food money on drugs
    (18, true(3)),    # legal trouble because of drugs
    (23, true(3)),    # tolerance
    (27, true(4)),    # withdrawal signs
    (32, true(4)),    # injected drugs
    (37, true(3)),    # family problems from drug use
    (43, true(3)),    # drug use at work or school
    (48, true(2)),    # hides drug use
    (53, true(4)),    # sold drugs or illegal acts to get drugs
    (58, true(2)),    # treatment or counseling for drugs
    (63, true(3)),    # uses drugs weekly or more
    (68, true(3)),    # lost job or schooling to drugs
    (73, true(2)),    # mixes drugs with alcohol
    (78, true(4)),    # could not stop using
    (83, true(3)),    # cocaine, crack, meth or heroin
    (87, true(1)),    # drugs for fun at parties                 (marker)
    (130, true(3)),   # drug use in the last 30 days
    (135, true(4)),   # thinks they have a problem with drugs
    (140, true(2)),   # told to get help for drug use
    (115, choice(4, 3, 1, 0)),  # self-rating: serious 4, moderate 3, mild 1 (marker)
    (122, choice(2, 2, 1, 0)),  # drug free a month or less / 2-11 months / a year or more
    (123, choice(0, 4, 3, 0)),  # has a drug problem (2) or both (3)
]

# ---------------------------------------------------------------------------
# Scale 4 Depression.  The 1-point items are common mild symptoms (sleep,
# energy, concentration, appetite, guilt, restlessness, nerves); they are the
# depression markers below.
DEPRESSION = [
    (3, true(2)),     # sad or down most days
    (12, true(2)),    # lost interest
    (17, true(1)),    # sleep trouble                            (marker)
    (22, true(1)),    # tired, little energy                     (marker)
    (26, true(2)),    # cries more than before
    (31, true(2)),    # feels like a failure
    (36, true(1)),    # hard to make decisions                   (marker)
    (41, true(2)),    # does not care what happens
    (47, true(1)),    # attention and memory                     (marker)
    (52, true(1)),    # appetite change                          (marker)
    (57, true(1)),    # guilt                                    (marker)
    (62, true(1)),    # restless or slowed down                  (marker)
    (67, true(2)),    # hopeless about the future
    (72, true(3)),    # down nearly every day for two weeks or more
    (77, true(2)),    # withdraws from family and friends
    (82, false(2)),   # does not feel good about self (False = admission)
    (88, true(2)),    # feels empty inside
    (131, true(2)),   # small problems feel too big
    (136, true(1)),   # nervous, on edge                         (marker)
    (93, choice(0, 0, 1, 2)),   # anxious or worried: often 1, very often 2
    (94, choice(0, 0, 1, 2)),   # emotionally upset
    (96, choice(0, 0, 2, 3)),   # depressed or discouraged
    (98, choice(0, 0, 1, 2)),   # tense or troubled
    (104, choice(2, 0, 0, 0)),  # rarely or never laughs
    (107, choice(0, 0, 1, 2)),  # feelings easily hurt
    (110, choice(0, 0, 1, 2)),  # fatigued or tired
    (116, choice(4, 3, 1, 0)),  # self-rating: serious 4, moderate 3, mild 1
    (118, choice(0, 1, 3, 4)),  # 1-10 rating: 3-5 1, 6-8 3, 9-10 4
]

# ---------------------------------------------------------------------------
# Scale 5 Suicide.  Rating items 99, 100 and 106 answered "Often" and the loss
# items 121 and 124 (one loss) are the suicide markers (1 point).
SUICIDE = [
    (6, true(3)),     # family better off without them
    (14, true(3)),    # life not worth living
    (21, true(4)),    # has thought about ways to die
    (28, true(4)),    # so alone they wanted to die
    (33, true(3)),    # has hurt self on purpose
    (38, true(3)),    # told someone they wanted to die
    (44, true(4)),    # has a plan
    (49, true(3)),    # persistent thoughts of death
    (54, true(2)),    # suicide of a family member or close friend
    (59, true(2)),    # feels trapped
    (64, true(4)),    # has attempted suicide
    (69, true(4)),    # gave away valued things
    (74, true(2)),    # thinks about death a lot
    (79, true(4)),    # saved pills or got a weapon
    (84, true(3)),    # treated after self-harm
    (85, true(2)),    # feels a burden
    (89, true(3)),    # feels nobody would care
    (132, true(3)),   # suicidal thoughts in the past year
    (137, true(4)),   # afraid they might hurt themselves
    (138, true(3)),   # wished not to wake up, past month
    (99, choice(0, 0, 1, 2)),   # isolated or alone: often 1 (marker), very often 2
    (100, choice(0, 0, 1, 2)),  # helpless or weak
    (106, choice(0, 0, 1, 2)),  # pain or suffering
    (111, choice(0, 0, 2, 3)),  # worthless or hopeless
    (112, choice(0, 2, 3, 4)),  # thoughts of killing self: sometimes 2 .. very often 4
    (117, choice(4, 4, 2, 0)),  # likely to harm or kill self
    (119, choice(0, 2, 3, 4)),  # some thoughts 2, might be suicidal 3, very suicidal 4
    (120, choice(3, 2, 4, 0)),  # past 6 months: suicidal 3, homicidal 2, both 4
    (121, choice(1, 1, 2, 0)),  # lost health or a loved one (1, marker), both 2
    (124, choice(1, 1, 2, 0)),  # lost licence or independence (1, marker), both 2
    (126, choice(3, 4, 4, 0)),  # attempts: once 3, twice or more 4
    (127, choice(2, 3, 4, 0)),  # last suicidal thought: 30 days 2, 7 days 3, 24 hours 4
]

# ---------------------------------------------------------------------------
# Scale 6 Stress Coping is scored from fixed items (group A coping 90, 92, 95,
# 97, 101, 102, 104, 108, 109; group B strain 91, 93, 94, 96, 98, 103, 105,
# 107, 110), not from keys.  The list is written for the reader and for the
# scoring checkout tool only.
STRESS_COPING = [90, 92, 95, 97, 101, 102, 104, 108, 109,
                 91, 93, 94, 96, 98, 103, 105, 107, 110]

SCALES = [TRUTHFULNESS, ALCOHOL, DRUGS, DEPRESSION, SUICIDE]

# ---------------------------------------------------------------------------
# Marker lists.  List 1: depression markers (the first 7 are counted by the
# minimum-percentile rules); list 2: suicide markers (the first 5 are counted).
DEPRESSION_MARKERS = [17, 22, 36, 47, 52, 57, 62, 136]
SUICIDE_MARKERS = [99, 100, 106, 121, 124]

# ---------------------------------------------------------------------------
# Pattern items: the items whose category (points 2, 3, 4) is counted by the
# minimum-percentile rules.  Fixed lengths: 17 Alcohol, 20 Drugs,
# 20 Depression, 34 Suicide.
#   Alcohol entry 14 must be item 125 (months in recovery from alcohol): it is
#   counted only when item 114 does not say "in recovery from drug abuse".
#   Item 123 is counted by its answer (1 drinking problem, 3 both), not points.
ALCOHOL_PATTERN = [11, 20, 25, 30, 35, 40, 46, 51, 66, 76, 129, 134, 139,
                   125, 123, 113, 114]
DRUGS_PATTERN = [8, 13, 18, 23, 27, 32, 37, 43, 53, 58, 63, 68, 78, 83,
                 130, 135, 140, 115, 122, 123]
DEPRESSION_PATTERN = [3, 12, 26, 31, 41, 67, 72, 77, 82, 88, 131,
                      93, 94, 96, 98, 104, 107, 110, 116, 118]
# Hopelessness (67) and not caring what happens (41) are Depression items
# that also count toward the Suicide pattern: both are known warning signs.
SUICIDE_PATTERN = [6, 14, 21, 28, 33, 38, 44, 49, 54, 59, 64, 69, 74, 79,
                   84, 85, 89, 132, 137, 138,
                   99, 100, 106, 111, 112, 117, 119, 120, 121, 124, 126, 127,
                   67, 41]

# ---------------------------------------------------------------------------
# Category lists for the report's SIGNIFICANT ITEMS: the item and the text
# printed when the client's answer to it earned points.  The report reads only
# the first 12 (Alcohol), 15 (Drugs), 11 (Depression) and 18 (Suicide) entries
# of a list, so each list holds no more than that: an item further down would
# score but never be listed.  The rating and multiple-choice items have fixed
# texts of their own in the program and are not listed here.
#
# The lists hold the true/false items that earn 3 or 4 points (serious and
# very serious signs), then 2-point items where room is left:
#   Alcohol: 13 items earn 3-4 points for 12 places; "hard to stop once
#     started" (30) is left out, as "could not cut down" (40) reports the same
#     loss of control.
#   Drugs: the 14 items of 3-4 points and "told to get help for drug use"
#     (140), the counterpart of Alcohol's 134.
#   Depression: its 11 items of 2-3 points.
#   Suicide: the 16 items of 3-4 points, "thinks about death a lot" (74) and
#     "suicide of a family member or close friend" (54).
# Texts: at most 35 characters, "item. short phrase".
ALCOHOL_TEXTS = [
    (11, "11. Morning drink to calm nerves"),
    (20, "20. Has driven after drinking"),
    (25, "25. Missed duties due to drinking"),
    (35, "35. Has had alcohol blackouts"),
    (40, "40. Unable to cut down drinking"),
    (46, "46. Fights/harm while drinking"),
    (51, "51. Arrest/ticket while drinking"),
    (66, "66. Needs a drink to get thru day"),
    (76, "76. Health problems from drinking"),
    (129, "129. Drinking hurt relationships"),
    (134, "134. Told to stop drinking"),
    (139, "139. Admits alcohol problem"),
]
DRUGS_TEXTS = [
    (13, "13. Bill/food money spent on drugs"),
    (18, "18. Legal trouble due to drugs"),
    (23, "23. Needs more drug for effect"),
    (27, "27. Sick/shaky when drug stopped"),
    (32, "32. Has injected drugs"),
    (37, "37. Drugs caused family problems"),
    (43, "43. Drug use at work or school"),
    (53, "53. Illegal acts to get drugs"),
    (63, "63. Uses drugs weekly or more"),
    (68, "68. Lost job/school due to drugs"),
    (78, "78. Unable to stop using drugs"),
    (83, "83. Cocaine/crack/meth/heroin use"),
    (130, "130. Drug use in last 30 days"),
    (135, "135. Admits drug problem"),
    (140, "140. Told to get help for drugs"),
]
DEPRESSION_TEXTS = [
    (3, "3. Sad or down most days"),
    (12, "12. Lost interest in activities"),
    (26, "26. Cries more than before"),
    (31, "31. Feels like a failure"),
    (41, "41. Does not care what happens"),
    (67, "67. Hopeless about the future"),
    (72, "72. Down 2+ weeks, nearly daily"),
    (77, "77. Withdrawn from family/friends"),
    (82, "82. Does not feel good about self"),
    (88, "88. Feels empty inside"),
    (131, "131. Small problems feel too big"),
]
SUICIDE_TEXTS = [
    (6, "6. Family better off without client"),
    (14, "14. Life not worth living"),
    (21, "21. Thought of ways to kill self"),
    (28, "28. So alone, wanted to die"),
    (33, "33. Has hurt self on purpose"),
    (38, "38. Told others wants to die"),
    (44, "44. Has a suicide plan"),
    (49, "49. Persistent thoughts of death"),
    (54, "54. Suicide of family or friend"),
    (64, "64. Has attempted suicide"),
    (69, "69. Gave away valued possessions"),
    (74, "74. Thinks about death a lot"),
    (79, "79. Saved pills/got a weapon"),
    (84, "84. Treated after self-harm"),
    (89, "89. Feels nobody would care"),
    (132, "132. Suicidal thoughts past year"),
    (137, "137. Afraid may hurt self"),
    (138, "138. Wished to not wake up"),
]
CATEGORY_TEXTS = [ALCOHOL_TEXTS, DRUGS_TEXTS, DEPRESSION_TEXTS, SUICIDE_TEXTS]
# Entries the report reads per category, and the line counts of the answer-text
# lists of CXRPT.TXT (the lines after a category's texts are spare).
CATEGORY_PRINTED = [12, 15, 11, 18]
CATEGORY_LINES = [13, 17, 11, 23]

# ---------------------------------------------------------------------------
# Checkout lists (for the scoring checkout tool; the report does not use
# them): the item lists of scales 1..5.
CHECKOUT_LISTS = [[item for item, _ in scale] for scale in SCALES]

# ---------------------------------------------------------------------------
# Truth corrections: points added to a scale's raw score for a client whose
# Truthfulness percentile falls in band 1 (0-9) .. 9 (80-89), 10 (90-94).
# A defensive client's admissions are scaled up a little.  Candid clients
# (bands 1-2) are not corrected.  Stress Coping is not corrected in the
# sample tables: a defensive client overstates coping, so a correction there
# would have to lower the raw score (a negative value).
TRUTH_CORRECTIONS = [
    [0, 0, 0, 0, 0, 0, 0, 0, 0, 0],   # Truthfulness (never applied)
    [0, 0, 1, 1, 2, 3, 4, 5, 6, 8],   # Alcohol
    [0, 0, 1, 1, 2, 3, 4, 5, 6, 8],   # Drugs
    [0, 0, 0, 1, 1, 2, 2, 3, 4, 5],   # Depression
    [0, 0, 0, 0, 1, 1, 1, 2, 2, 3],   # Suicide
    [0, 0, 0, 0, 0, 0, 0, 0, 0, 0],   # Stress Coping
]
