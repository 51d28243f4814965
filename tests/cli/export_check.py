#!/usr/bin/env python3
"""Checks `calyxen-cli export` and `questionnaire --fhir` against the tool's own `list --json`,
`score SLOT --json` and `questions export`, each read here with Python's own CSV and JSON readers.

For the demo data disk and for a disk of generated clients (51 of them, with the edge cases an
export meets: blank and omitted answers that leave scales unscored, names holding commas, quotes,
accents and a leading "=", a deleted name, dates and ages not given or not dates), every client
and every field of the CSV and the JSON, with and without names and labels, must be what the
record and the score say. Also: an empty data location, a damaged data file, --output replacing
a file whole and owner-only, and the FHIR Bundle's responses and observations.

With --validator NODE_MODULES, instead, the FHIR Bundles and Questionnaires are validated against
the official FHIR R4 JSON schema by an independent validator (exit 77 when it is not installed).

usage: export_check.py CALYXEN_CLI PROGRAM_DIR DEMO_DISK [--validator NODE_MODULES VALIDATE_JS]
"""
import csv
import datetime
import io
import json
import os
import random
import shutil
import stat
import subprocess
import sys
import tempfile

SCALES = ["Truthfulness", "Alcohol", "Drugs", "Depression", "Suicide", "StressCoping"]
GENDER = ["N/A", "Male", "Female"]
RACE = ["N/A", "Caucasian", "Black", "Hispanic", "Asian", "Native American", "Other"]
MARITAL = ["N/A", "Single", "Married", "Divorced", "Separated", "Widowed"]
EDUCATION = ["N/A", "8th Grade or Less", "Partially Completed H.S.", "G.E.D.", "H.S. Graduate",
             "Partially Completed College", "Tech./Business School", "College Graduate", "Prof./Grad School"]
FIELDS = [("ClientName", 25), ("Age", 3), ("Gender", 1), ("DateOfBirth", 10), ("Race", 1),
          ("MaritalStatus", 1), ("Education", 1), ("TestDate", 10), ("Responses", 140),
          ("EditCount", 1), ("NameDeleted", 1)]

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        if len(failures) <= 40:
            print("FAIL:", what)


class Tool:
    def __init__(self, cli, program_dir):
        self.cli = cli
        self.program_dir = program_dir

    def run(self, disk, *args, expect=0):
        r = subprocess.run([self.cli, "--program-dir", self.program_dir, "--data-dir", disk, *args],
                           capture_output=True)
        if expect is not None and r.returncode != expect:
            raise SystemExit("%s exited %d, not %d: %s" % (" ".join(args), r.returncode, expect,
                                                           r.stderr.decode(errors="replace")))
        return r

    def text(self, disk, *args):
        return self.run(disk, *args).stdout.decode("utf-8")


# ---- Generated clients -------------------------------------------------------------------------

def record(fields):
    out = b""
    for name, width in FIELDS:
        out += fields[name].encode("cp1252").ljust(width, b" ")[:width]
    assert len(out) == 194
    return out


def random_answers(rnd, omit=0.03):
    codes = []
    for item in range(1, 141):
        if rnd.random() < omit:
            codes.append("0")
        elif 90 <= item <= 127:
            codes.append(str(rnd.randint(1, 4)))
        else:
            codes.append(str(rnd.randint(1, 2)))
    return "".join(codes)


def generated_clients(seed=2804):
    rnd = random.Random(seed)
    names = ["Ann Lee", "Mar\u00eda Pe\u00f1a", "O'Brien, Kate", 'Bob "Bud" Ray', "=SUM(A1:A9)", "-Dash Start",
             "Zo\u00eb Ch\u00e2teau", "Li Wei"]
    clients = []
    for n in range(51):
        year = rnd.randint(1940, 1999)
        f = {
            "ClientName": names[n % len(names)] + ("" if n < len(names) else " %d" % n),
            "Age": str(rnd.randint(18, 80)),
            "Gender": str(rnd.randint(0, 2)),
            "DateOfBirth": "%02d/%02d/%04d" % (rnd.randint(1, 12), rnd.randint(1, 28), year),
            "Race": str(rnd.randint(0, 6)),
            "MaritalStatus": str(rnd.randint(0, 5)),
            "Education": str(rnd.randint(0, 8)),
            "TestDate": "%02d/%02d/%04d" % (rnd.randint(1, 12), rnd.randint(1, 28), rnd.randint(2020, 2026)),
            "Responses": random_answers(rnd, omit=rnd.choice([0.0, 0.02, 0.08, 0.3])),
            "EditCount": str(rnd.randint(0, 3)),
            "NameDeleted": "0",
        }
        clients.append(f)
    # Edge cases: answers never given (blanks, every scale unscored), a deleted name, dates and
    # an age not given or not dates, a leap day.
    clients[3]["Responses"] = " " * 140
    clients[4]["NameDeleted"] = "1"
    clients[4]["ClientName"] = "Qzkx Wprt"
    clients[5]["DateOfBirth"] = "N"
    clients[5]["Age"] = "N"
    clients[6]["DateOfBirth"] = "13/45/2000"
    clients[7]["TestDate"] = "02/29/2024"
    clients[8]["Responses"] = "1" * 89 + random_answers(rnd)[89:]  # too many True answers
    clients[9]["Gender"] = " "
    return clients


# ---- What the export must say, from list --json and score --json ------------------------------

def iso(stored):
    s = stored.strip(" \0")
    try:
        d = datetime.datetime.strptime(s, "%m/%d/%Y")
    except ValueError:
        return None
    if len(s) != 10:
        return None
    return d.strftime("%Y-%m-%d")


def date_value(stored):
    s = stored.strip(" \0")
    if iso(s):
        return iso(s)
    return None if s in ("", "N") else s


def code_value(stored, names, labels):
    c = stored[:1]
    if not c.isdigit():
        return None
    if not labels:
        return int(c)
    return names[int(c)] if int(c) < len(names) else c


def columns(with_names):
    c = ["Slot"] + (["ClientName", "DateOfBirth"] if with_names else [])
    c += ["TestDate", "Age", "Gender", "Race", "Education", "MaritalStatus", "EditCount", "NameDeleted"]
    for s in SCALES:
        c += [s + "Percentile", s + "Raw", s + "Range", s + "Scored"]
    return c + ["Item%d" % i for i in range(1, 141)]


def expected_row(listed, scored, with_names, labels, words):
    r = {"Slot": listed["slot"]}
    if with_names:
        name = listed["ClientName"].strip(" \0")
        r["ClientName"] = None if listed["NameDeleted"] == "1" or not name else name
        r["DateOfBirth"] = date_value(listed["DateOfBirth"])
    r["TestDate"] = date_value(listed["TestDate"])
    age = listed["Age"].strip(" \0")
    r["Age"] = None if age in ("", "N") else int(age) if age.isdigit() else age
    r["Gender"] = code_value(listed["Gender"], GENDER, labels)
    r["Race"] = code_value(listed["Race"], RACE, labels)
    r["Education"] = code_value(listed["Education"], EDUCATION, labels)
    r["MaritalStatus"] = code_value(listed["MaritalStatus"], MARITAL, labels)
    r["EditCount"] = int(listed["EditCount"]) if listed["EditCount"].isdigit() else None
    r["NameDeleted"] = listed["NameDeleted"] == "1"
    for key, s in zip(SCALES, scored["scales"]):
        r[key + "Percentile"] = s["percentile"] if s["scored"] else None
        r[key + "Raw"] = s["raw"]
        r[key + "Range"] = s["label"] if s["scored"] else None
        r[key + "Scored"] = s["scored"]
    for i in range(1, 141):
        ch = listed["Responses"][i - 1]
        code = int(ch) if ch.isdigit() else 0
        if labels:
            r["Item%d" % i] = None if code == 0 else (words.get((i, code)) or str(code))
        else:
            r["Item%d" % i] = code
    return r


def csv_text(value):
    if value is None:
        return ""
    if value is True or value is False:
        return "true" if value else "false"
    if isinstance(value, str) and value[:1] in ("=", "+", "-", "@"):
        return "'" + value
    return str(value)


def same_json(a, b):
    # True == 1 in Python: the kinds must match too.
    return type(a) is type(b) and a == b


def english_words(tool, disk):
    rows = csv.DictReader(io.StringIO(tool.text(disk, "questions", "export", "--language", "English"), newline=""))
    words = {}
    for row in rows:
        for k in range(1, 6):
            if row["ANSWER%d" % k]:
                words[(int(row["ID"]), k)] = row["ANSWER%d" % k]
    return words


def check_location(tool, disk, label):
    listed = json.loads(tool.text(disk, "list", "--json"))
    scored = {c["slot"]: json.loads(tool.text(disk, "score", str(c["slot"]), "--json")) for c in listed}
    words = english_words(tool, disk)
    for with_names in (False, True):
        for labels in (False, True):
            opts = (["--with-names"] if with_names else []) + (["--labels"] if labels else [])
            what = "%s %s" % (label, " ".join(opts) or "(codes, no names)")
            want = [expected_row(c, scored[c["slot"]], with_names, labels, words) for c in listed]

            raw_csv = tool.run(disk, "export", *opts).stdout
            check(raw_csv.decode("utf-8").count("\r\n") == len(listed) + 1, what + ": CSV rows end in CR LF")
            rows = list(csv.reader(io.StringIO(raw_csv.decode("utf-8"), newline="")))
            check(rows[0] == columns(with_names), what + ": CSV header " + repr(rows[0][:12]))
            check(len(rows) == len(listed) + 1, what + ": one CSV row per client")
            for row, w in zip(rows[1:], want):
                for col, cell in zip(rows[0], row):
                    check(cell == csv_text(w[col]),
                          "%s: CSV client %d %s is %r, not %r" % (what, w["Slot"], col, cell, csv_text(w[col])))

            got = json.loads(tool.text(disk, "export", "--format", "json", *opts))
            check(isinstance(got, list) and len(got) == len(listed), what + ": one JSON object per client")
            for obj, w in zip(got, want):
                check(list(obj.keys()) == columns(with_names), what + ": JSON keys in column order")
                for col in columns(with_names):
                    check(same_json(obj.get(col), w[col]),
                          "%s: JSON client %d %s is %r, not %r" % (what, w["Slot"], col, obj.get(col), w[col]))

            if not with_names:
                # De-identified: neither a stored name nor a date of birth appears anywhere.
                for blob in (raw_csv, tool.run(disk, "export", "--format", "json", *opts).stdout):
                    text = blob.decode("utf-8")
                    for c in listed:
                        name = c["ClientName"].strip(" \0")
                        if len(name) >= 3:
                            check(name not in text, "%s: the name %r appears" % (what, name))
                        dob = c["DateOfBirth"].strip(" \0")
                        if len(dob) == 10:
                            check(dob not in text and (iso(dob) is None or iso(dob) not in text),
                                  "%s: the date of birth %r appears" % (what, dob))
    check_fhir(tool, disk, label, listed, scored, words)
    return listed


def check_fhir(tool, disk, label, listed, scored, words):
    questionnaire = json.loads(tool.text(disk, "questionnaire", "--fhir", "--language", "English"))
    options = {it["linkId"]: {o["valueCoding"]["code"]: o["valueCoding"].get("display")
                              for o in it["answerOption"]} for it in questionnaire["item"]}
    for with_names in (False, True):
        what = "%s FHIR%s" % (label, " --with-names" if with_names else "")
        raw = tool.run(disk, "export", "--format", "fhir", *(["--with-names"] if with_names else [])).stdout
        bundle = json.loads(raw)
        check(bundle["resourceType"] == "Bundle" and bundle["type"] == "collection", what + ": a collection Bundle")
        resources = {e["fullUrl"]: e["resource"] for e in bundle.get("entry", [])}
        check(len(resources) == len(bundle.get("entry", [])), what + ": every fullUrl is its own")
        kinds = [r["resourceType"] for r in resources.values()]
        check(kinds.count("QuestionnaireResponse") == len(listed), what + ": one response per client")
        check(kinds.count("Observation") == 6 * len(listed), what + ": six observations per client")
        check(kinds.count("Patient") == (len(listed) if with_names else 0), what + ": Patients only with names")
        systems = set()
        for c in listed:
            slot = str(c["slot"])

            def of_client(r):
                s = r.get("subject", {}).get("identifier", {})
                systems.add(s.get("system"))
                return s.get("value") == slot
            responses = [(u, r) for u, r in resources.items()
                         if r["resourceType"] == "QuestionnaireResponse" and of_client(r)]
            check(len(responses) == 1, "%s: client %s has one response" % (what, slot))
            if len(responses) != 1:
                continue
            url, qr = responses[0]
            check(qr["questionnaire"] == questionnaire["url"], what + ": the response names the Questionnaire")
            check(qr["status"] == "completed", what + ": response completed")
            check(qr.get("authored") == iso(c["TestDate"]), "%s: client %s authored" % (what, slot))
            stored = {str(i): int(ch) for i, ch in enumerate(c["Responses"], 1) if ch.isdigit() and ch != "0"}
            answers = {it["linkId"]: int(it["answer"][0]["valueCoding"]["code"]) for it in qr.get("item", [])}
            check(answers == stored, "%s: client %s answers are the stored codes" % (what, slot))
            for it in qr.get("item", []):
                coding = it["answer"][0]["valueCoding"]
                check(coding["code"] in options[it["linkId"]],
                      "%s: client %s item %s answer is a choice of the Questionnaire" % (what, slot, it["linkId"]))
                check(coding.get("display") == words.get((int(it["linkId"]), int(coding["code"]))),
                      "%s: client %s item %s display" % (what, slot, it["linkId"]))
            observations = [r for r in resources.values() if r["resourceType"] == "Observation" and of_client(r)]
            check(len(observations) == 6, "%s: client %s has six observations" % (what, slot))
            for obs, s in zip(observations, scored[c["slot"]]["scales"]):
                tag = "%s: client %s scale %d" % (what, slot, s["scale"])
                check(obs["derivedFrom"] == [{"reference": url}], tag + " derived from the response")
                check(obs["status"] == "final" and obs["category"][0]["coding"][0]["code"] == "survey",
                      tag + " final survey")
                check(obs.get("effectiveDateTime") == iso(c["TestDate"]), tag + " effective")
                parts = {p["code"]["text"]: p for p in obs["component"]}
                check(parts["Raw score"]["valueInteger"] == s["raw"], tag + " raw score")
                if s["scored"]:
                    check(same_json(obs.get("valueInteger"), s["percentile"]), tag + " percentile")
                    check(parts["Risk range"]["valueString"] == s["label"], tag + " risk range")
                    check("dataAbsentReason" not in obs, tag + " scored, so no absent reason")
                else:
                    check("valueInteger" not in obs and "dataAbsentReason" in obs, tag + " not scored: absent reason")
            if with_names:
                patient = resources.get(qr["subject"].get("reference", ""), {})
                check(patient.get("resourceType") == "Patient", "%s: client %s subject is a Patient" % (what, slot))
                name = c["ClientName"].strip(" \0")
                want_name = [{"text": name}] if name and c["NameDeleted"] != "1" else None
                check(patient.get("name") == want_name, "%s: client %s Patient name" % (what, slot))
                check(patient.get("birthDate") == iso(c["DateOfBirth"]), "%s: client %s birth date" % (what, slot))
        check(len(systems) <= 1 and all(s and s.startswith("urn:calyxen:data-location:") for s in systems),
              what + ": one pseudonymous identifier system for the location")
        if not with_names:
            text = raw.decode("utf-8")
            check('"name"' not in text and '"birthDate"' not in text, what + ": no name or birth date")
            for c in listed:
                name = c["ClientName"].strip(" \0")
                if len(name) >= 3:
                    check(name not in text, "%s: the name %r appears" % (what, name))


def check_questionnaires(tool, disk):
    for language in ("English", "Spanish"):
        q = json.loads(tool.text(disk, "questionnaire", "--fhir", "--language", language))
        rows = list(csv.DictReader(io.StringIO(tool.text(disk, "questions", "export", "--language", language),
                                               newline="")))
        check([it["linkId"] for it in q["item"]] == [str(i) for i in range(1, 141)],
              language + " Questionnaire: items 1..140")
        for it, row in zip(q["item"], rows):
            check(it.get("text") == row["TestQuestion"], "%s item %s text" % (language, it["linkId"]))
            want = [(str(k), row["ANSWER%d" % k]) for k in range(1, 6) if row["ANSWER%d" % k]]
            got = [(o["valueCoding"]["code"], o["valueCoding"]["display"]) for o in it["answerOption"]]
            check(got == want, "%s item %s choices %r" % (language, it["linkId"], got))
    r = tool.run(disk, "questionnaire", "--fhir", "--language", "Klingon", expect=1)
    check(b"Klingon" in r.stderr, "a language without a table is named")


def check_empty_and_damaged(tool, scratch):
    empty = os.path.join(scratch, "empty")
    os.makedirs(empty)
    open(os.path.join(empty, "DATA401.CX"), "wb").close()
    check(tool.text(empty, "export") == ",".join(columns(False)) + "\r\n", "an empty location: header only")
    check(json.loads(tool.text(empty, "export", "--format", "json")) == [], "an empty location: []")
    check(json.loads(tool.text(empty, "export", "--format", "fhir")) ==
          {"resourceType": "Bundle", "type": "collection"}, "an empty location: an empty Bundle")

    damaged = os.path.join(scratch, "damaged")
    os.makedirs(damaged)
    fields = generated_clients()[0]
    with open(os.path.join(damaged, "DATA401.CX"), "wb") as f:
        f.write(record(fields) * 52)
    listed = tool.run(damaged, "list", "--json", expect=None)
    for fmt in ("csv", "json", "fhir"):
        r = tool.run(damaged, "export", "--format", fmt, expect=None)
        check(r.returncode == listed.returncode == 1 and r.stderr == listed.stderr and not r.stdout,
              "a damaged data file is refused by export --format %s as list refuses it: %r" % (fmt, r.stderr))
    missing = os.path.join(scratch, "missing")
    os.makedirs(missing)
    r = tool.run(missing, "export", expect=1)
    check(b"DATA401.CX" in r.stderr and not os.path.exists(os.path.join(missing, "DATA401.CX")),
          "a missing data file is named and not created")
    check(tool.run(empty, "export", "--format", "xml", expect=None).returncode == 2, "an unknown format is wrong usage")


def check_output_file(tool, disk, scratch):
    target = os.path.join(scratch, "out", "scores.csv")
    os.makedirs(os.path.dirname(target))
    with open(target, "w") as f:
        f.write("an older export\n")
    os.chmod(target, 0o644)
    tool.run(disk, "export", "--output", target)
    check(open(target, "rb").read() == tool.run(disk, "export").stdout, "--output holds the export")
    check(stat.S_IMODE(os.stat(target).st_mode) == 0o600, "--output is owner-only")
    check(os.listdir(os.path.dirname(target)) == ["scores.csv"], "no temporary file is left beside --output")
    # An export never takes the place of the client data or a file of the site.
    data = os.path.join(disk, "DATA401.CX")
    before = open(data, "rb").read()
    for own in (data, os.path.join(disk, "RUN"), os.path.join(tool.program_dir, "CXB.TXT")):
        r = tool.run(disk, "export", "--output", own, expect=1)
        check(own.encode() in r.stderr and b"the program itself reads" in r.stderr, "--output %s is refused" % own)
    check(open(data, "rb").read() == before, "the data file is untouched")
    r = tool.run(disk, "export", "--output", os.path.join(scratch, "no-such-folder", "x.csv"), expect=1)
    check(b"no-such-folder/x.csv" in r.stderr, "an output that cannot be written is named: %r" % r.stderr)


def main():
    args = sys.argv[1:]
    validator = None
    if "--validator" in args:
        at = args.index("--validator")
        validator = args[at + 1:at + 3]
        del args[at:at + 3]
    cli, program_dir, demo = args
    tool = Tool(cli, program_dir)
    with tempfile.TemporaryDirectory() as scratch:
        demo_disk = os.path.join(scratch, "demo")
        shutil.copytree(demo, demo_disk)
        generated = os.path.join(scratch, "generated")
        os.makedirs(generated)
        with open(os.path.join(generated, "DATA401.CX"), "wb") as f:
            f.write(b"".join(record(c) for c in generated_clients()))
        if validator:
            return validate(tool, validator, scratch, demo_disk, generated)
        listed = check_location(tool, demo_disk, "demo disk")
        check(len(listed) > 0, "the demo disk has clients")
        listed = check_location(tool, generated, "generated clients")
        check(len(listed) == 51, "51 generated clients")
        check_questionnaires(tool, demo_disk)
        check_empty_and_damaged(tool, scratch)
        check_output_file(tool, demo_disk, scratch)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


def validate(tool, validator, scratch, demo_disk, generated):
    modules, script = validator
    if not os.path.isdir(os.path.join(modules, "@asymmetrik", "fhir-json-schema-validator")):
        print("skipped: the FHIR schema validator is not installed in %s (./test.sh installs it)" % modules)
        return 77
    empty = os.path.join(scratch, "empty")
    os.makedirs(empty)
    open(os.path.join(empty, "DATA401.CX"), "wb").close()
    files = []
    for disk, name in ((demo_disk, "demo"), (generated, "generated"), (empty, "empty")):
        for opts in ([], ["--with-names"]):
            path = os.path.join(scratch, "%s%s.json" % (name, "-names" if opts else ""))
            tool.run(disk, "export", "--format", "fhir", *opts, "--output", path)
            files.append(path)
    for language in ("English", "Spanish"):
        path = os.path.join(scratch, "questionnaire-%s.json" % language)
        tool.run(demo_disk, "questionnaire", "--fhir", "--language", language, "--output", path)
        files.append(path)
    r = subprocess.run(["node", script, modules, *files], capture_output=True, text=True)
    print(r.stdout, r.stderr)
    check(r.returncode == 0, "every Bundle and Questionnaire is valid FHIR R4")
    # The validator does find faults: a resource with a member FHIR does not have, and a
    # percentile given as text, are refused.
    broken = json.load(open(files[0]))
    broken["entry"][1]["resource"]["valueInteger"] = "85"
    broken["entry"][0]["resource"]["answeredBy"] = "nobody"
    path = os.path.join(scratch, "broken.json")
    json.dump(broken, open(path, "w"))
    r = subprocess.run(["node", script, modules, path], capture_output=True, text=True)
    check(r.returncode == 1, "the validator refuses a broken Bundle")
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
