#!/usr/bin/env python3
"""Writes the sample site's demo data disk: RUN, TID and DATA401.CX.

SAMPLE DATA - every client below is fictional; the scores their answers earn
come from synthetic norms and are not for clinical decisions.

    make_demo_disk.py OUTDIR

Each client is described as a starting answer pattern (a candid person with
no problem admissions and ordinary stress coping) plus the admissions that
make the report take a particular branch: no elevation, one elevated scale,
several, a suicide elevation, an invalid (defensive) profile, a scale that
cannot be scored because of omitted items.  Which answer admits what is taken
from the item map (../scoring/itemmap.py), so the demo follows the map when
a site changes its keys.  `calyxen-cli score SLOT` prints the scores these clients earn.

DATA401.CX: 194-byte records, no header, Windows-1252, every field
left-aligned and padded with blanks.  The script is deterministic and
rewrites a file only when its bytes change.
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scoring"))

import itemmap as im  # noqa: E402
from output import write_if_changed  # noqa: E402

# Answer codes.
TRUE, FALSE = 1, 2
RARE, SOMETIMES, OFTEN, VERY_OFTEN = 1, 2, 3, 4
COPING = (90, 92, 95, 97, 101, 102, 104, 108, 109)
STRAIN = (91, 93, 94, 96, 98, 103, 105, 107, 110)


def keyed_answer(item):
    """The true/false answer that earns points for item on its scale."""
    for scale in im.SCALES:
        for it, key in scale:
            if it == item:
                return max(key, key=lambda a: key[a])
    raise KeyError(item)


def other(answer):
    return FALSE if answer == TRUE else TRUE


def baseline():
    """A candid client with no admissions: every fault owned, no problem
    admitted, coping items 'Often', strain items 'Sometimes', no multiple-choice
    problem (answer 4, or 1 for items 118 and 119)."""
    answers = {}
    for scale in im.SCALES:
        for item, _ in scale:
            if item <= 89 or item >= 128:
                answers[item] = other(keyed_answer(item))
    for item in COPING:
        answers[item] = OFTEN
    for item in STRAIN:
        answers[item] = SOMETIMES
    for item in (99, 100, 106, 111, 112):
        answers[item] = RARE
    for item in range(113, 128):
        answers[item] = 4
    # Items 118 (depression rating 1-10) and 119 (suicidal now) list the
    # no-problem answer first.
    answers[118] = 1
    answers[119] = 1
    assert sorted(answers) == list(range(1, 141))
    return answers


class Client:
    def __init__(self, name, age, gender, dob, race, marital, education, test_date):
        self.fields = (name, age, gender, dob, race, marital, education, test_date)
        self.answers = baseline()

    def admit(self, *items):
        """True/false admissions: the answer that earns the item's points."""
        for item in items:
            self.answers[item] = keyed_answer(item)
        return self

    def deny(self, *items):
        """Truthfulness items answered the defensive way (denying a fault)."""
        return self.admit(*items)

    def set(self, **answers):
        """Rating and multiple-choice answers: set(i113=2, i96=3)."""
        for key, code in answers.items():
            self.answers[int(key[1:])] = code
        return self

    def coping(self, coping, strain):
        """All coping items answered `coping`, all strain items `strain`."""
        for item in COPING:
            self.answers[item] = coping
        for item in STRAIN:
            self.answers[item] = strain
        return self

    def omit(self, *items):
        for item in items:
            self.answers[item] = 0
        return self

    def record(self):
        name, age, gender, dob, race, marital, education, test_date = self.fields
        responses = "".join(str(self.answers[i]) for i in range(1, 141))
        parts = [(name, 25), (age, 3), (gender, 1), (dob, 10), (race, 1), (marital, 1),
                 (education, 1), (test_date, 10), (responses, 140), ("0", 1), ("0", 1)]
        text = "".join(value.ljust(width)[:width] for value, width in parts)
        data = text.encode("cp1252")
        assert len(data) == 194
        return data


# Gender 1 Male 2 Female; Race 1 Caucasian 2 Black 3 Hispanic 4 Asian 5 Native
# American 6 Other; Marital 1 Single 2 Married 3 Divorced 4 Separated 5 Widowed;
# Education 1 8th grade or less .. 8 professional or graduate school.
def clients():
    c = []

    # 1. Candid, low risk: owns ordinary faults, drinks socially, copes well.
    #    No scale at 70 or more: the report prints the no-elevation text.
    c.append(Client("Daniel Brooks", "34", "1", "04/17/1991", "1", "2", "4", "01/12/2026")
             .deny(24, 75).admit(2, 7, 42).coping(OFTEN, RARE).set(i93=SOMETIMES, i98=SOMETIMES))

    # 2. Alcohol problem: dependence signs, self-rated moderate problem.  Not in
    #    recovery, so no choice of items 114 and 125 fits her: she skips them.
    c.append(Client("Sandra Whitfield", "46", "2", "09/03/1979", "1", "3", "5", "01/14/2026")
             .deny(24, 75, 133)
             .admit(2, 7, 42, 11, 16, 20, 25, 30, 35, 40, 56, 66, 71, 76, 81, 129, 139)
             .admit(22, 57)
             .set(i113=2, i123=1, i93=OFTEN, i110=OFTEN).omit(114, 125))

    # 3. Drugs and depression, Spanish-speaking client.  Still using, so he skips
    #    the recovery items 114 and 122.
    c.append(Client("José Martínez", "27", "1", "06/22/1998", "3", "1", "2", "01/20/2026")
             .deny(15, 65)
             .admit(2, 7, 4, 9, 87, 8, 13, 23, 27, 37, 48, 63, 73, 78, 83, 130, 135)
             .admit(3, 12, 17, 22, 31, 36, 47, 67, 72, 77, 88)
             .coping(SOMETIMES, OFTEN).set(i96=VERY_OFTEN, i104=RARE)
             .set(i115=2, i116=2, i118=3, i123=2, i99=OFTEN).omit(114, 122))

    # 4. Suicide elevation with depression: recent thoughts, one past attempt.
    c.append(Client("Tanya Greer", "31", "2", "11/30/1994", "2", "4", "4", "02/03/2026")
             .deny(34)
             .admit(2, 7, 3, 12, 22, 26, 31, 41, 67, 88, 131, 17)
             .admit(6, 14, 21, 28, 49, 59, 64, 74, 85, 89, 132, 138)
             .coping(SOMETIMES, OFTEN).set(i96=OFTEN, i99=VERY_OFTEN, i100=OFTEN, i111=OFTEN,
                                           i112=SOMETIMES)
             .set(i116=2, i118=3, i119=3, i120=1, i126=1, i127=2, i117=3))

    # 5. Invalid profile: denies nearly every ordinary fault and every problem.
    c.append(Client("Robert Hale", "52", "1", "02/08/1973", "1", "2", "7", "02/05/2026")
             .deny(1, 5, 10, 15, 19, 24, 29, 34, 39, 45, 50, 55, 60, 65, 75, 128, 133)
             .admit(2).coping(VERY_OFTEN, RARE))

    # 6. Too many omissions: skipped most drug items, so Drugs cannot be scored.
    c.append(Client("Kevin Marsh", "23", "1", "07/19/2002", "5", "1", "3", "02/11/2026")
             .deny(24, 55).admit(2, 7, 42, 4)
             .omit(8, 13, 18, 23, 27, 32, 37))

    # 7. Poor stress coping: overwhelmed, constant worry and fatigue that lift
    #    Depression into the problem range; no substance use.
    c.append(Client("Linda Okafor", "39", "2", "03/25/1986", "2", "2", "6", "02/16/2026")
             .deny(24, 45, 75).admit(22, 36, 136)
             .coping(RARE, OFTEN).set(i95=SOMETIMES, i104=SOMETIMES, i93=VERY_OFTEN, i110=VERY_OFTEN))

    # 8. Defensive but valid: minimises faults; the truth correction lifts his
    #    alcohol admissions into the problem range.
    c.append(Client("Marcus Bell", "44", "1", "12/01/1981", "1", "3", "4", "02/23/2026")
             .deny(1, 10, 15, 24, 29, 34, 45, 55, 65, 75, 133)
             .admit(2, 7, 42, 16, 20, 51, 56, 86)
             .set(i113=3))

    # 9. Experimental drug use, otherwise low risk (Asian: group 1 norms).
    c.append(Client("Emily Tran", "20", "2", "05/14/2005", "4", "1", "5", "03/02/2026")
             .deny(24, 80).admit(2, 7, 4, 87, 9, 73).set(i115=3))

    # 10. Older widower after losses: depression and loss-related suicide signs;
    #     some thoughts of suicide within the last month.
    c.append(Client("Harold Jensen", "71", "1", "08/09/1954", "1", "5", "1", "03/09/2026")
             .deny(24, 34, 75).admit(2, 7, 42)
             .admit(3, 12, 17, 22, 36, 47, 52, 57, 62, 67, 77, 131)
             .admit(54, 85, 89)
             .coping(SOMETIMES, SOMETIMES).set(i96=OFTEN, i99=VERY_OFTEN, i100=OFTEN, i106=OFTEN,
                                               i110=OFTEN)
             .set(i116=3, i118=3, i121=3, i124=2, i119=2, i127=1))

    # 11. Alcohol and drugs both, in early recovery (past problems, no current use).
    c.append(Client("Rosa Delgado", "36", "2", "10/27/1989", "3", "4", "3", "03/16/2026")
             .deny(24, 65)
             .admit(2, 7, 42, 11, 25, 30, 35, 40, 61, 71, 134)
             .admit(4, 9, 87, 13, 18, 23, 37, 43, 58, 68, 140)
             .admit(22, 57)
             .set(i113=1, i114=3, i115=2, i122=2, i123=3, i125=2, i93=OFTEN))

    # 12. Ordinary mixed profile: social drinking, past marijuana, some worry.
    c.append(Client("Brian O'Neill", "58", "1", "01/30/1967", "6", "3", "8", "03/20/2026")
             .deny(24, 34, 65, 75).admit(2, 7, 42, 4, 16, 56, 17, 22, 57)
             .coping(SOMETIMES, SOMETIMES).set(i113=3))

    # 13. Strong denial, still valid (Truthfulness 90-94): the chart marks the
    #    results as inaccurate and the truth correction lifts the drug score.
    c.append(Client("Victor Salas", "29", "1", "08/21/1996", "3", "1", "3", "03/23/2026")
             .deny(1, 5, 15, 24, 29, 34, 45, 55, 65, 75, 80, 128, 133)
             .admit(4, 9, 87, 8, 48, 73, 63))
    return c


write = write_if_changed


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_demo_disk.py OUTDIR")
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    # RUN: the first field's first character picks the logo variant.
    write(os.path.join(outdir, "RUN"), b"a,Calyxen sample site (demonstration data, not for clinical use)\r\n")
    write(os.path.join(outdir, "TID"), b"CX\r\n")
    write(os.path.join(outdir, "DATA401.CX"), b"".join(client.record() for client in clients()))


if __name__ == "__main__":
    main()
