#!/usr/bin/env python3
"""Fuzzing harness for the three programs (python3 standard library only).

Mutates the files and answers that vsk981, vsku04 and zelkon read (run input
files and control lines, rerun files, incident-point and predamage files, 1-D
profile files, dialog and converter answers), runs the sanitizer build of each
program on each mutant in a scratch folder of its own with a time limit, and
reports what no input may cause: a crash (signal), a sanitizer finding, a
hang (the time limit reached with a small history count), or an exit status
other than 0 and 1. It also notes, without counting them as failures, runs
that end with status 0 and Inf or NaN in their report or converted file, and
dialog-made run input files that the simulator cannot read back.

The inputs of the first mutant of each distinct finding are kept in
<out>/<kind>/<n>-<target>/ with info.txt (what was changed, the command,
status, the end of the console and of the message).

Build the sanitizer programs first:
    cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DVSK_SANITIZE=ON -DVSK_BENCH=OFF
    cmake --build build-san -j6

Long mode (by hand):   python3 tools/fuzz.py --seconds 1800
Short mode (CI):       python3 tools/fuzz.py --short
The short mode runs a fixed number of mutants per target (250) from a fixed seed
(about a minute on four workers) and fails only on findings that a second
run of the same input reproduces.
"""

import argparse
import concurrent.futures
import hashlib
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

HISTORY_CAP = 6  # histories of a fuzzed run: enough to reach every stage, quick under the sanitizers
SAN_ENV = {
    "ASAN_OPTIONS": "exitcode=86:detect_leaks=1:abort_on_error=0:allocator_may_return_null=0",
    "UBSAN_OPTIONS": "exitcode=87:print_stacktrace=1:halt_on_error=1",
}
SAN_MARKS = ("ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer", "UndefinedBehaviorSanitizer",
             "AddressSanitizer:")

# ---------------------------------------------------------------------------
# Record layouts of the run input file, taken from the table that the
# simulator's reader and the dialog's writer share.


def parse_layout(text):
    """'(I5,2E10.3)' -> [('I', 5), ('E', 10), ('E', 10)] (items without groups)."""
    items = []
    for part in text.strip("()").split(","):
        m = re.fullmatch(r"(\d*)([IEFDAX])(\d+)(?:\.\d+)?", part.strip())
        if not m:
            m2 = re.fullmatch(r"(\d+)X", part.strip())
            if m2:
                items.append(("X", int(m2.group(1))))
                continue
            raise ValueError("layout item " + part)
        rep = int(m.group(1) or 1)
        kind = m.group(2)
        if kind in "FD":
            kind = "E"
        items += [(kind, int(m.group(3)))] * rep
    return items


def fields_of(layout):
    """Column spans (kind, start, width) of the data fields of a layout."""
    out, col = [], 0
    for kind, w in parse_layout(layout):
        if kind != "X":
            out.append((kind, col, w))
        col += w
    return out


def run_input_layouts():
    text = open(os.path.join(SRC, "runstate", "runinput.h")).read()
    table = {int(n): lay for n, lay in re.findall(r'\{(\d+), "(\([^"]*\))"\}', text)}
    assert len(table) == 38, "record table of runstate/runinput.h not found"
    return table


RI_LAYOUT = run_input_layouts()


def int_at(line, start, w):
    try:
        return int(line[start:start + w].strip() or "0")
    except ValueError:
        return 0


def run_input_records(lines):
    """Record number of each line of a well-formed run input file."""
    seq, i = [], 0

    def take(no):
        nonlocal i
        seq.append(no)
        i += 1
        return lines[i - 1] if i - 1 < len(lines) else ""

    for no in (1, 2, 3):
        take(no)
    nspec = int_at(take(4), 0, 5)
    for _ in range(nspec):
        take(5)
    for _ in range(nspec):
        take(6)
        take(7)
    imark = 0
    for no in range(8, 24):
        line = take(no)
        if no == 16:
            imark = int_at(line, 20, 5)
    nlay = int_at(take(24), 0, 5)
    for _ in range(nlay):
        ncl = int_at(take(25), 10, 5)
        for _ in range(nspec):
            take(26)
        for _ in range(ncl):
            for no in (27, 28, 29):
                take(no)
            for _ in range(12):
                take(30)
    take(31)
    take(32)
    for _ in range(12):
        take(33)
    take(34)
    take(35)
    if imark != 0:
        nmark = int_at(take(36), 0, 5)
        for _ in range(nmark):
            take(37)
    take(38)
    return seq


def set_field(line, start, w, token, overlong_ok=True):
    """The line with columns start..start+w replaced by token, right-aligned;
    a longer token replaces the columns and shifts the rest of the line."""
    line = line.ljust(start + w)
    if len(token) <= w:
        return line[:start] + token.rjust(w) + line[start + w:]
    if not overlong_ok:
        token = token[:w]
    return line[:start] + token + line[start + w:]


# ---------------------------------------------------------------------------
# Replacement values.

INT_VALUES = ["0", "-1", "", "1", "2", "3", "4", "5", "6", "9", "10", "11", "99999", "-9999", "2147483647",
              "-2147483648", "2147483648", "-2147", "99999999999999", "x", "1.5", "+", "5 5"]
REAL_VALUES = ["0", "-1", "", "1e30", "-1e30", "9.9e307", "1.79e308", "NaN", "Inf", "-Inf", "-2147483648",
               "1e-320", "1e-30", "1", "0.5", "2", "1e10", "-0.5", "3.3e9", "1e15", "x", "1.5E", "-", "1.2.3",
               "12345678901234567890123"]
NAME_VALUES = ["", "X", "B10S.DAT", "B10S.OUT", "B10S.ST", "/", ".", "nodir/none", "a b", "ABCDEFGHIJKLMNOP"]
FREE_VALUES = ["0", "-1", "", "1e308", "-1e308", "1e-320", "NaN", "x", "2*", "3*0.5", "/", ",", ",,", "-2147483648",
               "1" * 40, "1e30", "0.5", "2*1", "*", "1*2*3", "-", "1e", "9999999999"]
ANSWER_VALUES = ["0", "-1", "", "1", "2", "3", "4", "5", "7", "11", "99999", "100000", "2147483648", "-2147483648",
                 "1e308", "1.8e308", "-1.8e308", "NaN", "Inf", "x", "1e-320", "-10 12 0", "1 1 1", "0 0 0", "2*",
                 "/", ",", "1.5", "93", "0.0001", "1e5", "-1e5", "100001", "9*1"]


def mutate_value(rng, kind, w):
    if kind == "I":
        v = rng.choice(INT_VALUES)
    elif kind == "A":
        v = rng.choice(NAME_VALUES)
    else:
        v = rng.choice(REAL_VALUES)
    if rng.random() < 0.08:
        v = "9" * (w + rng.randint(1, 4))  # overlong digits
    return v


# ---------------------------------------------------------------------------
# Generic mutations of a text.


def generic(rng, text, name):
    """One line or byte mutation of a text; returns (text, description)."""
    lines = text.split("\n")
    trail = lines and lines[-1] == ""
    if trail:
        lines.pop()
    op = rng.choice(["drop", "dup", "flip", "truncate", "crlf", "swap", "blankline", "cut", "longline"])
    if not lines:
        op = "flip"
    if op == "drop":
        i = rng.randrange(len(lines))
        del lines[i]
        return "\n".join(lines) + ("\n" if trail else ""), "%s: line %d dropped" % (name, i + 1)
    if op == "dup":
        i = rng.randrange(len(lines))
        lines.insert(i, lines[i])
        return "\n".join(lines) + ("\n" if trail else ""), "%s: line %d duplicated" % (name, i + 1)
    if op == "swap" and len(lines) > 1:
        i = rng.randrange(len(lines) - 1)
        lines[i], lines[i + 1] = lines[i + 1], lines[i]
        return "\n".join(lines) + ("\n" if trail else ""), "%s: lines %d and %d swapped" % (name, i + 1, i + 2)
    if op == "blankline":
        i = rng.randrange(len(lines) + 1)
        lines.insert(i, "")
        return "\n".join(lines) + ("\n" if trail else ""), "%s: empty line before line %d" % (name, i + 1)
    if op == "crlf":
        return "\r\n".join(l.rstrip(" ") for l in lines) + ("\r\n" if trail else ""), \
            "%s: CR LF line ends, trailing blanks trimmed" % name
    if op == "cut":
        i = rng.randrange(len(lines))
        k = rng.randrange(len(lines[i]) + 1)
        lines[i] = lines[i][:k]
        return "\n".join(lines) + ("\n" if trail else ""), "%s: line %d cut after column %d" % (name, i + 1, k)
    if op == "longline":
        i = rng.randrange(len(lines))
        lines[i] = lines[i] + rng.choice(["9", " ", "1,", "2*3 "]) * rng.choice([100, 70000])
        return "\n".join(lines) + ("\n" if trail else ""), "%s: line %d made long" % (name, i + 1)
    if op == "truncate":
        k = rng.randrange(len(text) + 1)
        return text[:k], "%s: truncated after byte %d" % (name, k)
    b = bytearray(text.encode("latin-1"))
    n = rng.randint(1, 3)
    where = []
    for _ in range(n):
        if not b:
            break
        k = rng.randrange(len(b))
        b[k] = rng.choice([ord(c) for c in " 0159-+.E*/,x"] + [rng.randrange(256)])
        where.append(k)
    return b.decode("latin-1"), "%s: bytes %s changed" % (name, where)


def mutate_run_input(rng, text, name):
    lines = text.split("\n")
    if lines[-1] == "":
        lines.pop()
    if rng.random() < 0.7:
        seq = run_input_records(lines)
        i = rng.randrange(min(len(seq), len(lines)))
        no = seq[i]
        flds = fields_of(RI_LAYOUT[no])
        j = rng.randrange(len(flds))
        kind, start, w = flds[j]
        v = mutate_value(rng, kind, w)
        lines[i] = set_field(lines[i], start, w, v)
        return "\n".join(lines) + "\n", "%s: record %d (line %d) field %d (%s%d) <- '%s'" % (
            name, no, i + 1, j + 1, kind, w, v)
    return generic(rng, text, name)


def mutate_free(rng, text, name):
    """Number tokens of a free-form file replaced (incident points, predamage, answers)."""
    if rng.random() < 0.65:
        lines = text.split("\n")
        cand = [i for i, l in enumerate(lines) if l.strip()]
        if cand:
            i = rng.choice(cand)
            toks = list(re.finditer(r"[^\s,]+", lines[i]))
            v = rng.choice(FREE_VALUES)
            if toks:
                t = rng.choice(toks[:3])
                lines[i] = lines[i][:t.start()] + v + lines[i][t.end():]
            else:
                lines[i] = v
            return "\n".join(lines), "%s: line %d token <- '%s'" % (name, i + 1, v)
    return generic(rng, text, name)


def mutate_answers(rng, text, name):
    """An answer of a dialog or converter answer file replaced."""
    if rng.random() < 0.65:
        lines = text.split("\n")
        cand = [i for i, l in enumerate(lines) if l.strip()]
        i = rng.choice(cand)
        v = rng.choice(ANSWER_VALUES)
        lines[i] = v + "   " + " ".join(lines[i].split()[1:]) if rng.random() < 0.5 else v
        return "\n".join(lines), "%s: answer %d <- '%s'" % (name, i + 1, v)
    return generic(rng, text, name)


# Layouts of the rerun file, line by line, for a run of the given settings.
def rerun_layouts(iz, iprint, imark, nmark):
    L = ["(A28)"] + ["(E80.73)"] * 100 + ["(I80)"] * 2 + ["(I20,60X)", "(3I15,35X)"] + ["(3D25.18,5X)"] * 12
    L += ["(I20,60X)"] + ["(3I10,4E12.5,2X)"] * 3 + ["(4E15.8,20X)"] * 1200 + ["(8I10)"] * 50
    if iz > 9:
        L += ["(2I5,70X)"] + ["(E15.8,65X)"] * 1200 + ["(13F6.0,2X)"] * 5200 + ["(13I6,2X)"] * 13
    if iprint != 0:
        L += ["(5E15.8,5X)"] * 25200
    if imark != 0:
        L += ["(2I10,60X)"] + ["(5E15.8,5X)"] * nmark + ["(4I20)"] * (1144 * nmark)
    L += ["(2E15.8,50X)"] * 400
    return L


def mutate_rerun(rng, text, name, layouts):
    lines = text.split("\n")
    if lines[-1] == "":
        lines.pop()
    if rng.random() < 0.7 and len(lines) == len(layouts):
        # The generator state, counts and sums first: they steer the run.
        i = rng.randrange(120) if rng.random() < 0.6 else rng.randrange(len(lines))
        flds = fields_of(layouts[i])
        j = rng.randrange(len(flds))
        kind, start, w = flds[j]
        v = mutate_value(rng, kind, w)
        lines[i] = set_field(lines[i], start, w, v)
        return "\n".join(lines) + "\n", "%s: line %d %s field %d <- '%s'" % (name, i + 1, layouts[i], j + 1, v)
    return generic(rng, text, name)


PROFILE_HEADER = "(2I5,E10.3)"


def mutate_profile(rng, text, name):
    lines = text.split("\n")
    if lines[-1] == "":
        lines.pop()
    if rng.random() < 0.7 and lines:
        i = 0 if rng.random() < 0.4 else rng.randrange(len(lines))
        if i == 0:
            flds = fields_of(PROFILE_HEADER)
        else:
            flds = [("E", 11 * k, 11) for k in range(7)]
        j = rng.randrange(len(flds))
        kind, start, w = flds[j]
        v = mutate_value(rng, kind, w)
        lines[i] = set_field(lines[i], start, w, v)
        return "\n".join(lines) + "\n", "%s: line %d field %d <- '%s'" % (name, i + 1, j + 1, v)
    return generic(rng, text, name)


# ---------------------------------------------------------------------------
# Base cases.


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1")


def write(path, text):
    with open(path, "wb") as f:
        f.write(text.encode("latin-1"))


def cap_histories(text, cap=HISTORY_CAP):
    """Run input file with nh (record 11) and ndose (record 8) at most cap."""
    lines = text.split("\n")
    seq = run_input_records([l for l in lines])
    for i, no in enumerate(seq):
        if no == 11:
            nh = int_at(lines[i], 10, 10)
            lines[i] = set_field(lines[i], 10, 10, str(min(nh, cap)))
        if no == 8:
            nd = int_at(lines[i], 10, 10)
            lines[i] = set_field(lines[i], 10, 10, str(min(nd, cap)))
    return "\n".join(lines)


def record_line(text, no):
    lines = text.split("\n")
    seq = run_input_records(lines)
    return seq.index(no)


def edit_record(text, no, edits):
    """edits: {field index (from 1): token}."""
    lines = text.split("\n")
    i = record_line(text, no)
    flds = fields_of(RI_LAYOUT[no])
    for j, tok in edits.items():
        kind, start, w = flds[j - 1]
        lines[i] = set_field(lines[i], start, w, tok.ljust(w) if kind == "A" else tok)
    return "\n".join(lines)


class Case:
    """One base input: the files of its scratch folder, the program, its standard input."""

    def __init__(self, target, program, files, stdin, mutate, key):
        self.target, self.program, self.files, self.stdin, self.mutate, self.key = \
            target, program, files, stdin, mutate, key


def stem_of(dat_name):
    return os.path.splitext(os.path.basename(dat_name))[0]


def simulator_bases():
    out = []
    for d in ("tests/fixtures", "tests/reports/fixtures", "bench/cases"):
        for f in sorted(os.listdir(os.path.join(SRC, d))):
            if f.endswith(".DAT"):
                stem = f[:-4]
                out.append((stem, cap_histories(read(os.path.join(SRC, d, f))), read(os.path.join(SRC, d, stem + ".IN"))))
    return out


# ---------------------------------------------------------------------------
# Running and judging one input.


class Runner:
    def __init__(self, args):
        self.args = args
        self.bin = {
            "vsk981": os.path.join(args.build, "vsk981", "vsk981"),
            "vsku04": os.path.join(args.build, "vsku04", "vsku04"),
            "zelkon": os.path.join(args.build, "zelkon", "zelkon"),
        }
        for p in self.bin.values():
            if not os.access(p, os.X_OK):
                sys.exit("program not built: " + p)
        self.env = dict(os.environ, **SAN_ENV)
        self.work = tempfile.mkdtemp(prefix="vskfuzz.")
        self.lock = threading.Lock()
        self.seen = {}       # signature -> count
        self.findings = []   # (kind, signature, folder, target)
        self.execs = {}
        self.counter = 0

    def scratch(self):
        with self.lock:
            self.counter += 1
            n = self.counter
        d = os.path.join(self.work, "w%d" % n)
        os.makedirs(d)
        return d

    def exec_one(self, program, folder, stdin, timeout):
        t0 = time.time()
        try:
            p = subprocess.run([self.bin[program]], input=stdin.encode("latin-1"), cwd=folder, env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
            return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1"), False, time.time() - t0
        except subprocess.TimeoutExpired as e:
            out = (e.stdout or b"").decode("latin-1")
            err = (e.stderr or b"").decode("latin-1")
            return None, out, err, True, time.time() - t0


def judge(program, status, out, err, timed_out, folder, histories_small=True):
    """(kind, detail) of a finding, or None."""
    if any(m in err for m in SAN_MARKS):
        m = re.search(r"SUMMARY: \w+Sanitizer: (\S+) (\S+)", err)
        if m:
            return "sanitizer", "%s %s" % (m.group(1), re.sub(r":\d+$", "", m.group(2)))
        m = re.search(r"(\S+:\d+):\d+: runtime error: ([^\n]*)", err)
        if m:
            what = re.sub(r"[-+]?\d[\d.e+-]*|'[^']*'", "#", m.group(2))
            return "sanitizer", "%s %s" % (m.group(1), what[:80])
        return "sanitizer", err.strip().split("\n")[0][:100]
    if timed_out:
        if not histories_small:
            return None  # a long run that the input asked for
        return "hang", "last console line: " + (out.strip().split("\n")[-1].strip() if out.strip() else "-")
    if status is not None and status < 0:
        return "crash", "signal %d, last console line: %s" % (-status, out.strip().split("\n")[-1].strip()
                                                             if out.strip() else "-")
    if status not in (0, 1):
        return "status", "exit status %s" % status
    return None


NONFINITE = re.compile(r"(?<![A-Za-z])(NaN|-?Inf)(?![A-Za-z])")


def nonfinite_files(folder, names):
    hit = []
    for n in names:
        p = os.path.join(folder, n)
        if os.path.isfile(p):
            try:
                if NONFINITE.search(read(p)):
                    hit.append(n)
            except OSError:
                pass
    return hit


class Mutant:
    def __init__(self, target, program, files, stdin, what, histories_small=True, chain=None, note_nonfinite=None):
        self.target, self.program, self.files, self.stdin, self.what = target, program, files, stdin, what
        self.histories_small = histories_small
        self.chain = chain
        self.note_nonfinite = note_nonfinite or []


def history_count_small(dat_text):
    """Whether a (mutated) run input file asks for few histories, so that
    reaching the time limit means a run that does not end."""
    try:
        lines = dat_text.split("\n")
        seq = run_input_records(lines)
        nh = int_at(lines[seq.index(11)], 10, 10)
        l8 = lines[seq.index(8)]
        nd, nhh = int_at(l8, 10, 10), int_at(l8, 20, 5)
        l9 = lines[seq.index(9)]
        damage = int_at(l9, 0, 5) >= 0
        # An ion of some MeV takes long to slow down to the final energy.
        l4 = lines[seq.index(4)]
        try:
            eion = abs(float(l4[5:22].replace("D", "E").replace("d", "e") or "0"))
        except ValueError:
            eion = 0.0
        return abs(nh) <= 50 and (not damage or abs(nd) * max(1, abs(nhh)) <= 50) and eion <= 2e6
    except (ValueError, IndexError):
        return False


# ---------------------------------------------------------------------------
# Targets: each yields a Mutant from a random generator.


class Targets:
    def __init__(self, runner):
        self.r = runner
        self.sim = simulator_bases()
        self.prep = os.path.join(runner.work, "prep")
        os.makedirs(self.prep)
        self.rerun_bases = self.make_rerun_bases()
        self.profiles = self.make_profiles()
        self.answer_files = [("B10O.answers", read(os.path.join(SRC, "examples", "B10O.answers"))),
                             ("bf2.answers", read(os.path.join(SRC, "tests", "vsku04", "golden", "bf2.answers")))]
        for f in sorted(os.listdir(os.path.join(SRC, "bench", "cases"))):
            if f.endswith(".answers"):
                self.answer_files.append((f, read(os.path.join(SRC, "bench", "cases", f))))
        self.scoef = [os.path.join(SRC, "data", f) for f in ("scoef1.dat", "scoef2.dat")]

    # A short run of each base that writes its rerun file; the continued run
    # reads it (irea 1) and runs a few more histories.
    def make_rerun_bases(self):
        bases = []
        for k, (stem, dat, ctl) in enumerate(self.sim):
            if stem not in ("B10S", "BF2O", "B10M", "B10D"):
                continue
            d = os.path.join(self.prep, "rerun_%d_%s" % (k, stem))
            os.makedirs(d)
            first = edit_record(dat, 3, {3: "1", 4: "0"})
            write(os.path.join(d, stem + ".DAT"), first)
            st, out, err, to, _ = self.r.exec_one("vsk981", d, ctl, 120)
            if st != 0 or not os.path.isfile(os.path.join(d, stem + ".ST")):
                print("rerun base %s not made: %s" % (stem, err.strip()), file=sys.stderr)
                continue
            lines = dat.split("\n")
            seq = run_input_records(lines)
            l16 = lines[seq.index(16)]
            iz = int_at(lines[seq.index(22)], 0, 5)
            imark = int_at(l16, 20, 5)
            nmark = int_at(lines[seq.index(36)], 0, 5) if imark else 0
            nh = int_at(lines[seq.index(11)], 10, 10)
            cont = edit_record(edit_record(dat, 3, {3: "1", 4: "1"}), 11, {2: str(nh + HISTORY_CAP)})
            bases.append((stem, cont, ctl, read(os.path.join(d, stem + ".ST")),
                          rerun_layouts(iz, int_at(l16, 0, 5), imark, nmark)))
        return bases

    # 1-D profile files from short runs: with damage columns (B10S), without (A50N).
    def make_profiles(self):
        out = []
        for k, (stem, dat, ctl) in enumerate(self.sim):
            if stem not in ("B10S", "A50N", "B10D"):
                continue
            d = os.path.join(self.prep, "prof_%d_%s" % (k, stem))
            os.makedirs(d)
            write(os.path.join(d, stem + ".DAT"), edit_record(dat, 3, {3: "0"}))
            st, out_, err, to, _ = self.r.exec_one("vsk981", d, ctl, 120)
            p = os.path.join(d, stem + ".1D1")
            if st == 0 and os.path.isfile(p):
                out.append((stem + ".1D1", read(p)))
        return out

    def runinput(self, rng):
        stem, dat, ctl = rng.choice(self.sim)
        text, what = mutate_run_input(rng, dat, stem + ".DAT")
        return Mutant("runinput", "vsk981", {stem + ".DAT": text}, ctl, what, history_count_small(text),
                      note_nonfinite=[stem + ".OUT"])

    def control(self, rng):
        stem, dat, ctl = rng.choice(self.sim)
        line = ctl.rstrip("\n")
        if rng.random() < 0.7:
            kind, start, w = rng.choice(fields_of("(I5,A14)"))
            v = mutate_value(rng, kind, w) if kind == "A" or rng.random() < 0.5 else \
                rng.choice(["0", "5", "6", "7", "10", "11", "12", "13", "14", "15", "26", "27", "-1", "-2147483648"])
            line = set_field(line, start, w, v)
            what = "control line: field %s%d <- '%s'" % (kind, w, v)
            text = line + "\n"
        else:
            text, what = generic(rng, ctl, "control line")
        return Mutant("control", "vsk981", {stem + ".DAT": dat}, text, what, True, note_nonfinite=[stem + ".OUT"])

    def rerun(self, rng):
        stem, dat, ctl, st, layouts = rng.choice(self.rerun_bases)
        text, what = mutate_rerun(rng, st, stem + ".ST", layouts)
        return Mutant("rerun", "vsk981", {stem + ".DAT": dat, stem + ".ST": text}, ctl, what, True,
                      note_nonfinite=[stem + ".OUT"])

    def points(self, rng):
        stem, dat, ctl = next(b for b in self.sim if b[0] == "B10S")
        dat = edit_record(dat, 35, {1: "1", 2: "B10S.INP"})
        pts = "".join("%.4f %.4f\n" % (rng.random(), rng.random()) for _ in range(HISTORY_CAP + 1))
        text, what = mutate_free(rng, pts, "B10S.INP")
        return Mutant("points", "vsk981", {stem + ".DAT": dat, "B10S.INP": text}, ctl, what, True,
                      note_nonfinite=[stem + ".OUT"])

    def predamage(self, rng):
        stem, dat, ctl = next(b for b in self.sim if b[0] == "B10D")
        dat = edit_record(dat, 35, {3: "1", 4: "B10D.PRD"})
        rows, x = [], 0.0
        for i in range(rng.randint(1, 60)):
            p = rng.random() * 0.3
            rows.append(" %.4E  %.4E\n" % (x, p))
            x += 0.5
            rows.append(" %.4E  %.4E\n" % (x, p))
        text, what = mutate_free(rng, "".join(rows), "B10D.PRD")
        return Mutant("predamage", "vsk981", {stem + ".DAT": dat, "B10D.PRD": text}, ctl, what, True,
                      note_nonfinite=[stem + ".OUT"])

    def zel_answers(self, rng):
        opt = rng.randint(1, 7)
        ans = "p.1D1\nout.dat\n%d\n%g\n%s%g\n" % (opt, rng.choice([0.0, 0.01, 0.5]),
                                                 "0.04994\n" if opt == 5 else "", rng.choice([1e15, 1e12]))
        return ans

    def profile(self, rng):
        name, prof = rng.choice(self.profiles)
        text, what = mutate_profile(rng, prof, name)
        return Mutant("profile", "zelkon", {"p.1D1": text}, self.zel_answers(rng), what, True,
                      note_nonfinite=["out.dat"])

    def zanswers(self, rng):
        name, prof = rng.choice(self.profiles)
        ans, what = mutate_answers(rng, self.zel_answers(rng), "converter answers")
        return Mutant("zanswers", "zelkon", {"p.1D1": prof}, ans, what, True, note_nonfinite=["out.dat"])

    def dialog(self, rng):
        name, ans = rng.choice(self.answer_files)
        text, what = mutate_answers(rng, ans, name)
        files = {os.path.basename(p): read(p) for p in self.scoef}
        return Mutant("dialog", "vsku04", files, text, what, True, chain="simulate")

    NAMES = ["runinput", "control", "rerun", "points", "predamage", "profile", "zanswers", "dialog"]


def run_mutant(runner, m, timeout):
    d = runner.scratch()
    for n, t in m.files.items():
        write(os.path.join(d, n), t)
    write(os.path.join(d, "stdin.txt"), m.stdin)
    st, out, err, to, dt = runner.exec_one(m.program, d, m.stdin, timeout)
    res = [(m.program, m.what, st, out, err, to, judge(m.program, st, out, err, to, d, m.histories_small))]
    notes = []
    if not to and st == 0 and m.note_nonfinite:
        hit = nonfinite_files(d, m.note_nonfinite)
        if hit:
            notes.append(("nonfinite", "status 0 with Inf or NaN in " + ", ".join(hit)))
    if m.chain == "simulate" and st == 0:
        # The dialog's files, run by the simulator with few histories: the
        # simulator must read every file the dialog writes.
        ins = [f for f in os.listdir(d) if f.endswith(".IN")]
        if ins:
            ctl = read(os.path.join(d, ins[0]))
            mm = re.match(r"\s*\d+(.{0,14})", ctl)
            dat_name = mm.group(1).rstrip() if mm else ""
            p = os.path.join(d, dat_name)
            if dat_name and os.path.isfile(p):
                dat = read(p)
                try:
                    write(p, cap_histories(dat))
                except (ValueError, IndexError):
                    pass
                st2, out2, err2, to2, dt2 = runner.exec_one("vsk981", d, ctl, timeout)
                dt += dt2
                j = judge("vsk981", st2, out2, err2, to2, d, history_count_small(read(p)))
                res.append(("vsk981 (dialog-made)", m.what, st2, out2, err2, to2, j))
                if st2 == 1 and re.search(r"(input conversion error|end-of-file during read), unit 7", err2):
                    notes.append(("unreadable", "dialog-made run input file: " + err2.strip()))
    return d, res, notes, dt


def where(what):
    """The place a mutation changed, for telling findings apart: the record
    and field of a run input file, the layout and field of a rerun file line,
    else the kind of change."""
    m = re.search(r"record (\d+) \(line \d+\) field (\d+)", what)
    if m:
        return "record %s field %s" % m.groups()
    m = re.search(r"line \d+ (\([^)]*\)) field (\d+)", what)
    if m:
        return "rerun line %s field %s" % m.groups()
    rest = what.split(": ", 1)[-1]
    return re.sub(r"'[^']*'|\[[^]]*\]|\d+", "#", rest)[:60]


def keep(runner, m, d, res, kind, detail, outdir, program):
    sig = "%s|%s|%s" % (kind, program, detail)
    if kind != "sanitizer":
        sig += "|" + m.target + " " + where(m.what)
    with runner.lock:
        n = runner.seen.get(sig, 0)
        runner.seen[sig] = n + 1
        if n > 0:
            return False
        idx = len(runner.findings) + 1
        folder = os.path.join(outdir, kind, "%03d-%s" % (idx, m.target))
        runner.findings.append((kind, sig, folder, m.target))
    shutil.copytree(d, folder)
    with open(os.path.join(folder, "info.txt"), "w") as f:
        f.write("finding: %s\nprogram: %s\ndetail: %s\ntarget: %s\nmutation: %s\n" % (kind, program, detail,
                                                                                        m.target, m.what))
        f.write("command: cd %s && %s < stdin.txt\n" % (folder, runner.bin[m.program]))
        for prog, what, st, out, err, to, j in res:
            f.write("\n== %s: status %s%s\n-- console (end)\n%s\n-- message\n%s\n" % (
                prog, st, " (time limit)" if to else "", "\n".join(out.split("\n")[-8:]), err[-3000:]))
    return True


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(SRC, "build-san"), help="sanitizer build folder")
    ap.add_argument("--seconds", type=float, default=300, help="run time of the long mode")
    ap.add_argument("--short", action="store_true", help="fixed seed and number of mutants (CI)")
    ap.add_argument("--count", type=int, default=0, help="mutants per target instead of a run time")
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=10, help="time limit of one run, seconds")
    ap.add_argument("--targets", default=",".join(Targets.NAMES))
    ap.add_argument("--out", default=os.path.join(SRC, "scratch", "fuzz"), help="folder of the kept findings")
    ap.add_argument("--keep-work", action="store_true")
    args = ap.parse_args()
    # The programs run in scratch folders of their own: name them absolutely.
    args.build = os.path.abspath(args.build)
    args.out = os.path.abspath(args.out)
    if args.short:
        args.seed = 15 if args.seed is None else args.seed
        args.count = args.count or 250
    if args.seed is None:
        args.seed = int(time.time())
    names = [t for t in args.targets.split(",") if t]
    runner = Runner(args)
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out, exist_ok=True)
    t0 = time.time()
    targets = Targets(runner)
    print("fuzz: seed %d, targets %s, build %s, work %s" % (args.seed, ",".join(names), args.build, runner.work))

    def generate(i):
        name = names[i % len(names)]
        rng = random.Random("%d/%d" % (args.seed, i))
        return getattr(targets, name)(rng)

    stats = {n: [0, 0.0] for n in names}
    confirmed, unconfirmed = [], []

    def job(i):
        m = generate(i)
        d, res, nts, dt = run_mutant(runner, m, args.timeout)
        return i, m, d, res, nts, dt

    total = args.count * len(names) if args.count else None
    deadline = t0 + args.seconds
    i_next = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        pending = set()
        while True:
            while len(pending) < args.jobs * 2 and (total is None and time.time() < deadline or
                                                    total is not None and i_next < total):
                pending.add(pool.submit(job, i_next))
                i_next += 1
            if not pending:
                break
            done, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for fut in done:
                i, m, d, res, nts, dt = fut.result()
                stats[m.target][0] += 1
                stats[m.target][1] += dt
                for prog, what, st, out, err, to, j in res:
                    if j:
                        kind, detail = j
                        if args.short:
                            # A finding counts only when the same input, run again in a
                            # fresh folder with a six times longer time limit, gives it again.
                            d2, res2, _, _ = run_mutant(runner, m, args.timeout * 6)
                            shutil.rmtree(d2, ignore_errors=True)
                            if not any(r2[0] == prog and r2[6] and r2[6][0] == kind for r2 in res2):
                                unconfirmed.append((kind, detail, m.what))
                                continue
                        if keep(runner, m, d, res, kind, detail, args.out, prog):
                            print("  %s [%s] %s: %s\n      %s" % (kind, m.target, prog, detail, m.what))
                            confirmed.append((kind, prog, detail))
                for kind, detail in nts:
                    if keep(runner, m, d, res, "note-" + kind, detail[:200] if kind == "unreadable" else "",
                            args.out, m.program):
                        print("  note-%s [%s]: %s\n      %s" % (kind, m.target, detail[:120], m.what))
                shutil.rmtree(d, ignore_errors=True)

    elapsed = time.time() - t0
    print("fuzz: %.0f s, %d executions" % (elapsed, sum(s[0] for s in stats.values())))
    for n in names:
        c, t = stats[n]
        print("  %-10s %6d mutants, %.2f s per run" % (n, c, t / c if c else 0.0))
    kinds = {}
    for kind, sig, folder, target in runner.findings:
        kinds.setdefault(kind, 0)
        kinds[kind] += 1
    print("distinct findings: %s" % (", ".join("%s %d" % kv for kv in sorted(kinds.items())) or "none"))
    for kind, sig, folder, target in runner.findings:
        print("  %s  (%d inputs)  %s" % (sig, runner.seen[sig], folder))
    if unconfirmed:
        print("not reproduced on a second run (not counted): %d" % len(unconfirmed))
        for kind, detail, what in unconfirmed:
            print("  %s: %s\n      %s" % (kind, detail, what))
    with open(os.path.join(args.out, "summary.txt"), "w") as f:
        f.write("seed %d, %.0f s, %d executions\n" % (args.seed, elapsed, sum(s[0] for s in stats.values())))
        for n in names:
            f.write("%s %d\n" % (n, stats[n][0]))
        for kind, sig, folder, target in runner.findings:
            f.write("%s\t%d\t%s\n" % (sig, runner.seen[sig], folder))
    if not args.keep_work:
        shutil.rmtree(runner.work, ignore_errors=True)
    failures = [f for f in runner.findings if not f[0].startswith("note-")]
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
